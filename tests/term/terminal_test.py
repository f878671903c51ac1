#!/usr/bin/env python3
"""zorva-term in tmux, driven as a user would: what the screen shows, read back cell by cell and
compared with frame 0 of zorva-capture as zorva-term draws it at that size; how each way out gives
the terminal back; the picture following the terminal's size; the bytes a frame.

tmux 3.3a does not speak the kitty keyboard protocol, so the keys there take the fallback; the
kitty path, a terminal that takes the output slowly and one that hangs up are tested on a
pseudo-terminal whose other end the test itself plays (the parser has unit tests too). Paths come from the environment: ZORVA_TERM,
ZORVA_CAPTURE, ZORVA_TERM_CELLS (which gives the cells that a frame becomes) and ZORVA_TERM_AREA
(which gives the cells that the picture takes).
"""
import fcntl
import functools
import os
import re
import select
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

from screen_cells import FULL_BLOCK, cell_halves, decode_screen, palette_index

ZORVA_TERM = os.environ.get("ZORVA_TERM", "")
ZORVA_CAPTURE = os.environ.get("ZORVA_CAPTURE", "")
ZORVA_TERM_CELLS = os.environ.get("ZORVA_TERM_CELLS", "")
ZORVA_TERM_AREA = os.environ.get("ZORVA_TERM_AREA", "")
SKIPPED_EXIT_CODE = 77
NO_TERMINAL_EXIT_CODE = 69
# Generous, for sanitizer builds on a busy machine; a run that works is done long before.
TIMEOUT_SECONDS = 60
# The whole module's bound, below CTest's (600 s): past it every wait fails at once, so that the
# tests end and their clean-ups run rather than being killed with the tmux servers still going.
WHOLE_RUN_SECONDS = 420
ENDS_BY = time.monotonic() + WHOLE_RUN_SECONDS
# Slow enough that frame 0 stays on the screen for the whole of a test.
FRAME_0_PACE = "0.002"
FAREWELL = "ZORVA demoja."
# The most cells the picture takes and the largest image, in pixels, as zorva-term(6) states.
MOST_PICTURE_CELLS = (640, 240)
LARGEST_IMAGE = (1920, 1440)
# What zorva-term may take at most, in a terminal of any size.
MOST_MEMORY_BYTES = 200 * 1024 * 1024
# The variables that take a value of their own, each of which names a bad one.
VARIABLES_WITH_VALUES = ("ZORVA_FPS", "ZORVA_TERM_COLOURS", "ZORVA_TERM_SYMBOLS",
                         "ZORVA_TERM_PIXELS", "ZORVA_TERM_STATS")

# The demo's own pace, a link of the speed that zorva-term(6) names as slow, and how soon Escape
# ends the run over it: 0.5 s is the aim (the times are printed); the bound is looser, so that a
# busy machine, a sanitizer build or a frame being drawn when the key comes never fail it.
DEMO_PACE = 70.086
SLOW_LINK_BYTES_A_SECOND = 50_000
ESCAPE_ENDS_WITHIN_SECONDS = 1.0
# The frames by which the demo's counter may trail its pace: the last poll may come a drawing
# late, and the first and the last bound the time.
PACE_SLACK_FRAMES = 8

work = None
frame_0 = None


def setUpModule():
    global work, frame_0
    for program, name in ((ZORVA_TERM, "ZORVA_TERM"), (ZORVA_CAPTURE, "ZORVA_CAPTURE"),
                          (ZORVA_TERM_CELLS, "ZORVA_TERM_CELLS"),
                          (ZORVA_TERM_AREA, "ZORVA_TERM_AREA")):
        if not os.access(program, os.X_OK):
            raise RuntimeError("%s names %r, which is not a program: build it first"
                               % (name, program))
    work = tempfile.mkdtemp(prefix="zorva-term-test.")
    clean_up_after(os.getpid(), work)
    frame_0 = os.path.join(work, "frame-0.raw")
    subprocess.run([ZORVA_CAPTURE, "--frames", "0", "-o", frame_0], check=True,
                   stderr=subprocess.DEVNULL)


def tearDownModule():
    shutil.rmtree(work, ignore_errors=True)


def clean_up_after(pid, folder):
    """Once the process pid is gone, however it ended (SIGKILL from CTest too), ends the tmux
    servers whose sockets are in folder, and so the programs in their panes, and removes the
    folder. The watcher is left to init at once, out of the process tree that a test runner
    kills."""
    watch = ('while kill -0 %d 2>/dev/null; do sleep 1; done; '
             'for socket in %s/*/tmux; do [ -S "$socket" ] && tmux -S "$socket" kill-server; done; '
             'rm -rf %s' % (pid, shlex.quote(folder), shlex.quote(folder)))
    subprocess.run(["sh", "-c", 'setsid sh -c "$0" </dev/null >/dev/null 2>&1 &', watch],
                   check=True)


def wait_for(condition, what, timeout=TIMEOUT_SECONDS):
    """Polls condition until it gives something true, and returns that; fails after timeout, or
    at once past the whole run's bound."""
    deadline = min(time.monotonic() + timeout, ENDS_BY)
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


CONTROL_SEQUENCE = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]")
ESCAPE_SEQUENCE = re.compile(rb"\x1b[ -/]*[0-~]")
# What follows the ESC that starts a control string, which ESC \\ ends: a device control string
# (a sixel image), an application program command (a kitty image's chunk), an operating system
# command...
CONTROL_STRINGS = {ord("P"): "a device control string", ord("_"): "an application program command",
                   ord("]"): "an operating system command", ord("X"): "a control string",
                   ord("^"): "a control string"}


