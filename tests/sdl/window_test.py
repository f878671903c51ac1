#!/usr/bin/env python3
"""zorva in a real window on a virtual X display (Xvfb), driven as a user would: what the window
shows, and how each way of ending the run ends it on the terminal that zorva was started from.

Needs Xvfb, xdotool and ImageMagick's import and convert. Paths come from the environment:
ZORVA (the program), ZORVA_CAPTURE (zorva-capture, whose frames are the reference),
ZORVA_PICTURE_AREA (zorva-picture-area, which says where the window puts the picture) and
ZORVA_ICON (the 64 × 64 icon that the build draws for installing).
"""
import contextlib
import ctypes
import fcntl
import functools
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest

ZORVA = os.environ.get("ZORVA", "")
ZORVA_CAPTURE = os.environ.get("ZORVA_CAPTURE", "")
ZORVA_PICTURE_AREA = os.environ.get("ZORVA_PICTURE_AREA", "")
ZORVA_ICON = os.environ.get("ZORVA_ICON", "")  # the 64 × 64 icon that the build draws
SCREEN = (1280, 1024)
FAREWELL = b"ZORVA demoja.\r\n"  # as the terminal shows the console's line
NO_WINDOW_EXIT_CODE = 69
# Generous, for sanitizer builds on a busy machine; a run that works ends long before.
TIMEOUT_SECONDS = 60
TOOLS = ("Xvfb", "xdotool", "xprop", "import", "convert")
DISPLAY_LOST_EXIT_CODE = 74
SCREENSHOT_SECONDS = 10
# Enough for the first minute at one frame a second.
REFERENCE_FRAMES = 60
SKIPPED_EXIT_CODE = 77  # what CTest is told means skipped

display = None
xvfb = None


def setUpModule():
    global display, xvfb
    xvfb, display = start_x_server()


def start_x_server():
    """A new virtual X server: its process and its display's name."""
    read_end, write_end = os.pipe()
    # Without -noreset the server starts afresh whenever its last client leaves, and a program
    # connecting meanwhile is turned away.
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
         "-nolisten", "tcp", "-noreset"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = read_display_number(read_end)
    os.close(read_end)
    if number is None:
        server.kill()
        raise RuntimeError("Xvfb did not start")
    return server, ":" + number


def read_display_number(pipe):
    """The display number that Xvfb writes to -displayfd, read up to its newline. Xvfb stops if
    the pipe is closed before it has written the whole line, so one read is not enough."""
    line = b""
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while not line.endswith(b"\n"):
        ready, _, _ = select.select([pipe], [], [], max(0, deadline - time.monotonic()))
        chunk = os.read(pipe, 64) if ready else b""
        if not chunk:
            return None
        line += chunk
    number = line.decode().strip()
    return number if number.isdigit() else None


def tearDownModule():
    if xvfb is not None:
        xvfb.terminate()
        xvfb.wait()


@contextlib.contextmanager
def on_display(name):
    """Points the helpers at another display for a while."""
    global display
    saved, display = display, name
    try:
        yield
    finally:
        display = saved


def reference_files(folder):
    """The bytes of each frame-NNNNN.png that zorva-capture wrote into folder, by frame."""
    files = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            files[f.read()] = int(name[len("frame-"):-len(".png")])
    return files


