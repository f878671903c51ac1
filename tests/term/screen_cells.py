"""The cells of a tmux pane, as `tmux capture-pane -e -N -p` gives them: each cell's symbol and
colours, decoded from the SGR sequences between the characters, and what the block symbols
show of them. Shared by the terminal test and the screenshot script (scripts/term-screenshot).
"""
import re

UPPER_HALF, LOWER_HALF, FULL_BLOCK = "\u2580", "\u2584", "\u2588"


def cell_halves(symbol, foreground, background):
    if symbol == " ":
        return background, background
    if symbol == FULL_BLOCK:
        return foreground, foreground
    if symbol == UPPER_HALF:
        return foreground, background
    if symbol == LOWER_HALF:
        return background, foreground
    return None  # not a symbol that halves use


SGR = re.compile(r"\x1b\[([0-9;:]*)m")


def decode_screen(text):
    """The cells of `tmux capture-pane -e` output: rows of (symbol, foreground, background), the
    colours as 0xRRGGBB for true colour, ("i", n) for palette colour n, None for the default."""
    foreground = background = None
    screen = []
    for line in text.split("\n"):
        row = []
        at = 0
        while at < len(line):
            match = SGR.match(line, at)
            if match:
                foreground, background = apply_sgr(match.group(1), foreground, background)
                at = match.end()
                continue
            row.append((line[at], foreground, background))
            at += 1
        screen.append(row)
    return screen


def apply_sgr(parameters, foreground, background):
    values = [int(value) if value else 0 for value in re.split("[;:]", parameters)]
    i = 0
    while i < len(values):
        value = values[i]
        if value == 0:
            foreground = background = None
        elif value in (38, 48) and i + 1 < len(values):
            if values[i + 1] == 2:
                colour = values[i + 2] << 16 | values[i + 3] << 8 | values[i + 4]
                i += 4
            else:
                colour = ("i", values[i + 2])
                i += 2
            if value == 38:
                foreground = colour
            else:
                background = colour
        elif value == 39:
            foreground = None
        elif value == 49:
            background = None
        elif 30 <= value <= 37 or 90 <= value <= 97:
            foreground = ("i", value - 30 if value < 90 else value - 90 + 8)
        elif 40 <= value <= 47 or 100 <= value <= 107:
            background = ("i", value - 40 if value < 100 else value - 100 + 8)
        i += 1
    return foreground, background


def palette_index(colour):
    return colour[1] if isinstance(colour, tuple) else colour


def xterm_rgb(index):
    """The colour of xterm's palette entry index (16..255: the cube and the grey ramp; 0..15 as
    xterm's defaults) as 0xRRGGBB."""
    if index < 16:
        system = (0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
                  0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF)
        return system[index]
    if index < 232:
        levels = (0, 95, 135, 175, 215, 255)
        index -= 16
        return levels[index // 36] << 16 | levels[index // 6 % 6] << 8 | levels[index % 6]
    grey = 8 + (index - 232) * 10
    return grey << 16 | grey << 8 | grey


def rgb(colour, default):
    """0xRRGGBB of a decoded colour; default for the terminal's own."""
    if colour is None:
        return default
    return xterm_rgb(colour[1]) if isinstance(colour, tuple) else colour