def top_level_sequences(data):
    """The control sequences of data that the terminal takes outside any control string, as
    (offset, bytes), and what data leaves the terminal in the middle of once it has taken all of
    it: None where that is nothing, else a control sequence, a character cut short, a sixel
    image (a device control string) or a kitty image whose last chunk has not come..."""
    at, found, kitty_open = 0, [], False
    while True:
        escape = data.find(b"\x1b", at)
        try:
            bytes(data[at:escape if escape >= 0 else len(data)]).decode()
        except UnicodeDecodeError:
            return found, "a character cut short"
        if escape < 0:
            return found, "a kitty image sent in chunks" if kitty_open else None
        if escape + 1 == len(data):
            return found, "an escape sequence"
        introducer = data[escape + 1]
        if introducer in CONTROL_STRINGS:
            end = data.find(b"\x1b\\", escape + 2)
            if end < 0:
                return found, CONTROL_STRINGS[introducer]
            body = bytes(data[escape + 2:end])
            if introducer == ord("_") and body.startswith(b"G"):
                keys = body[1:].split(b";")[0].split(b",")
                kitty_open = b"m=1" in keys or (kitty_open and b"m=0" not in keys)
            at = end + 2
            continue
        control = introducer == ord("[")
        match = (CONTROL_SEQUENCE if control else ESCAPE_SEQUENCE).match(data, escape)
        if match is None:
            return found, "a control sequence" if control else "an escape sequence"
        found.append((escape, match.group()))
        at = match.end()


@functools.lru_cache(maxsize=None)
def picture_area(columns, rows, cell_pixels):
    """The cells the picture takes in a terminal of columns × rows cells, each of cell_pixels
    (width, height; 0 where the terminal does not say), as (left, top, columns, rows), as
    zorva-term-area says from zorva-term's own rule."""
    sizes = (columns, rows, columns * cell_pixels[0], rows * cell_pixels[1])
    answer = subprocess.run([ZORVA_TERM_AREA] + [str(size) for size in sizes], check=True,
                            capture_output=True, text=True).stdout.split()
    return tuple(int(number) for number in answer)


def shown_cell(symbols, symbol, foreground, background):
    """What a cell shows: with halves, the colours of its upper and lower half (so that a symbol
    and its inverse compare equal); else its symbol and colours, a space's background alone."""
    if symbols == "halves":
        return cell_halves(symbol, foreground, background)
    return (symbol, background, background) if symbol == " " else (symbol, foreground, background)


def expected_cells(columns, rows, colours, symbols):
    """Frame 0 as zorva-term's cells at that size, each as shown_cell gives it."""
    lines = subprocess.run(
        [ZORVA_TERM_CELLS, frame_0, str(columns), str(rows), colours, symbols], check=True,
        capture_output=True, text=True).stdout.splitlines()
    cells = []
    for line in lines:
        row = []
        for cell in line.split(" "):
            symbol, foreground, background = (int(part, 16) for part in cell.split(":"))
            row.append(shown_cell(symbols, chr(symbol), foreground, background))
        cells.append(row)
    return cells


class Tmux:
    """A tmux server of its own, with one pane running a command in sh."""

    def __init__(self, columns, rows, command, environment, gated=False):
        self.files = tempfile.mkdtemp(dir=work)
        # The server's socket among the test's files, so that nothing is left behind elsewhere.
        self.socket = os.path.join(self.files, "tmux")
        env = " ".join("%s=%s" % (name, shlex.quote(value)) for name, value in environment.items())
        script = os.path.join(self.files, "run.sh")
        with open(script, "w") as f:
            # The shell outlives a Ctrl-C or a Ctrl-\\, which go to the program and the shell
            # alike; and a program ended by SIGQUIT leaves no core behind.
            f.write("trap : INT QUIT\nulimit -c 0\n")
            f.write("stty -a > %s/stty-before\n" % self.files)
            if gated:
                # Held until go() says so, for what must be in place before the first byte.
                f.write("while [ ! -e %s/go ]; do sleep 0.05; done\n" % self.files)
            f.write("env %s %s\n" % (env, command))
            # The terminal's modes after the run are kept before the exit code, which the test
            # waits for: the other way round, it could read them half written.
            f.write("status=$?\n")
            f.write("stty -a > %s/stty-after\n" % self.files)
            f.write("echo $status > %s/exit-code.new && mv %s/exit-code.new %s/exit-code\n"
                    % ((self.files,) * 3))
            f.write("exec sleep 1000\n")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "test", "-x", str(columns),
                  "-y", str(rows), "sh " + script)

    def go(self):
        open(os.path.join(self.files, "go"), "w").close()

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-S", self.socket] + list(arguments), check=True,
                              capture_output=True, text=True).stdout

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)

    def screen(self):
        return self.tmux("capture-pane", "-e", "-N", "-p", "-t", "test")

    def text(self):
        return self.tmux("capture-pane", "-p", "-t", "test")

    def cell_pixels(self):
        """The size of a cell in pixels, as the pane tells the program: tmux gives each window
        a cell size, a default one where the terminal outside does not say; (0, 0) where this
        tmux has none."""
        sizes = self.tmux("display-message", "-p", "-t", "test",
                          "#{window_cell_width} #{window_cell_height}").split()
        return tuple(int(size) for size in sizes) if len(sizes) == 2 else (0, 0)

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "test", *keys)

    def exit_code(self):
        path = os.path.join(self.files, "exit-code")
        return int(read(path)) if os.path.exists(path) else None

    def wait_for_exit(self):
        return wait_for(lambda: self.exit_code() is not None and (self.exit_code(),), "the end")[0]

    def file(self, name):
        return read(os.path.join(self.files, name))

    def program_pid(self):
        found = subprocess.run(["pgrep", "-f", "-n", "^" + re.escape(ZORVA_TERM) + "$"],
                               capture_output=True, text=True).stdout.split()
        return int(found[0]) if found else None