def desktop_environment(**settings):
    """The environment of a program on the virtual display, with settings added (None removes)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ZORVA_FPS",
                        "ZORVA_VSYNC", "ZORVA_WINDOW_STATS")}
    env["DISPLAY"] = display
    for name, value in settings.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


def x11(*arguments):
    return subprocess.run(list(arguments), env=desktop_environment(), check=True,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          timeout=TIMEOUT_SECONDS).stdout


class Zorva:
    """zorva started as from a terminal: a pseudo-terminal is its controlling terminal and its
    standard input; standard output and standard error go to files."""

    def __init__(self, env, terminal=True, cwd=None):
        self.env = env
        self.folder = tempfile.mkdtemp(prefix="zorva-window-test-")
        self.stdout_path = os.path.join(self.folder, "stdout")
        self.stderr_path = os.path.join(self.folder, "stderr")
        self.terminal_output = b""
        self.master = None
        stdin = subprocess.DEVNULL
        preexec = None
        if terminal:
            self.master, slave = os.openpty()
            stdin = slave
            # In the new session, the terminal on standard input becomes the controlling one.
            preexec = lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            self.process = subprocess.Popen([ZORVA], stdin=stdin, stdout=out, stderr=err, env=env,
                                            cwd=cwd, start_new_session=True, preexec_fn=preexec)
        if terminal:
            os.close(slave)
            self.reader = threading.Thread(target=self._read_terminal, daemon=True)
            self.reader.start()

    def _read_terminal(self):
        while True:
            try:
                chunk = os.read(self.master, 4096)
            except OSError:  # every end of the terminal is closed
                return
            if not chunk:
                return
            self.terminal_output += chunk

    def window(self):
        """The id of zorva's window once it is shown."""
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while time.monotonic() < deadline:
            found = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            if found.stdout.split():
                return found.stdout.split()[0].decode()
            if self.process.poll() is not None:
                raise AssertionError("zorva ended before showing a window: " + self.stderr())
            time.sleep(0.02)
        raise AssertionError("no window appeared")

    def finish(self):
        """Waits for the end; returns the exit code."""
        try:
            code = self.process.wait(TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError("zorva did not end")
        if self.master is not None:
            self.reader.join(TIMEOUT_SECONDS)
            os.close(self.master)
        return code

    def stdout(self):
        with open(self.stdout_path, "rb") as f:
            return f.read()

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def cleanup(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def parse_ppm(data):
    """(width, height, RGB bytes) of a binary PPM with 8-bit samples."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position)
            continue
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[position:end])
        position = end
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, height = int(fields[1]), int(fields[2])
    pixels = data[position + 1:position + 1 + 3 * width * height]
    assert len(pixels) == 3 * width * height
    return width, height, pixels


def screenshot(window):
    # Given a window that does not exist, import waits for a click on one instead.
    try:
        return parse_ppm(subprocess.run(
            ["import", "-silent", "-window", window, "-depth", "8", "ppm:-"],
            env=desktop_environment(), check=True, stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE, timeout=SCREENSHOT_SECONDS).stdout)
    except subprocess.TimeoutExpired:
        raise AssertionError("no screenshot of window %s: is it gone?" % window)


def load_png(path):
    return parse_ppm(subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                                    stdout=subprocess.PIPE).stdout)


@functools.lru_cache(maxsize=None)
def picture_area(width, height):
    """Where the window of width × height pixels puts the 320×200 picture, as (x, y, width,
    height), as zorva-picture-area says from the window's own rule."""
    answer = subprocess.run([ZORVA_PICTURE_AREA, str(width), str(height)], check=True,
                            stdout=subprocess.PIPE, timeout=TIMEOUT_SECONDS).stdout.split()
    return tuple(int(number) for number in answer[:4])


class Reference:
    """A 320×200 frame as zorva-capture renders it, with, for each pixel, the range of colour
    components among the pixel and its eight neighbours."""

    def __init__(self, frame):
        self.width, self.height, pixels = frame
        self.pixels = pixels
        self.lowest, self.highest, self.uniform = [], [], []
        rows = [[pixels[3 * (y * self.width + x):3 * (y * self.width + x) + 3]
                 for x in range(self.width)] for y in range(self.height)]
        for y in range(self.height):
            for x in range(self.width):
                around = [rows[min(max(y + dy, 0), self.height - 1)]
                              [min(max(x + dx, 0), self.width - 1)]
                          for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
                self.lowest.append(tuple(min(c[k] for c in around) for k in range(3)))
                self.highest.append(tuple(max(c[k] for c in around) for k in range(3)))
                self.uniform.append(all(c == rows[y][x] for c in around))


def scaled_back(shot, width, height):
    """The screenshot scaled back to width × height: the middle of each pixel's block in the
    picture area."""
    shot_width, shot_height, shown = shot
    x0, y0, area_width, area_height = picture_area(shot_width, shot_height)
    columns = [3 * (x0 + int((x + 0.5) * area_width / width)) for x in range(width)]
    out = bytearray()
    for y in range(height):
        row = 3 * shot_width * (y0 + int((y + 0.5) * area_height / height))
        for column in columns:
            out += shown[row + column:row + column + 3]
    return bytes(out)


def picture_problems(shot, reference):
    """How a screenshot differs from a reference frame beyond what smooth scaling may do.

    Where a pixel and its eight neighbours have one colour, the window must show exactly that
    colour; at cell edges a smooth scaling step may mix in the neighbours, so each component must
    lie within the neighbours' range. Outside the 4:3 picture the window must be black.
    """
    width, height, shown = shot
    small = scaled_back(shot, reference.width, reference.height)
    problems = []
    for i in range(reference.width * reference.height):
        got = small[3 * i:3 * i + 3]
        if reference.uniform[i]:
            want = reference.pixels[3 * i:3 * i + 3]
            ok = all(abs(got[k] - want[k]) <= 1 for k in range(3))
        else:
            ok = all(reference.lowest[i][k] - 1 <= got[k] <= reference.highest[i][k] + 1
                     for k in range(3))
        if not ok:
            problems.append("pixel (%d, %d) shows %s, frame has %s" % (
                i % reference.width, i // reference.width, tuple(got),
                tuple(reference.pixels[3 * i:3 * i + 3])))
            if len(problems) == 10:
                break
    # Only a ninth of the pixels, the middles of the 3×3 cells, can be sure of a uniform
    # neighbourhood; far fewer means the comparison checks little.
    exact = sum(reference.uniform)
    if exact < len(reference.uniform) // 9:
        problems.append("only %d pixels can be checked exactly" % exact)
    x0, y0, area_width, area_height = picture_area(width, height)
    for y in list(range(0, y0)) + list(range(y0 + area_height, height)):
        if any(shown[3 * y * width:3 * (y + 1) * width]):
            problems.append("row %d outside the picture is not black" % y)
            break
    for x in list(range(0, x0)) + list(range(x0 + area_width, width)):
        if any(shown[3 * (y * width + x) + k] for y in range(height) for k in range(3)):
            problems.append("column %d outside the picture is not black" % x)
            break
    return problems


def likeliest_frame(shot, frames):
    """The number of the frame whose pixels the screenshot, scaled back, matches most often."""
    width, height, _ = frames[0]
    small = scaled_back(shot, width, height)
    return max(range(len(frames)), key=lambda n: sum(
        small[i:i + 3] == frames[n][2][i:i + 3] for i in range(0, len(small), 3 * 7)))


def is_black(shot):
    return not any(shot[2])


class WindowTest(unittest.TestCase):
    frames = None
    references = {}

    def reference(self, number):
        if number not in self.references:
            self.references[number] = Reference(self.frames[number])
        return self.references[number]

    @classmethod
    def setUpClass(cls):
        # The reference: the first frames as zorva-capture renders them.
        folder = tempfile.mkdtemp(prefix="zorva-window-frames-")
        try:
            subprocess.run([ZORVA_CAPTURE, "--frames", "0..%d" % (REFERENCE_FRAMES - 1), "-o",
                            folder], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            cls.frames = [load_png(os.path.join(folder, "frame-%05d.png" % n))
                          for n in range(REFERENCE_FRAMES)]
            cls.frame_files = reference_files(folder)
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def start(self, terminal=True, **settings):
        zorva = Zorva(desktop_environment(**settings), terminal)
        self.addCleanup(zorva.cleanup)
        return zorva

    def hold_key(self, window, key):
        """Holds key down for 200 ms with the window focused, as a user's tap would."""
        x11("xdotool", "windowfocus", "--sync", window)
        x11("xdotool", "keydown", key)
        time.sleep(0.2)
        x11("xdotool", "keyup", key)

    def first_picture(self, window):
        """The first screenshot that shows more than the black of the text screen."""
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while time.monotonic() < deadline:
            shot = screenshot(window)
            if not is_black(shot):
                return shot
        self.fail("the window stayed black")

    def assert_resized_picture_right(self, window, width, height):
        """Resizes the window and checks that it comes to show one of the first frames whole."""
        # Wholly on the screen, since a screenshot takes only what the screen shows.
        x11("xdotool", "windowmove", window, "0", "0")
        x11("xdotool", "windowsize", window, str(width), str(height))
        self.assert_picture_right(window, (width, height))

    def assert_picture_right(self, window, size=None):
        """Checks that the window, at size where given, comes to show one of the first frames
        whole; until the program draws afresh, it may show its old picture at a new size."""
        deadline = time.monotonic() + TIMEOUT_SECONDS
        problems = ["the window did not take the size"]
        while time.monotonic() < deadline:
            shot = screenshot(window)
            if size is None or shot[:2] == size:
                problems = picture_problems(shot,
                                            self.reference(likeliest_frame(shot, self.frames)))
                if not problems:
                    return
            time.sleep(0.05)
        self.fail("at %dx%d: %s" % (*(size or shot[:2]), problems))

    def assert_exit_code(self, zorva, expected):
        """Waits for the end; a wrong exit code is reported with what zorva wrote to stderr."""
        code = zorva.finish()
        self.assertEqual(code, expected,
                         "exit code %d, standard error:\n%s" % (code, zorva.stderr()))

    def assert_ended_normally(self, zorva, terminal=FAREWELL):
        self.assert_exit_code(zorva, 0)
        self.assertEqual(zorva.terminal_output, terminal)
        self.assertEqual(zorva.stdout(), b"")
        self.assertEqual(zorva.stderr(), "")

    def test_window_shows_frame_zero_and_a_held_escape_ends_the_run(self):
        # Drawn by zorva into the window's memory (how a display without a graphics processor is
        # served), and by the renderer through OpenGL (how one with a graphics processor is).
        for drawing in ("software", "opengl"):
            with self.subTest(drawing=drawing):
                self.check_frame_zero_then_escape(SDL_RENDER_DRIVER=drawing)

    def check_frame_zero_then_escape(self, **settings):
        # At one frame a second the first frame stays long enough to be photographed.
        zorva = self.start(ZORVA_FPS="1", **settings)
        try:
            window = zorva.window()
        except AssertionError:
            if zorva.finish() == NO_WINDOW_EXIT_CODE and "SDL_RENDER_DRIVER" in settings:
                self.skipTest("no such renderer here: " + zorva.stderr())
            raise
        shot = self.first_picture(window)
        self.assertEqual(shot[:2], (960, 720), "first window size on a 1280×1024 desktop")
        self.assertEqual(picture_problems(shot, self.reference(0)), [])
        # Resized, the picture keeps its 4:3 shape, with black at the sides or above and below.
        # At 646 across its height, 484.5, is rounded up, and the row gained is at the bottom.
        for width, height in ((1000, 600), (640, 900), (646, 901), (1280, 960)):
            self.assert_resized_picture_right(window, width, height)
        self.hold_key(window, "Escape")
        self.assert_ended_normally(zorva)

    def test_closing_the_window_or_a_request_to_end_acts_as_escape(self):
        for how in ("close", signal.SIGTERM, signal.SIGHUP):
            with self.subTest(how=str(how)):
                zorva = self.start()
                window = zorva.window()
                self.first_picture(window)
                if how == "close":
                    close_window(window)
                else:
                    zorva.process.send_signal(how)
                self.assert_ended_normally(zorva)

    def test_another_client_destroying_the_window_ends_the_run_as_closing_it_does(self):
        # What xdotool windowclose and xkill -id do to the window alone: the display stays.
        for drawing in ("software", "opengl"):
            with self.subTest(drawing=drawing):
                zorva = self.start(SDL_RENDER_DRIVER=drawing)
                try:
                    window = zorva.window()
                except AssertionError:
                    if zorva.finish() == NO_WINDOW_EXIT_CODE:
                        self.skipTest("no such renderer here: " + zorva.stderr())
                    raise
                self.first_picture(window)
                x11("xdotool", "windowclose", window)
                self.assert_ended_normally(zorva)

    def test_ctrl_break_adds_caret_c_and_exit_code_255(self):
        for how in ("SIGINT", "ctrl+Pause", "ctrl+Scroll_Lock"):
            with self.subTest(how=how):
                zorva = self.start()
                window = zorva.window()
                self.first_picture(window)
                if how == "SIGINT":
                    zorva.process.send_signal(signal.SIGINT)
                else:
                    x11("xdotool", "windowfocus", "--sync", window)
                    x11("xdotool", "key", how)
                # The animation goes on; the break shows only when Escape ends the run.
                time.sleep(0.3)
                self.assertIsNone(zorva.process.poll())
                self.hold_key(window, "Escape")
                self.assert_exit_code(zorva, 255)
                self.assertEqual(zorva.terminal_output, FAREWELL + b"^C\r\n")
                self.assertEqual(zorva.stdout(), b"")

    def test_without_a_terminal_the_farewell_goes_to_standard_error(self):
        zorva = self.start(terminal=False)
        self.first_picture(zorva.window())
        zorva.process.send_signal(signal.SIGTERM)
        self.assert_exit_code(zorva, 0)
        self.assertEqual(zorva.stderr(), "ZORVA demoja.\n")
        self.assertEqual(zorva.stdout(), b"")

    def test_the_pace_setting(self):
        # A good value is taken silently; a bad one is named, and the default pace is used.
        cases = {"0": None, "120": None, "2.5": None,
                 "fast": "70.086", "-5": "70.086", "": "70.086", "1e3": "70.086"}
        for value, complaint in cases.items():
            with self.subTest(value=value):
                zorva = self.start(ZORVA_FPS=value)
                window = zorva.window()
                self.first_picture(window)
                self.hold_key(window, "Escape")
                self.assert_exit_code(zorva, 0)
                self.assertEqual(zorva.terminal_output, FAREWELL)
                lines = zorva.stderr().splitlines()
                if complaint is None:
                    self.assertEqual(lines, [])
                    continue
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("ZORVA_FPS", lines[0])
                self.assertIn(complaint, lines[0])

    def test_the_sync_setting(self):
        # on and off are taken silently; anything else is named, and the window syncs.
        cases = {"on": None, "off": None, "yes": "ZORVA_VSYNC='yes'", "": "ZORVA_VSYNC=''",
                 "OFF": "ZORVA_VSYNC='OFF'", "\x1b[2J": "ZORVA_VSYNC='\\x1B[2J'"}
        for value, complaint in cases.items():
            with self.subTest(value=value):
                zorva = self.start(ZORVA_VSYNC=value, ZORVA_WINDOW_STATS="1")
                self.first_picture(zorva.window())
                zorva.process.send_signal(signal.SIGTERM)
                self.assert_exit_code(zorva, 0)
                lines = zorva.stderr().splitlines()
                self.assertTrue(lines, "no figures at the end")
                said = window_figures(lines[-1])[-1]
                lines = lines[:-1]
                if value == "off":
                    self.assertEqual(said, "each frame shown as soon as it is composed")
                else:
                    self.assertEqual(said, "presents timed to a 60 Hz refresh")
                if complaint is None:
                    self.assertEqual(lines, [])
                    continue
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(complaint, lines[0])
                self.assertIn("once a display refresh", lines[0])

    def test_synced_the_window_shows_a_frame_a_refresh_and_unsynced_every_frame(self):
        # Xvfb has no real vertical retrace, so no test here can see a tear line or its absence.
        # What it can see is which frames the window shows: at 120 frames a second, synced, at
        # most one a refresh, by the window's own clock on its software path (60 Hz, since Xvfb
        # names no refresh rate) and by the present's wait through OpenGL (Xvfb's Present
        # extension stands in a retrace of about 60 Hz), while the demo keeps its pace; with
        # ZORVA_VSYNC=off every frame that the pace does not leave out.
        pace = 120
        cases = [("software", None, "presents timed to a 60 Hz refresh"),
                 ("software", "off", "each frame shown as soon as it is composed"),
                 ("opengl", None, "each present waits for the display's refresh"),
                 ("opengl", "off", "each frame shown as soon as it is composed")]
        for drawing, vsync, how in cases:
            with self.subTest(drawing=drawing, vsync=vsync):
                zorva = self.start(ZORVA_FPS=str(pace), ZORVA_VSYNC=vsync, ZORVA_WINDOW_STATS="1",
                                   SDL_RENDER_DRIVER=drawing)
                try:
                    window = zorva.window()
                except AssertionError:
                    if zorva.finish() == NO_WINDOW_EXIT_CODE and drawing == "opengl":
                        self.skipTest("no such renderer here: " + zorva.stderr())
                    raise
                self.first_picture(window)
                time.sleep(2)
                zorva.process.send_signal(signal.SIGTERM)
                self.assert_exit_code(zorva, 0)
                lines = zorva.stderr().splitlines()
                self.assertEqual(len(lines), 1, lines)
                due, seconds, shown, left_out, behind, said = window_figures(lines[0])
                self.assertEqual(said, how)
                self.assertGreater(seconds, 2)
                self.assertLessEqual(abs(due - 1 - pace * seconds), 4, "the demo's frames")
                self.assertEqual(shown + left_out, due)
                if vsync == "off":
                    self.assertEqual(left_out, behind, "left out but for the pace")
                    continue
                self.assertLess(shown, due)
                if drawing == "software":
                    # The first frame at the first tick, one more at most at each after it.
                    self.assertLessEqual(shown, int(seconds * 60) + 2)
                else:
                    self.assertLessEqual(shown, 0.6 * due)

    def test_the_slowest_paces_still_end_on_request(self):
        # 0.000001, a frame in 11.6 days, is the slowest pace taken; slower ones are named and
        # refused. Either way the first frame is shown and SIGTERM ends the run at once.
        cases = {"0.000001": None, "0.0000009": "70.086", "0.0000001": "70.086",
                 "0.0000000000000000000000000000000000000001": "70.086"}
        for value, complaint in cases.items():
            with self.subTest(value=value):
                zorva = self.start(ZORVA_FPS=value)
                self.first_picture(zorva.window())
                zorva.process.send_signal(signal.SIGTERM)
                self.assert_exit_code(zorva, 0)
                self.assertEqual(zorva.terminal_output, FAREWELL)
                lines = zorva.stderr().splitlines()
                if complaint is None:
                    self.assertEqual(lines, [])
                    continue
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("ZORVA_FPS", lines[0])
                self.assertIn("0.000001", lines[0], "the line says where the range starts")
                self.assertIn(complaint, lines[0])

    def test_screenshot_keys_write_the_frame_on_screen_as_zorva_capture_does(self):
        folder = tempfile.mkdtemp(prefix="zorva-window-shots-")
        self.addCleanup(shutil.rmtree, folder, True)
        aspect_folder = os.path.join(folder, "aspect")
        subprocess.run([ZORVA_CAPTURE, "--frames", "0..%d" % (REFERENCE_FRAMES - 1), "--aspect",
                        "-o", aspect_folder], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        aspect_files = reference_files(aspect_folder)
        shots = os.path.join(folder, "shots")
        os.mkdir(shots)
        # At one frame a second the frame on screen is one of the first few.
        zorva = self.start(ZORVA_FPS="1", XDG_PICTURES_DIR=shots)
        window = zorva.window()
        self.first_picture(window)
        x11("xdotool", "windowfocus", "--sync", window)
        # Twice within a frame: the second shot never replaces the first.
        for key, files in (("ctrl+F5", self.frame_files), ("ctrl+F5", self.frame_files),
                           ("Print", self.frame_files), ("shift+Print", aspect_files),
                           ("ctrl+shift+F5", aspect_files)):
            taken = set(os.listdir(shots))
            x11("xdotool", "key", key)
            shot = wait_for_new_file(shots, taken)
            self.assertRegex(shot, r"^zorva-\d{8}-\d{6}-\d{3}(-\d+)?\.png$", key)
            with open(os.path.join(shots, shot), "rb") as f:
                self.assertIn(f.read(), files, "%s: %s is no frame of zorva-capture's" % (key, shot))
        self.hold_key(window, "Escape")
        self.assert_exit_code(zorva, 0)
        lines = zorva.stderr().splitlines()
        self.assertEqual(len(lines), 5, lines)
        for line in lines:
            self.assertRegex(line, r"^zorva: screenshot saved as %s/zorva-" % re.escape(shots))
        self.assertEqual(len(os.listdir(shots)), 5, "and no temporary file left")
        self.assertEqual(zorva.terminal_output, FAREWELL, "the keys do not reach the PC")

    def test_screenshot_folders_follow_the_xdg_rules_and_are_named(self):
        # A relative path counts as unset, a pictures folder that is not there gives way to the
        # home folder, and the line names the folder and why; the working folder is never used.
        folder = tempfile.mkdtemp(prefix="zorva-window-folders-")
        self.addCleanup(shutil.rmtree, folder, True)
        home, working = os.path.join(folder, "home"), os.path.join(folder, "working")
        for made in (home, os.path.join(working, "shots")):
            os.makedirs(made)
        cases = [("shots", "XDG_PICTURES_DIR=shots is not an absolute path"),
                 (os.path.join(folder, "gone"), os.path.join(folder, "gone") + " is not a folder")]
        for pictures, why in cases:
            with self.subTest(pictures=pictures):
                zorva = Zorva(desktop_environment(ZORVA_FPS="1", HOME=home,
                                                  XDG_PICTURES_DIR=pictures,
                                                  XDG_CONFIG_HOME=None), cwd=working)
                self.addCleanup(zorva.cleanup)
                window = zorva.window()
                self.first_picture(window)
                x11("xdotool", "windowfocus", "--sync", window)
                taken = set(os.listdir(home))
                x11("xdotool", "key", "ctrl+F5")
                shot = wait_for_new_file(home, taken)
                self.hold_key(window, "Escape")
                self.assert_exit_code(zorva, 0)
                self.assertEqual(zorva.stderr(), "zorva: screenshot saved as %s in the home "
                                 "folder, since %s\n" % (os.path.join(home, shot), why))
                self.assertEqual(os.listdir(os.path.join(working, "shots")), [])

    def test_screenshots_on_a_file_system_without_hard_links(self):
        # FAT, as on a USB stick, through FUSE where the kernel's own cannot be mounted here.
        tools = ("fusefat", "mkfs.vfat", "fusermount")
        if any(shutil.which(tool) is None for tool in tools) or not os.path.exists("/dev/fuse"):
            self.skipTest("no FAT through FUSE here (%s)" % ", ".join(tools))
        folder = tempfile.mkdtemp(prefix="zorva-window-fat-")
        self.addCleanup(shutil.rmtree, folder, True)
        image, stick = os.path.join(folder, "stick.img"), os.path.join(folder, "stick")
        os.mkdir(stick)
        with open(image, "wb") as f:
            f.truncate(8 << 20)
        subprocess.run(["mkfs.vfat", image], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=TIMEOUT_SECONDS)
        mounted = subprocess.run(["fusefat", "-o", "rw+", image, stick], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, timeout=TIMEOUT_SECONDS)
        if mounted.returncode != 0:
            self.skipTest("FUSE cannot mount here")
        self.addCleanup(subprocess.run, ["fusermount", "-u", "-z", stick],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                        timeout=TIMEOUT_SECONDS)
        zorva = self.start(ZORVA_FPS="1", XDG_PICTURES_DIR=stick)
        window = zorva.window()
        self.first_picture(window)
        x11("xdotool", "windowfocus", "--sync", window)
        for _ in range(2):
            taken = set(os.listdir(stick))
            x11("xdotool", "key", "ctrl+F5")
            shot = wait_for_new_file(stick, taken)
            with open(os.path.join(stick, shot), "rb") as f:
                self.assertIn(f.read(), self.frame_files, "%s is no frame of zorva-capture's" % shot)
        self.hold_key(window, "Escape")
        self.assert_exit_code(zorva, 0)
        lines = zorva.stderr().splitlines()
        self.assertEqual(len(lines), 2, lines)
        for line in lines:
            self.assertRegex(line, r"^zorva: screenshot saved as %s/zorva-.* in the pictures "
                             r"folder$" % re.escape(stick))
        self.assertEqual(len(os.listdir(stick)), 2, "and no temporary file left")

    def test_pause_holds_the_frame_until_a_key_is_pressed(self):
        for how_to_go_on in ("space", "SIGTERM"):
            with self.subTest(then=how_to_go_on):
                zorva = self.start()
                window = zorva.window()
                self.first_picture(window)
                x11("xdotool", "windowfocus", "--sync", window)
                x11("xdotool", "key", "Pause")
                wait_until(lambda: "paused" in window_name(window), "the title to say paused")
                held = screenshot(window)
                time.sleep(1)
                self.assertEqual(screenshot(window), held, "the picture moved while paused")
                if how_to_go_on == "SIGTERM":
                    zorva.process.send_signal(signal.SIGTERM)
                    self.assert_ended_normally(zorva)
                    continue
                x11("xdotool", "key", how_to_go_on)
                wait_until(lambda: screenshot(window) != held, "the picture to move again")
                self.assertEqual(window_name(window), "zorva")
                self.hold_key(window, "Escape")
                self.assert_ended_normally(zorva)

    def test_full_screen_without_a_window_manager_shows_the_whole_picture(self):
        zorva = self.start(ZORVA_FPS="1")
        window = zorva.window()
        self.first_picture(window)
        x11("xdotool", "windowmove", window, "100", "50")
        for key, size in (("F11", SCREEN), ("F11", (960, 720)), ("alt+Return", SCREEN)):
            x11("xdotool", "windowfocus", "--sync", window)
            x11("xdotool", "key", key)
            wait_until(lambda: screenshot(window)[:2] == size, "%s to give %dx%d" % (key, *size))
            self.assert_picture_right(window)
        self.hold_key(window, "Escape")
        self.assert_ended_normally(zorva)

    def test_whole_number_scaling(self):
        zorva = self.start(ZORVA_FPS="1", ZORVA_SCALE="whole")
        window = zorva.window()
        width, height, shown = self.first_picture(window)
        self.assertEqual((width, height), (960, 720))
        # 3 × 320 by 3 × 200, centred, every pixel a 3 × 3 block of its exact colour.
        frame_width, frame_height, pixels = self.frames[0]
        expected = bytearray(3 * width * height)
        for y in range(3 * frame_height):
            row = 3 * width * (60 + y)
            for x in range(3 * frame_width):
                source = 3 * ((y // 3) * frame_width + x // 3)
                expected[row + 3 * x:row + 3 * x + 3] = pixels[source:source + 3]
        self.assertTrue(shown == bytes(expected), "not frame 0 at exactly 3 times its size")
        self.hold_key(window, "Escape")
        self.assert_ended_normally(zorva)
        zorva = self.start(ZORVA_SCALE="smooth")
        self.first_picture(zorva.window())
        zorva.process.send_signal(signal.SIGTERM)
        self.assert_exit_code(zorva, 0)
        self.assertRegex(zorva.stderr(), r"^zorva: ZORVA_SCALE='smooth' is neither .*\n$")

    def test_the_window_has_a_minimum_size_and_an_icon_and_no_opengl_when_drawing_itself(self):
        zorva = self.start()
        window = zorva.window()
        self.first_picture(window)
        hints = x11("xprop", "-id", window, "WM_NORMAL_HINTS").decode()
        self.assertIn("program specified minimum size: 320 by 240", hints)
        # Set once the frame it is drawn from is on the screen: the installed icon, at each size
        # installed up to 256 for the window manager to choose from.
        icons = []
        wait_until(lambda: icons.extend(window_icons(window)) or icons, "the window's icon")
        self.assertEqual([side for side, _ in icons], [16, 22, 24, 32, 48, 64, 128, 256])
        installed_icons = os.path.dirname(os.path.dirname(os.path.dirname(ZORVA_ICON)))
        for side, argb in icons:
            width, height, installed = load_png(
                os.path.join(installed_icons, "%dx%d" % (side, side), "apps", "zorva.png"))
            self.assertEqual((width, height), (side, side))
            shown = bytes(c for pixel in argb for c in ((pixel >> 16) & 255, (pixel >> 8) & 255,
                                                        pixel & 255))
            self.assertTrue(shown == installed,
                            "the window's icon at %d is not the installed one" % side)
        graphics_processor = os.path.isdir("/dev/dri") and any(
            name.startswith("renderD") for name in os.listdir("/dev/dri"))
        if not graphics_processor:
            with open("/proc/%d/maps" % zorva.process.pid) as f:
                loaded = f.read()
            for library in ("libGL", "libLLVM", "_dri.so", "libEGL"):
                self.assertNotIn(library, loaded, "loaded though nothing draws with it")
        zorva.process.send_signal(signal.SIGTERM)
        self.assert_ended_normally(zorva)

    def test_with_a_window_manager_full_screen_and_the_minimum_size_hold(self):
        if shutil.which("openbox") is None:
            self.skipTest("no window manager here (openbox)")
        server, managed_display = start_x_server()
        self.addCleanup(stop, server)
        with on_display(managed_display):
            manager = subprocess.Popen(["openbox", "--sm-disable"], env=desktop_environment(),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.addCleanup(stop, manager)
            # openbox names itself before it manages windows; a window mapped in between may
            # stay unmapped, so zorva starts once a window of the test's has been managed.
            wait_until(window_manager_manages_windows, "the window manager to manage windows")
            zorva = self.start(ZORVA_FPS="1")
            window = zorva.window()
            self.first_picture(window)
            # The window manager keeps the window at the picture's 1× size or more.
            before = window_size(window)
            x11("xdotool", "windowsize", window, "100", "80")
            wait_until(lambda: window_size(window) != before, "the manager to size the window")
            width, height = window_size(window)
            self.assertGreaterEqual(width, 320)
            self.assertGreaterEqual(height, 240)
            for size in (SCREEN, None):
                x11("xdotool", "windowfocus", "--sync", window)
                x11("xdotool", "key", "F11")
                if size is not None:
                    wait_until(lambda: screenshot(window)[:2] == size, "full screen")
                else:
                    wait_until(lambda: screenshot(window)[:2] != SCREEN, "the window again")
                self.assert_picture_right(window)
            self.hold_key(window, "Escape")
            self.assert_ended_normally(zorva)

    def test_losing_the_display_ends_the_run_with_one_line(self):
        server, lost_display = start_x_server()
        try:
            zorva = Zorva(desktop_environment(DISPLAY=lost_display))
            self.addCleanup(zorva.cleanup)
            zorva.window()
        finally:
            server.kill()
            server.wait()
        self.assert_exit_code(zorva, DISPLAY_LOST_EXIT_CODE)
        lines = zorva.stderr().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("display went away", lines[0])
        self.assertEqual(zorva.stdout(), b"")

    def test_losing_the_wayland_compositor_ends_the_run_as_losing_the_x_server_does(self):
        with wayland_compositor(self, "x11") as (compositor, environment):
            zorva = Zorva(environment)
            self.addCleanup(zorva.cleanup)
            compositor.wait_for_window("zorva", zorva)
            compositor.stop()
        self.assert_exit_code(zorva, DISPLAY_LOST_EXIT_CODE)
        lines = [line for line in zorva.stderr().splitlines() if not is_libdecor_line(line)]
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("Wayland display went away", lines[0])
        self.assertEqual(zorva.stdout(), b"")
        self.assertEqual(zorva.terminal_output, b"", "no farewell: the run did not end itself")

    def test_on_wayland_the_picture_is_drawn_in_shared_memory_when_the_compositor_asks(self):
        with wayland_compositor(self, "x11") as (compositor, environment):
            environment["ZORVA_WINDOW_STATS"] = "1"
            zorva = Zorva(environment)
            self.addCleanup(zorva.cleanup)
            compositor.wait_for_window("zorva", zorva)
            time.sleep(2)
            threads = len(os.listdir("/proc/%d/task" % zorva.process.pid))
            with open("/proc/%d/maps" % zorva.process.pid) as f:
                loaded = f.read()
            zorva.process.send_signal(signal.SIGTERM)
            code = zorva.finish()
            with open(compositor.log, errors="replace") as f:
                requests = f.read()
        self.assertEqual(code, 0, zorva.stderr())
        self.assertEqual(zorva.terminal_output, FAREWELL)
        # Drawing through OpenGL would start Mesa's llvmpipe threads.
        self.assertEqual(threads, 1)
        if not sdl_makes_every_wayland_window_an_opengl_one():
            for library in ("libGL", "libLLVM", "_dri.so", "libEGL"):
                self.assertNotIn(library, loaded, "loaded though nothing draws with it")
        self.assertRegex(requests, r"wl_shm@\d+\.create_pool\(")
        self.assertRegex(requests, r"wl_surface@\d+\.attach\(wl_buffer@")
        self.assertRegex(requests, r"wl_surface@\d+\.frame\(")
        lines = [line for line in zorva.stderr().splitlines() if not is_libdecor_line(line)]
        self.assertEqual(len(lines), 1, lines)
        due, seconds, shown, _, _, said = window_figures(lines[0])
        self.assertEqual(said, "a frame shown whenever the compositor asks")
        self.assertLessEqual(abs(due - 1 - 70.086 * seconds), 4, "the demo's frames")
        self.assertGreater(shown, 0)
        self.assertLess(shown, due)

    def test_a_wayland_display_without_a_seat_gets_one_line(self):
        # A headless compositor has no input seat; SDL 2 before 2.30 cannot start on one.
        with wayland_compositor(self, "headless") as (compositor, environment):
            zorva = Zorva(environment)
            self.addCleanup(zorva.cleanup)
            if not sdl_crashes_without_a_seat():
                # A later SDL runs there: no keys, but SIGTERM still ends the run.
                compositor.wait_for_window("zorva", zorva)
                zorva.process.send_signal(signal.SIGTERM)
                self.assert_exit_code(zorva, 0)
                self.assertEqual(zorva.terminal_output, FAREWELL)
                return
            code = zorva.finish()
        self.assertEqual(code, NO_WINDOW_EXIT_CODE, zorva.stderr())
        lines = [line for line in zorva.stderr().splitlines() if not is_libdecor_line(line)]
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("no input seat", lines[0])
        self.assertIn("zorva-capture", lines[0])
        self.assertEqual(zorva.terminal_output, b"")

    def test_without_a_display_one_line_points_to_zorva_capture(self):
        cases = {"no display at all": {"DISPLAY": None},
                 "a display that is not there": {"DISPLAY": ":%d" % (int(display[1:]) + 50)}}
        for name, settings in cases.items():
            with self.subTest(name):
                zorva = self.start(**settings)
                self.assert_exit_code(zorva, NO_WINDOW_EXIT_CODE)
                lines = zorva.stderr().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("zorva-capture", lines[0])
                self.assertEqual(zorva.stdout(), b"")
                self.assertEqual(zorva.terminal_output, b"")


def is_libdecor_line(line):
    """libdecor's own lines at the start, where no decoration plugin is installed."""
    return line in ("Couldn't open plugin directory: No such file or directory",
                    "No plugins found, falling back on no decorations")


WINDOW_FIGURES = re.compile(r"^zorva: (\d+) frames due in ([\d.]+) s, (\d+) shown, (\d+) left out "
                            r"\((\d+) behind the pace\); (.+)$")


def window_figures(line):
    """What ZORVA_WINDOW_STATS=1's line says: the frames due, the seconds they took, the frames
    shown, left out and, of those, behind the pace, and how the window met the refresh."""
    found = WINDOW_FIGURES.match(line)
    assert found, "not the figures' line: " + line
    due, seconds, shown, left_out, behind, how = found.groups()
    return int(due), float(seconds), int(shown), int(left_out), int(behind), how


def sdl_version():
    sdl = ctypes.cdll.LoadLibrary("libSDL2-2.0.so.0")
    version = (ctypes.c_uint8 * 3)()
    sdl.SDL_GetVersion(version)
    return tuple(version)


def sdl_makes_every_wayland_window_an_opengl_one():
    """Whether the SDL that zorva is linked with loads EGL for every Wayland window, as SDL 2
    did before 2.30.0 (SDL pull request 7875)."""
    return sdl_version() < (2, 30, 0)


@functools.lru_cache(maxsize=None)
def sdl_crashes_without_a_seat():
    """Whether the SDL that zorva is linked with is one whose Wayland driver fails without an
    input seat (before 2.30.0)."""
    return sdl_version() < (2, 30, 0)


class Compositor:
    """weston on a backend of its own, with a socket in a runtime folder of its own, logging the
    requests its clients make."""

    def __init__(self, backend):
        self.folder = tempfile.mkdtemp(prefix="zorva-wayland-")
        os.chmod(self.folder, 0o700)
        self.log = os.path.join(self.folder, "weston.log")
        env = desktop_environment(XDG_RUNTIME_DIR=self.folder)
        self.process = subprocess.Popen(
            ["weston", "--backend=%s-backend.so" % backend, "--socket=zorva-test", "--no-config",
             "--idle-time=0", "--logger-scopes=proto", "--log=" + self.log],
            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, start_new_session=True)
        # Ready once a client sees the shell's interface.
        env["WAYLAND_DISPLAY"] = "zorva-test"
        wait_until(lambda: self.process.poll() is not None or b"xdg_wm_base" in subprocess.run(
            ["wayland-info"], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            timeout=TIMEOUT_SECONDS).stdout, "weston to start")
        if self.process.poll() is not None:
            raise AssertionError("weston did not start: see " + self.log)

    def wait_for_window(self, title, zorva):
        """Waits until zorva has given its window its title, in the compositor's log."""
        def titled():
            if zorva.process.poll() is not None:
                raise AssertionError("zorva ended before showing a window: " + zorva.stderr())
            with open(self.log, errors="replace") as log:
                return ('set_title("%s")' % title) in log.read()
        wait_until(titled, "the window on the Wayland display")

    def stop(self):
        """Ends the compositor and the clients it started, in the process group of its own."""
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()

    def cleanup(self):
        self.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


@contextlib.contextmanager
def wayland_compositor(test, backend):
    """A compositor and the environment of a program on it alone (no X display); the test is
    skipped where weston and wayland-info are not installed."""
    if shutil.which("weston") is None or shutil.which("wayland-info") is None:
        test.skipTest("no Wayland compositor here (weston, wayland-info)")
    compositor = Compositor(backend)
    test.addCleanup(compositor.cleanup)
    yield compositor, desktop_environment(DISPLAY=None, WAYLAND_DISPLAY="zorva-test",
                                          XDG_RUNTIME_DIR=compositor.folder)


def wait_until(condition, what):
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("waited in vain for " + what)
        time.sleep(0.05)


def wait_for_new_file(folder, known):
    """The name of a file in folder that is not among known, once there is one; files whose names
    start with a dot, being written, do not count."""
    found = []
    wait_until(lambda: found.extend(name for name in set(os.listdir(folder)) - known
                                    if not name.startswith(".")) or found, "a new file")
    return sorted(found)[0]


def window_size(window):
    """The window's width and height as the X server has them."""
    geometry = x11("xdotool", "getwindowgeometry", window).decode()
    width, height = re.search(r"Geometry: (\d+)x(\d+)", geometry).groups()
    return int(width), int(height)


def stop(process):
    process.kill()
    process.wait()


def window_icons(window):
    """_NET_WM_ICON as (side, pixels as 0xAARRGGBB) for each square icon in it, in its order;
    empty while unset."""
    shown = x11("xprop", "-id", window, "-notype", "-len", "100000000", "32c",
                "_NET_WM_ICON").decode()
    numbers = [int(n) for n in re.findall(r"\d+", shown.split("=", 1)[1])] if "=" in shown else []
    icons = []
    while len(numbers) >= 2:
        width, height = numbers[:2]
        assert width == height, "a %d x %d icon" % (width, height)
        icons.append((width, numbers[2:2 + width * height]))
        numbers = numbers[2 + width * height:]
    return icons


def window_name(window):
    return x11("xdotool", "getwindowname", window).decode().strip()


def window_manager_manages_windows():
    """Whether a window mapped now is taken over by a window manager (reparented into a frame)
    within a second."""
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
    xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
    xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + \
        [ctypes.POINTER(ctypes.c_ulong)] * 2 + \
        [ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    assert connection, "cannot reach the X display"
    try:
        root = xlib.XDefaultRootWindow(connection)
        probe = xlib.XCreateSimpleWindow(connection, root, 0, 0, 16, 16, 0, 0, 0)
        xlib.XMapWindow(connection, probe)
        xlib.XFlush(connection)
        deadline = time.monotonic() + 1
        parent = ctypes.c_ulong(root)
        while parent.value == root and time.monotonic() < deadline:
            time.sleep(0.02)
            top, children, count = ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), \
                ctypes.c_uint()
            if xlib.XQueryTree(connection, probe, ctypes.byref(top), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)) and children:
                xlib.XFree(children)
        xlib.XDestroyWindow(connection, probe)
        return parent.value != root
    finally:
        xlib.XCloseDisplay(connection)


def close_window(window):
    """Asks the window to close as a window manager's close button does: WM_DELETE_WINDOW."""
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                    ("padding", ctypes.c_long * 12)]  # an XEvent is 24 longs

    connection = xlib.XOpenDisplay(display.encode())
    assert connection, "cannot reach the X display"
    event = ClientMessage()
    event.type = 33  # ClientMessage
    event.window = int(window)
    event.message_type = xlib.XInternAtom(connection, b"WM_PROTOCOLS", False)
    event.format = 32
    event.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", False)
    event.data[1] = 0  # CurrentTime
    assert xlib.XSendEvent(connection, int(window), False, 0, ctypes.byref(event))
    xlib.XFlush(connection)
    xlib.XCloseDisplay(connection)


if __name__ == "__main__":
    if not all(os.access(program, os.X_OK) for program in (ZORVA, ZORVA_CAPTURE,
                                                           ZORVA_PICTURE_AREA)):
        sys.exit("set ZORVA, ZORVA_CAPTURE and ZORVA_PICTURE_AREA to the programs")
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        sys.exit(SKIPPED_EXIT_CODE)
    unittest.main(verbosity=2)