class TerminalTest(unittest.TestCase):
    def start(self, columns=80, rows=24, colours="256", pace=FRAME_0_PACE, command=None,
              gated=False, **settings):
        environment = {"TERM": "tmux-256color", "ZORVA_FPS": pace, "ZORVA_TERM_COLOURS": colours,
                       "ZORVA_TERM_STATS": "1"}
        environment.update(settings)
        stderr = " 2> %s/stderr"
        tmux = Tmux(columns, rows, command or shlex.quote(ZORVA_TERM) + stderr % "$(dirname $0)",
                    environment, gated)
        self.addCleanup(tmux.close)
        return tmux

    def mismatches(self, tmux, columns, rows, colours, symbols="halves"):
        """How many of the picture's cells differ from frame 0 at that size; the cells outside
        it must keep the terminal's own colours."""
        left, top, width, height = picture_area(columns, rows, tmux.cell_pixels())
        want = expected_cells(width, height, colours, symbols)
        screen = decode_screen(tmux.screen())
        wrong = 0
        for y in range(rows):
            row = screen[y] if y < len(screen) else []
            for x in range(columns):
                symbol, foreground, background = row[x] if x < len(row) else (" ", None, None)
                inside = left <= x < left + width and top <= y < top + height
                if not inside:
                    wrong += foreground is not None or background is not None
                    continue
                if symbol == " ":
                    foreground = background  # a space shows no foreground
                if symbol == FULL_BLOCK:
                    background = foreground
                if foreground is None or background is None:
                    wrong += 1
                    continue
                shown = shown_cell(symbols, symbol, palette_index(foreground),
                                   palette_index(background))
                wrong += shown != want[y - top][x - left]
        return wrong

    def wait_for_frame_0(self, tmux, columns, rows, colours, symbols="halves"):
        try:
            wait_for(lambda: self.mismatches(tmux, columns, rows, colours, symbols) == 0,
                     "frame 0 at %dx%d in %s colours" % (columns, rows, colours))
        except AssertionError:
            self.fail("%d cells differ from frame 0 at %dx%d in %s colours and %s"
                      % (self.mismatches(tmux, columns, rows, colours, symbols), columns, rows,
                         colours, symbols))

    def test_frame_0_at_each_size_and_colour_depth(self):
        for columns, rows, colours, symbols in (
                (80, 24, "256", "halves"), (80, 24, "truecolour", "halves"),
                (120, 40, "truecolour", "halves"), (61, 45, "256", "halves"),
                (80, 24, "truecolour", "sextants"), (61, 45, "16", "quadrants")):
            with self.subTest(size="%dx%d" % (columns, rows), colours=colours, symbols=symbols):
                tmux = self.start(columns, rows, colours, ZORVA_TERM_SYMBOLS=symbols)
                self.wait_for_frame_0(tmux, columns, rows, colours, symbols)
                tmux.keys("Escape")
                self.assertEqual(tmux.wait_for_exit(), 0)
                tmux.close()

    def test_resize_mid_run_redraws_at_the_new_size(self):
        tmux = self.start(80, 24, "truecolour")
        self.wait_for_frame_0(tmux, 80, 24, "truecolour")
        tmux.tmux("resize-window", "-t", "test", "-x", "100", "-y", "37")
        self.wait_for_frame_0(tmux, 100, 37, "truecolour")
        tmux.tmux("resize-window", "-t", "test", "-x", "50", "-y", "30")
        self.wait_for_frame_0(tmux, 50, 30, "truecolour")
        tmux.keys("Escape")
        self.assertEqual(tmux.wait_for_exit(), 0)

    def test_the_pane_title_is_left_as_it_was(self):
        for name, settings in (("by default", {}), ("cells asked", {"ZORVA_TERM_PIXELS": "cells"}),
                               ("TERM=linux", {"TERM": "linux"})):
            with self.subTest(name):
                tmux = self.start(gated=True, **settings)
                tmux.tmux("select-pane", "-t", "test", "-T", "the title before")
                tmux.go()
                self.wait_for_frame_0(tmux, 80, 24, "256")
                tmux.keys("Escape")
                self.assertEqual(tmux.wait_for_exit(), 0)
                title = tmux.tmux("display-message", "-p", "-t", "test", "#{pane_title}")
                self.assertEqual(title, "the title before\n")
                tmux.close()

    def assert_given_back(self, tmux, lines):
        """The terminal as it was: the main screen with the given lines (the farewell, or nothing
        where the program did not end itself), and the same modes (stty -a) as before the run."""
        text = wait_for(lambda: tmux.exit_code() is not None and tmux.text(), "the end")
        shown = [line for line in text.splitlines() if line.strip()]
        self.assertEqual(shown[:len(lines)], lines, text)
        if not lines:
            self.assertNotIn(FAREWELL, text)
        self.assertEqual(tmux.file("stty-after"), tmux.file("stty-before"))
        self.assertNotIn("\x1b[?1049h", tmux.screen(), "the main screen shows")

    def test_each_way_out_gives_the_terminal_back(self):
        def escape(tmux):
            tmux.keys("Escape")

        def interrupt_then_escape(tmux):
            tmux.keys("C-c")
            escape(tmux)

        def signal(number):
            return lambda tmux: os.kill(tmux.program_pid(), number)

        for name, end, exit_code, lines in (
                ("Escape", escape, 0, [FAREWELL]),
                ("Ctrl-C, then Escape", interrupt_then_escape, 255, [FAREWELL, "^C"]),
                ("SIGTERM", signal(15), 0, [FAREWELL]),
                ("SIGHUP", signal(1), 0, [FAREWELL]),
                # The signals that end a process: the terminal given back, then the end as the
                # signal's own, the status 128 + its number, as the shell sees it.
                ("Ctrl-\\", lambda tmux: tmux.keys("-H", "1c"), 128 + 3, []),
                ("SIGUSR1", signal(10), 128 + 10, []),
                ("SIGRTMIN+1", signal(35), 128 + 35, [])):
            with self.subTest(name):
                tmux = self.start()
                self.wait_for_frame_0(tmux, 80, 24, "256")
                end(tmux)
                self.assertEqual(tmux.wait_for_exit(), exit_code)
                self.assert_given_back(tmux, lines)
                tmux.close()

    def test_the_farewell_on_a_clean_screen_with_or_without_an_alternate_screen(self):
        """With an alternate screen, the main one is as it was before the run, and the farewell
        follows what it showed; without one (GNU screen by default, mosh: here tmux with its
        alternate-screen option off), the frames were drawn on the main screen, and the farewell
        starts the first line of that screen cleared."""
        command = "sh -c %s" % shlex.quote("echo 'before the run'; exec %s" %
                                            shlex.quote(ZORVA_TERM))
        for name, alternate_screen, lines in (
                ("an alternate screen", "on", ["before the run", FAREWELL]),
                ("no alternate screen", "off", [FAREWELL])):
            with self.subTest(name):
                tmux = self.start(command=command, gated=True, ZORVA_TERM_STATS="0")
                tmux.tmux("set-option", "-w", "-t", "test", "alternate-screen", alternate_screen)
                tmux.go()
                self.wait_for_frame_0(tmux, 80, 24, "256")
                tmux.keys("Escape")
                self.assertEqual(tmux.wait_for_exit(), 0)
                text = tmux.text()
                self.assertEqual(text.splitlines()[:len(lines)], lines, text)
                self.assertEqual([line for line in text.splitlines() if line.strip()], lines, text)
                self.assertNotIn("\x1b[48;5;", tmux.screen(), "no colour of a frame is left")
                tmux.close()

    def test_ctrl_z_and_fg_give_the_terminal_back_and_take_it_again(self):
        shell = "PS1='$ ' bash --norc --noprofile -i"
        tmux = self.start(command=shell)
        wait_for(lambda: "$" in tmux.text(), "the shell's prompt")
        files = tmux.files
        tmux.keys("stty -a > %s/stty-shell; %s 2> %s/stderr" % (files, ZORVA_TERM, files), "Enter")
        self.wait_for_frame_0(tmux, 80, 24, "256")
        tmux.keys("C-z")
        wait_for(lambda: "Stopped" in tmux.text(), "the stop")
        tmux.keys("stty -a > %s/stty-stopped" % files, "Enter")
        wait_for(lambda: os.path.exists(os.path.join(files, "stty-stopped")) and
                 tmux.file("stty-stopped"), "stty while stopped")
        self.assertEqual(tmux.file("stty-stopped"), tmux.file("stty-shell"))
        tmux.keys("fg", "Enter")
        self.wait_for_frame_0(tmux, 80, 24, "256")
        tmux.keys("Escape")
        wait_for(lambda: FAREWELL in tmux.text(), "the farewell")
        tmux.keys("echo code=$?", "Enter")
        wait_for(lambda: "code=0" in tmux.text(), "exit code 0")

    def test_no_terminal_no_picture(self):
        # Each says what is wrong, and what to do about it only where that is not where the
        # user is already.
        for name, command, stdout_empty, says in (
                ("standard output to a file", "%s > %s/stdout", True,
                 "standard output is not a terminal; run it in a terminal"),
                ("TERM=dumb", "env TERM=dumb %s", False, "TERM=dumb"),
                ("TERM unset", "env -u TERM %s", False, "TERM is not set")):
            with self.subTest(name):
                files = tempfile.mkdtemp(dir=work)
                tmux = self.start(command=(command % (shlex.quote(ZORVA_TERM), files)
                                           if stdout_empty else command % shlex.quote(ZORVA_TERM))
                                  + " 2> %s/stderr" % files)
                self.assertEqual(tmux.wait_for_exit(), NO_TERMINAL_EXIT_CODE)
                message = read(os.path.join(files, "stderr"))
                self.assertEqual(message.count("\n"), 1, message)
                self.assertTrue(message.startswith("zorva-term: "), message)
                self.assertIn(says, message)
                if name == "TERM unset":
                    self.assertNotIn("run it in a terminal", message)
                self.assertIn("zorva-capture", message)
                if stdout_empty:
                    self.assertEqual(read(os.path.join(files, "stdout")), "")
                self.assertNotIn("\x1b[?1049h", tmux.screen())
                tmux.close()

    def test_bytes_a_frame_on_a_real_run(self):
        """At the demo's own pace, what goes to the terminal a frame, against a whole frame."""
        figures = {}
        for colours in ("256", "truecolour"):
            full = self.run_for_figures(colours, FRAME_0_PACE, frames=0)
            paced = self.run_for_figures(colours, "70.086", frames=70)
            self.assertGreater(paced["shown"], 0)
            figures[colours] = (full["per frame"], paced)
        # Changed cells only: three quarters of the pixels change from one frame to the next,
        # but in 256 colours some of the cells stay as they were, and the frames after the
        # first cost less than a whole one.
        self.assertLess(figures["256"][1]["per frame"], figures["256"][0] * 0.95)
        for colours, (full, paced) in figures.items():
            print("\n80x24 %s: a whole frame %d bytes; at 70.086 a second %d bytes a frame, "
                  "%d frames shown, %d skipped" % (colours, full, paced["per frame"],
                                                  paced["shown"], paced["skipped"]),
                  file=sys.stderr)

    def run_for_figures(self, colours, pace, frames):
        # The pane's output is piped from before the program starts, so that none of it is missed.
        tmux = self.start(80, 24, colours, pace=pace, gated=True)
        piped = os.path.join(tmux.files, "piped")
        tmux.tmux("pipe-pane", "-o", "-t", "test", "cat >> %s" % piped)
        wait_for(lambda: os.path.exists(piped), "the pipe")
        tmux.go()
        if frames == 0:
            self.wait_for_frame_0(tmux, 80, 24, colours)
        else:
            # Frames go out: one status request each.
            wait_for(lambda: os.path.exists(piped) and
                     read(piped, "rb").count(b"\x1b[5n") >= frames, "%d frames" % frames)
        tmux.keys("Escape")
        self.assertEqual(tmux.wait_for_exit(), 0)
        report = tmux.file("stderr")
        match = re.search(r"(\d+) frames shown, (\d+) skipped, (\d+) bytes, (\d+) bytes a frame",
                          report)
        self.assertIsNotNone(match, report)
        shown, skipped, total, per_frame = (int(group) for group in match.groups())
        # The terminal got at least the frames' bytes, and little else.
        wait_for(lambda: os.path.getsize(piped) >= total, "the piped output")
        self.assertLess(os.path.getsize(piped) - total, 1000)
        tmux.close()
        return {"shown": shown, "skipped": skipped, "bytes": total, "per frame": per_frame}


class PseudoTerminal:
    """zorva-term on a pseudo-terminal of its own, 80 x 24 cells unless size says otherwise, with
    this test as the terminal: it reads the output (a chunk at a time, or all there is) and
    answers the queries as it reads them, the kitty protocol's too where kitty is set. The
    terminal's modes are kept from before the start and read again at the end, and the program's
    peak memory is taken when it ends; with most_memory_bytes, the program is watched as it runs
    and ended as soon as it takes more, so that a fault costs the machine little."""

    QUERIES = {b"\x1b[c": b"\x1b[?1;2c", b"\x1b[5n": b"\x1b[0n"}

    KITTY_GRAPHICS_QUERY = b"\x1b_Gi=7031,s=1,v=1,a=q,"

    def __init__(self, kitty=False, sixel=False, kitty_graphics=False, pixels=(0, 0),
                 environment=None, size=(80, 24), most_memory_bytes=None, bytes_a_second=None):
        self.queries = dict(self.QUERIES)
        # A link that carries no more than bytes_a_second: what the test reads is held to it.
        self.bytes_a_second = bytes_a_second
        self.started = time.monotonic()
        if kitty:
            self.queries[b"\x1b[?u"] = b"\x1b[?0u"
        if sixel:
            self.queries[b"\x1b[c"] = b"\x1b[?62;4;22c"
        if kitty_graphics:
            self.queries[self.KITTY_GRAPHICS_QUERY] = b"\x1b_Gi=7031;OK\x1b\\"
        self.answered = {query: 0 for query in self.queries}
        # A bytearray, since a run of images can send tens of megabytes.
        self.output = bytearray()
        self.modes_after = self.peak_memory_bytes = None
        self.most_memory_bytes = most_memory_bytes
        self.fd, terminal = os.openpty()
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", size[1], size[0], *pixels))
        self.modes_before = termios.tcgetattr(terminal)
        self.pid = os.fork()
        if self.pid == 0:
            # The child only ever becomes the program: nothing of the test may run on in it.
            try:
                os.close(self.fd)
                os.login_tty(terminal)
                # The terminal is this one, whatever multiplexer the test itself runs in, and
                # nothing of the test's own settings is taken.
                env = {name: value for name, value in os.environ.items()
                       if name not in ("ZORVA_FPS", "ZORVA_TERM_PIXELS", "TMUX", "STY")}
                env.update({"TERM": "xterm-256color", "ZORVA_TERM_COLOURS": "256",
                            "ZORVA_TERM_STATS": "1"})
                env.update(environment or {})
                os.execve(ZORVA_TERM, [ZORVA_TERM], env)
            finally:
                os._exit(127)
        os.close(terminal)

    def frames(self):
        return self.answered[b"\x1b[5n"]

    def resident_bytes(self):
        try:
            status = read("/proc/%d/status" % self.pid)
        except OSError:
            return 0
        match = re.search(r"^VmRSS:\s*(\d+) kB", status, re.MULTILINE)
        return int(match.group(1)) * 1024 if match else 0  # none once the program has ended

    def read(self, most=65536, wait=0.02):
        """Reads up to most bytes and answers what was asked; False once the program is gone."""
        if self.most_memory_bytes is not None and self.resident_bytes() > self.most_memory_bytes:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
            os.close(self.fd)
            raise AssertionError("the program took more than %d bytes" % self.most_memory_bytes)
        if self.bytes_a_second is not None:
            most = min(most, int(self.bytes_a_second * (time.monotonic() - self.started)) -
                       len(self.output))
            if most < 1:
                time.sleep(0.005)
                return True
        ready, _, _ = select.select([self.fd], [], [], wait)
        if not ready:
            return True
        try:
            chunk = os.read(self.fd, most)
        except OSError:  # the program has ended and the pseudo-terminal is closed
            return False
        if not chunk:
            return False
        read_before = len(self.output)
        self.output += chunk
        # The queries that end in what was read now, so that a long run is read in one pass,
        # answered in the order they were asked, as a terminal does: a program that stops
        # listening at the last answer has had all the others.
        asked = []
        for query in self.queries:
            at = self.output.find(query, max(0, read_before - len(query) + 1))
            while at >= 0:
                asked.append((at, query))
                at = self.output.find(query, at + len(query))
        for _, query in sorted(asked):
            os.write(self.fd, self.queries[query])
            self.answered[query] += 1
        return True

    def read_until(self, condition, what):
        deadline = min(time.monotonic() + TIMEOUT_SECONDS, ENDS_BY)
        while not condition():
            if time.monotonic() > deadline or not self.read():
                raise AssertionError("no %s: %r" % (what, self.output[-300:]))

    def type(self, data):
        os.write(self.fd, data)

    def ended(self):
        """Whether the program has ended, leaving it to be waited for."""
        found = os.waitid(os.P_PID, self.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT)
        return found is not None and found.si_pid == self.pid

    def read_for(self, seconds):
        """Reads for that long; False where the program went away meanwhile."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not self.read():
                return False
        return True

    def finish(self):
        """Reads to the end and gives the exit code; a program still running at the bound is
        killed, and fails the test."""
        deadline = min(time.monotonic() + TIMEOUT_SECONDS, ENDS_BY)
        while time.monotonic() < deadline and self.read():
            pass
        ended, status, usage = os.wait4(self.pid, os.WNOHANG)
        grace = time.monotonic() + 2
        while ended == 0 and time.monotonic() < grace:
            time.sleep(0.05)
            ended, status, usage = os.wait4(self.pid, os.WNOHANG)
        if ended == 0:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
            os.close(self.fd)
            raise AssertionError("the program did not end: %r" % self.output[-300:])
        # The modes of the terminal side, read through this side, which outlives the program.
        self.modes_after = termios.tcgetattr(self.fd)
        self.peak_memory_bytes = usage.ru_maxrss * 1024
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status)

    def pace_figures(self):
        """The frames due and the seconds from the first to the last, as the program counted."""
        match = re.search(rb"drawn as [a-z ]+, (\d+) frames due in ([\d.]+) s", self.output)
        return (int(match.group(1)), float(match.group(2))) if match else None

    def report(self):
        match = re.search(rb"(\d+) frames shown, (\d+) skipped.*keys by ([a-z ]+), drawn as "
                          rb"([a-z ]+)", self.output)
        return ((int(match.group(1)), int(match.group(2)), match.group(3).decode(),
                 match.group(4).decode()) if match else None)


class PseudoTerminalTest(unittest.TestCase):
    def test_a_slow_terminal_costs_frames_not_keys(self):
        """A terminal that takes 20 KB a second, where 256 colours at the demo's pace need some
        500: most frames are skipped, none shown late, and a key still comes through."""
        terminal = PseudoTerminal()
        while terminal.frames() < 8:
            self.assertTrue(terminal.read(most=400), terminal.output[-300:])
            time.sleep(0.02)
        terminal.type(b"\x1b")
        self.assertEqual(terminal.finish(), 0, terminal.output[-300:])
        self.assertIn(FAREWELL.encode(), terminal.output)
        shown, skipped, _, _ = terminal.report()
        # The pace went on: most frames were skipped rather than shown late.
        self.assertGreater(skipped, 2 * shown)
        print("\na terminal taking 20 KB a second: %d frames shown, %d skipped" % (shown, skipped),
              file=sys.stderr)

    def test_slow_drawing_and_a_slow_link_cost_frames_not_the_pace(self):
        """Sextants, the costliest to draw, over a link of 50 KB a second: the demo's own
        counter keeps the wall clock's pace, and fewer frames are shown than are due."""
        for size in ((80, 24), (200, 60)):
            with self.subTest(size="%dx%d" % size):
                terminal = PseudoTerminal(size=size, bytes_a_second=SLOW_LINK_BYTES_A_SECOND,
                                          environment={"ZORVA_TERM_SYMBOLS": "sextants"})
                terminal.read_until(lambda: terminal.frames() >= 1, "first frame")
                self.assertTrue(terminal.read_for(3.0), terminal.output[-300:])
                terminal.type(b"\x1b")
                self.assertEqual(terminal.finish(), 0, terminal.output[-300:])
                shown, skipped, _, _ = terminal.report()
                due, seconds = terminal.pace_figures()
                self.assertGreater(seconds, 3.0)
                self.assertLess(abs(due - DEMO_PACE * seconds), PACE_SLACK_FRAMES,
                                "%d frames due in %.3f s" % (due, seconds))
                self.assertLess(shown, due)
                self.assertEqual(shown + skipped, due)
                print("\nsextants at %dx%d over 50 KB/s: %d frames due in %.2f s (%.1f a second), "
                      "%d shown" % (size + (due, seconds, due / seconds, shown)), file=sys.stderr)

    def test_escape_over_a_slow_link_ends_the_run_at_once(self):
        """Over a link of 50 KB a second, where a frame takes a second or more to go out, Escape
        ends the run without waiting for the frame on its way or its answer: the terminal gets
        the bytes written already, completed to a whole sequence, then the screen and the modes
        back and the farewell."""
        pixels = (200 * 8, 60 * 16)
        for mode, environment, terminal_has in (
                ("true colour", {"ZORVA_TERM_COLOURS": "truecolour"}, {}),
                ("256 colours", {}, {}),
                ("sextants", {"ZORVA_TERM_SYMBOLS": "sextants"}, {}),
                ("sixel", {}, {"sixel": True}),
                ("kitty graphics", {}, {"kitty_graphics": True})):
            with self.subTest(mode):
                terminal = PseudoTerminal(size=(200, 60), pixels=pixels, environment=environment,
                                          bytes_a_second=SLOW_LINK_BYTES_A_SECOND, **terminal_has)
                # Well into the frames, whose bytes back up behind the link (an image of
                # kitty's at this size is megabytes).
                terminal.read_until(lambda: len(terminal.output) >= 40_000, "40 KB of frames")
                escape_at = time.monotonic()
                terminal.type(b"\x1b")
                while not terminal.ended() and time.monotonic() < escape_at + TIMEOUT_SECONDS:
                    terminal.read()
                took = time.monotonic() - escape_at
                self.assertEqual(terminal.finish(), 0, terminal.output[-300:])
                print("\n%s at 200x60 over 50 KB/s: ended %.3f s after Escape" % (mode, took),
                      file=sys.stderr)
                self.assertLess(took, ESCAPE_ENDS_WITHIN_SECONDS)
                output = bytes(terminal.output)
                farewell = output.rindex(FAREWELL.encode())
                sequences, left_open = top_level_sequences(output[:farewell])
                self.assertIsNone(left_open, output[farewell - 300:farewell])
                # The screen given back by sequences the terminal takes as such, not inside the
                # last frame's image.
                self.assertIn(b"\x1b[?1049l", [sequence for _, sequence in sequences])
                self.assertEqual(terminal.modes_after, terminal.modes_before)

    def test_the_kitty_protocol_where_the_terminal_answers(self):
        terminal = PseudoTerminal(kitty=True)
        terminal.read_until(lambda: terminal.frames() >= 1, "first frame")
        self.assertIn(b"\x1b[>11u", terminal.output, "flags pushed: event types, all keys")
        # Ctrl+C pressed and released is the break; Escape pressed, with no release yet, ends it.
        terminal.type(b"\x1b[99;5u\x1b[99;5:3u\x1b[27u")
        self.assertEqual(terminal.finish(), 255, terminal.output[-300:])
        _, _, keys, _ = terminal.report()
        self.assertEqual(keys, "the kitty protocol")
        end = terminal.output
        # The flags are popped on the alternate screen, before it is left; then the farewell.
        self.assertLess(end.rindex(b"\x1b[<u"), end.rindex(b"\x1b[?1049l"))
        self.assertLess(end.rindex(b"\x1b[?1049l"), end.rindex(FAREWELL.encode()))
        self.assertIn(b"^C", end[end.rindex(FAREWELL.encode()):])

    def test_without_an_answer_to_the_kitty_query_keys_are_characters(self):
        terminal = PseudoTerminal()
        terminal.read_until(lambda: terminal.frames() >= 1, "first frame")
        self.assertNotIn(b"\x1b[>", terminal.output)
        terminal.type(b"\x1b")
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual(terminal.report()[2], "characters")

    def test_pixels_as_the_terminal_answers_or_as_asked(self):
        """80 x 24 cells of 4 x 8 pixels: kitty graphics where the terminal answers their query,
        else sixel where its device attributes list 4, else cells; ZORVA_TERM_PIXELS decides
        over that, and a value it does not know is said and left alone."""
        pixels = (320, 192)
        for name, terminal_has, environment, drawn_as in (
                ("kitty graphics and sixel", {"kitty_graphics": True, "sixel": True}, {},
                 "kitty graphics"),
                ("sixel", {"sixel": True}, {}, "sixel graphics"),
                ("neither", {}, {}, "cells"),
                ("sixel, cells asked", {"sixel": True}, {"ZORVA_TERM_PIXELS": "cells"}, "cells"),
                ("neither, sixel asked", {}, {"ZORVA_TERM_PIXELS": "sixel"}, "sixel graphics"),
                ("neither, SIXEL asked", {}, {"ZORVA_TERM_PIXELS": "SIXEL"}, "sixel graphics"),
                ("sixel, a value not known", {"sixel": True}, {"ZORVA_TERM_PIXELS": "best"},
                 "sixel graphics"),
                # A multiplexer's answers say nothing of the terminal outside it.
                ("sixel inside tmux", {"sixel": True}, {"TMUX": "/tmp/tmux-0/default,1,0"},
                 "cells"),
                ("kitty graphics inside screen", {"kitty_graphics": True},
                 {"STY": "1.pts-0.host", "TERM": "screen-256color"}, "cells"),
                ("sixel inside tmux, sixel asked", {"sixel": True},
                 {"TMUX": "/tmp/tmux-0/default,1,0", "ZORVA_TERM_PIXELS": "sixel"},
                 "sixel graphics")):
            with self.subTest(name):
                terminal = PseudoTerminal(pixels=pixels, environment=environment, **terminal_has)
                terminal.read_until(lambda: terminal.frames() >= 3, "three frames")
                terminal.type(b"\x1b")
                self.assertEqual(terminal.finish(), 0, terminal.output[-300:])
                self.assertEqual(terminal.report()[3], drawn_as)
                if environment.get("ZORVA_TERM_PIXELS") == "best":
                    self.assertIn(b"ZORVA_TERM_PIXELS='best' is none of kitty, sixel and cells",
                                  terminal.output)
                {"kitty graphics": self.assert_kitty_images, "sixel graphics":
                 self.assert_sixel_images, "cells": self.assert_cells}[drawn_as](terminal.output)
                # Then the terminal is given back, and the farewell written on it.
                end = terminal.output
                self.assertLess(end.rindex(b"\x1b[?1049l"), end.rindex(FAREWELL.encode()))

    def test_the_kitty_graphics_query_only_where_its_answer_can_matter(self):
        """A terminal that does not know the query's APC sequence may show it, or keep it (tmux
        3.3 makes it the pane's title): it is sent only where the answer chooses how to draw."""
        for name, environment, asked in (
                ("a terminal of its own", {}, True),
                ("cells asked", {"ZORVA_TERM_PIXELS": "cells"}, False),
                ("sixel asked", {"ZORVA_TERM_PIXELS": "sixel"}, False),
                ("kitty graphics asked", {"ZORVA_TERM_PIXELS": "kitty"}, False),
                ("inside tmux", {"TMUX": "tmux-socket,1,0"}, False),
                ("inside GNU screen", {"STY": "1.pts-0.host", "TERM": "screen-256color"}, False),
                ("the Linux console", {"TERM": "linux"}, False)):
            with self.subTest(name):
                terminal = PseudoTerminal(kitty_graphics=True, pixels=(320, 192),
                                          environment=environment)
                terminal.read_until(lambda: terminal.frames() >= 1, "first frame")
                terminal.type(b"\x1b")
                self.assertEqual(terminal.finish(), 0, terminal.output[-300:])
                self.assertEqual(PseudoTerminal.KITTY_GRAPHICS_QUERY in terminal.output, asked)

    def assert_kitty_images(self, output):
        # The room is 320 x 192 pixels: 256 x 192 at column 9, row 1. Each frame is the one
        # image, placement and all, sent again in its place, with no answer and no cursor move.
        images = re.findall(rb"\x1b\[(\d+);(\d+)H\x1b_G([^\x1b;]*)\x1b\\", output)
        self.assertGreaterEqual(len(images), 3)
        for row, column, keys in images:
            keys = dict(key.split(b"=") for key in keys.split(b","))
            self.assertEqual((row, column), (b"1", b"9"))
            self.assertEqual({name: keys.get(name) for name in (b"a", b"i", b"p", b"q", b"C", b"s",
                                                                   b"v")},
                             {b"a": b"T", b"i": b"7031", b"p": b"1", b"q": b"2", b"C": b"1",
                              b"s": b"256", b"v": b"192"})
            self.assertNotIn(b"c", keys)
        self.assertEqual(set(re.findall(rb"\x1b_G[^\x1b]*\bi=(\d+)", output)), {b"7031"})
        # At the end the image is deleted, before the screen is left.
        self.assertLess(output.rindex(b"\x1b_Gm=0"), output.rindex(b"\x1b_Ga=d,d=I,i=7031,q=2"))
        self.assertLess(output.rindex(b"\x1b_Ga=d,d=I,i=7031"), output.rindex(b"\x1b[?1049l"))
        self.assertNotIn(b"\x1bP", output)

    def assert_sixel_images(self, output):
        # The last row is left free, so that the image does not scroll the screen: 320 x 184
        # pixels of room, in bands of 6 pixels: 240 x 180 at column 11, row 1; the cursor is saved
        # and put back.
        images = re.findall(rb'\x1b\[(\d+);(\d+)H\x1b7\x1bP[0-9;]*q"1;1;(\d+);(\d+)[^\x1b]*'
                            rb"\x1b\\(\x1b8)?", output)
        self.assertGreaterEqual(len(images), 3)
        # The image on its way when Escape came may be cut short: closed, its cursor left.
        for image in images[:-1]:
            self.assertEqual(image, (b"1", b"11", b"240", b"180", b"\x1b8"))
        self.assertEqual(images[-1][:4], (b"1", b"11", b"240", b"180"))
        self.assertEqual(output.count(b"\x1bP"), len(images))
        self.assertNotIn(b"\x1b_Ga=", output)

    def assert_cells(self, output):
        self.assertNotIn(b"\x1bP", output)
        self.assertNotIn(b"\x1b_Ga=", output)
        self.assertIn("\u2584".encode(), output)  # half blocks

    def test_a_bad_value_is_named_in_one_short_line(self):
        """Each variable's bad value is said in one line before the terminal is taken, quoted as
        zorva-capture quotes: the bytes of an escape sequence shown as \\xNN, a value of 100 KB
        shortened with its length; and the run goes on."""
        for name in VARIABLES_WITH_VALUES:
            for value, shown in (("\x1b[31mred\x1b]0;title\x07",
                                  rb"='\\x1B\[31mred\\x1B\]0;title\\x07' "),
                                 ("x" * 100000, rb"='x+\.\.\.x+' \(100000 bytes\) ")):
                with self.subTest(name=name, value=value[:12]):
                    terminal = PseudoTerminal(environment={name: value})
                    terminal.read_until(lambda: terminal.frames() >= 1, "first frame")
                    terminal.type(b"\x1b")
                    self.assertEqual(terminal.finish(), 0, terminal.output[-300:])
                    before = terminal.output[:terminal.output.index(b"\x1b[?1049h")]
                    lines = before.split(b"\r\n")
                    self.assertEqual(len(lines), 2, before[:300])
                    self.assertEqual(lines[1], b"")
                    self.assertTrue(lines[0].startswith(("zorva-term: %s='" % name).encode()),
                                    lines[0][:300])
                    self.assertRegex(lines[0], shown)
                    self.assertFalse(any(byte < 0x20 or byte == 0x7f for byte in lines[0]),
                                     lines[0][:300])
                    self.assertLess(len(lines[0]), 300)

    def test_a_terminal_larger_than_any_screen(self):
        """Sizes that stty or a serial line can set: the picture at the most cells or pixels that
        zorva-term(6) states, centred, drawn in memory of that size; Escape ends the run at once
        and gives the modes back."""
        columns, rows = MOST_PICTURE_CELLS
        width, height = LARGEST_IMAGE
        for name, size, pixels, terminal_has, drawn_as, place in (
                ("10000 x 10000 cells", (10000, 10000), (0, 0), {}, "cells",
                 ((10000 - columns) // 2, (10000 - rows) // 2, columns, rows)),
                ("7000 x 7000 cells", (7000, 7000), (0, 0), {}, "cells",
                 ((7000 - columns) // 2, (7000 - rows) // 2, columns, rows)),
                # Cells of 819 x 2730 pixels: the image in their middle, to a cell.
                ("sixel, 65535 x 65535 pixels", (80, 24), (65535, 65535), {"sixel": True},
                 "sixel graphics", ((80 * 819 - width) // 2 // 819,
                                    (23 * 2730 - height) // 2 // 2730, width, height)),
                ("kitty graphics, 65535 x 65535 pixels", (80, 24), (65535, 65535),
                 {"kitty_graphics": True}, "kitty graphics",
                 ((80 * 819 - width) // 2 // 819, (24 * 2730 - height) // 2 // 2730, width,
                  height))):
            with self.subTest(name):
                # AddressSanitizer's quarantine of freed memory is held small: it is not the
                # program's own (and without a sanitizer the setting is read by nothing).
                sanitizer = ":".join(filter(None, (os.environ.get("ASAN_OPTIONS"),
                                                   "quarantine_size_mb=16")))
                terminal = PseudoTerminal(size=size, pixels=pixels,
                                          environment={"ASAN_OPTIONS": sanitizer},
                                          most_memory_bytes=MOST_MEMORY_BYTES, **terminal_has)
                terminal.read_until(lambda: terminal.frames() >= 2, "two frames")
                terminal.type(b"\x1b")
                self.assertEqual(terminal.finish(), 0, terminal.output[-300:])
                self.assertEqual(terminal.report()[3], drawn_as)
                self.assertEqual(terminal.modes_after, terminal.modes_before)
                self.assertLess(terminal.peak_memory_bytes, MOST_MEMORY_BYTES)
                self.assertEqual(self.picture_place(terminal.output, drawn_as), place)

    def picture_place(self, output, drawn_as):
        """Where the first frame was drawn: its top left cell (from 0) and its size, in cells
        (from its cursor moves, a row of cells each) or in pixels (from the image's own keys)."""
        if drawn_as == "kitty graphics":
            row, column, keys = re.search(rb"\x1b\[(\d+);(\d+)H\x1b_G([^\x1b;]*)", output).groups()
            keys = dict(key.split(b"=") for key in keys.split(b","))
            return int(column) - 1, int(row) - 1, int(keys[b"s"]), int(keys[b"v"])
        if drawn_as == "sixel graphics":
            row, column, width, height = re.search(
                rb'\x1b\[(\d+);(\d+)H\x1b7\x1bP[0-9;]*q"1;1;(\d+);(\d+)', output).groups()
            return int(column) - 1, int(row) - 1, int(width), int(height)
        # The first frame writes every cell: a move to the start of each row, then its cells.
        first = output[:output.index(b"\x1b[5n")]
        moves = [(int(row), int(column)) for row, column in
                 re.findall(rb"\x1b\[(\d+);(\d+)H", first)]
        cells = re.sub(rb"\x1b\[[0-9;]*[A-Za-z]", b"", first[first.index(b"\x1b[%d;%dH" % moves[0]):])
        top, left = moves[0]
        rows = len({row for row, _ in moves})
        self.assertTrue(all(column == left for _, column in moves))
        return left - 1, top - 1, len(cells.decode()) // rows, rows

    def test_a_hang_up_ends_the_run(self):
        terminal = PseudoTerminal()
        terminal.read_until(lambda: terminal.frames() >= 2, "two frames")
        started = time.monotonic()
        os.close(terminal.fd)  # the terminal goes away: SIGHUP, and the writes fail
        _, status = os.waitpid(terminal.pid, 0)
        self.assertEqual(os.waitstatus_to_exitcode(status), 0)
        # Ended, not hung on the answers that will never come or on writes that cannot go out.
        self.assertLess(time.monotonic() - started, TIMEOUT_SECONDS)


if __name__ == "__main__":
    programs = (ZORVA_TERM, ZORVA_CAPTURE, ZORVA_TERM_CELLS, ZORVA_TERM_AREA)
    if not all(os.access(program, os.X_OK) for program in programs):
        sys.exit("set ZORVA_TERM, ZORVA_CAPTURE, ZORVA_TERM_CELLS and ZORVA_TERM_AREA to the "
                 "programs")
    if shutil.which("tmux") is None:
        print("skipped: missing tmux")
        sys.exit(SKIPPED_EXIT_CODE)
    unittest.main(verbosity=2)
