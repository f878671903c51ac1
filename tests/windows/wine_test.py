#!/usr/bin/env python3
"""zorva.exe and zorva-capture.exe under Wine: the frames that zorva-capture.exe writes beside
the Linux zorva-capture's, and the window on a virtual X display (Xvfb), driven as a user would.

Paths come from the environment: ZORVA_EXE and ZORVA_CAPTURE_EXE (the Windows programs),
ZORVA_CAPTURE (a Linux build's zorva-capture, the reference) and WINEPREFIX (a prefix made by
wine-prefix). The X display's helpers are the Linux window test's.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sdl"))
import window_test as x  # noqa: E402  (the X display's helpers, after the path that finds them)

ZORVA_EXE = os.environ.get("ZORVA_EXE", "")
ZORVA_CAPTURE_EXE = os.environ.get("ZORVA_CAPTURE_EXE", "")
ZORVA_CAPTURE = os.environ.get("ZORVA_CAPTURE", "")
TOOLS = ("wine", "wineserver", "winepath", "Xvfb", "xdotool", "import", "convert")
FAREWELL = "ZORVA demoja."
USAGE_EXIT_CODE = 2
BREAK_EXIT_CODE = 255
TIMEOUT_SECONDS = 60
# Frames across the whole cycle: the phase repeats every 100 frames and the scroll every 246, so
# the pair every 12,300; a step prime to both meets every phase and scroll in turn.
CYCLE_FRAMES = "0..24600"
CYCLE_STEP = "41"
# The slowest pace: the first frame stays on the screen for the whole test.
HELD_FIRST_FRAME = {"ZORVA_FPS": "0.000001", "ZORVA_SCALE": "whole"}


def wine_environment(**settings):
    env = x.desktop_environment(**settings)
    env.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    return env


def setUpModule():
    x.xvfb, x.display = x.start_x_server()
    # The Wine server, started here with no pipe of the tests' to hold open; it ends by itself
    # half a minute after its last program, and the tests' last fixture ends it at once.
    # Where another test has started it already, this one says so and changes nothing.
    subprocess.run(["wineserver", "-p30"], env=wine_environment(), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=TIMEOUT_SECONDS)


def tearDownModule():
    x.tearDownModule()


def run(*command, env=None):
    """Runs a command to its end, its output in files rather than pipes: the Wine services that
    a program starts would hold a pipe open, and a read to its end would wait for them."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.run(list(command), env=env or wine_environment(),
                                 stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                 timeout=TIMEOUT_SECONDS)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(process.args, process.returncode, out.read(),
                                           err.read())


def decoded(path):
    """(width, height, RGB bytes) of a picture, through ImageMagick."""
    return x.load_png(path)


class CaptureTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zorva-wine-")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def capture(self, *arguments, exit_code=0):
        """Both captures of the same command line, each into its own output; their results."""
        windows = run("wine", ZORVA_CAPTURE_EXE, *[a.replace("OUT", self.path("windows"))
                                                  for a in arguments])
        linux = run(ZORVA_CAPTURE, *[a.replace("OUT", self.path("linux")) for a in arguments])
        for result in (windows, linux):
            self.assertEqual(result.returncode, exit_code, result.stderr.decode(errors="replace"))
        return windows, linux

    def test_raw_frames_across_the_cycle_are_the_linux_captures_bytes(self):
        self.capture("--frames", CYCLE_FRAMES, "--step", CYCLE_STEP, "-o", "OUT.raw")
        with open(self.path("windows.raw"), "rb") as w, open(self.path("linux.raw"), "rb") as n:
            windows, linux = w.read(), n.read()
        self.assertEqual(len(windows), 601 * (64000 + 768))
        for frame in range(601):
            size = 64000 + 768
            self.assertEqual(windows[frame * size:(frame + 1) * size],
                             linux[frame * size:(frame + 1) * size],
                             "frame %d differs" % (frame * int(CYCLE_STEP)))

    def test_raw_frames_on_standard_output_and_the_console_text_as_on_linux(self):
        windows, linux = self.capture("--frames", "5..7", "--break-at", "6", "-o", "-",
                                      exit_code=BREAK_EXIT_CODE)
        self.assertEqual(windows.stdout, linux.stdout)
        self.assertEqual(windows.stderr.replace(b"\r\n", b"\n"), linux.stderr)

    def test_pictures_hold_the_frames_pixels(self):
        # One indexed picture, a folder of them, and the two enlargements, which are RGB.
        cases = [("--frames", "123", "-o", "OUT.png"),
                 ("--frames", "0..8200", "--step", "4100", "-o", "OUT"),
                 ("--frames", "4321", "--scale", "2", "-o", "OUT.png"),
                 ("--frames", "77", "--aspect", "-o", "OUT.png")]
        for case in cases:
            with self.subTest(case=" ".join(case)):
                for name in ("windows", "linux"):
                    shutil.rmtree(self.path(name), ignore_errors=True)
                self.capture(*case)
                if os.path.isdir(self.path("windows")):
                    names = sorted(os.listdir(self.path("linux")))
                    self.assertEqual(sorted(os.listdir(self.path("windows"))), names)
                    pairs = [(os.path.join(self.path("windows"), n),
                              os.path.join(self.path("linux"), n)) for n in names]
                else:
                    pairs = [(self.path("windows.png"), self.path("linux.png"))]
                for windows, linux in pairs:
                    self.assertEqual(decoded(windows), decoded(linux), windows)

    def test_names_beyond_the_ansi_code_page_are_kept(self):
        # Windows hands a program its command line and takes its file names in the ANSI code
        # page unless the program's manifest asks for UTF-8: there "Ω" would become "O" and
        # the Japanese a "?" that no file can be named. Wine reads the Unix side's names as the
        # locale says, hence a UTF-8 one.
        name = "zorva-Ω-ζ-ゾルバ"
        env = wine_environment(LANG="C.UTF-8", LC_ALL=None)
        for arguments, made in [(("--frames", "9", "-o", self.path(name + ".png")),
                                 [name + ".png"]),
                                (("--frames", "0..1", "-o", self.path(name)),
                                 [name])]:
            with self.subTest(output=arguments[-1]):
                result = run("wine", ZORVA_CAPTURE_EXE, *arguments, env=env)
                self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
                self.assertTrue(set(made) <= set(os.listdir(self.folder)), os.listdir(self.folder))
        self.assertEqual(sorted(os.listdir(self.path(name))), ["frame-00000.png", "frame-00001.png"])

    def test_bad_command_lines_give_2_with_one_line(self):
        cases = [(ZORVA_CAPTURE_EXE, "--frames"),
                 (ZORVA_CAPTURE_EXE, "--frames", "x", "-o", "a.raw"),
                 (ZORVA_CAPTURE_EXE, "--frames", "3", "-o", "a.gif"),
                 (ZORVA_CAPTURE_EXE, "--frames", "3", "-o", "a.mp4"),
                 (ZORVA_CAPTURE_EXE, "--frames", "3", "--scale", "2", "-o", "a.raw"),
                 (ZORVA_CAPTURE_EXE, "--bogus"),
                 (ZORVA_EXE, "--bogus"),
                 (ZORVA_EXE, "--help", "--version")]
        for case in cases:
            with self.subTest(case=" ".join(case[1:])):
                result = run("wine", *case)
                self.assertEqual(result.returncode, USAGE_EXIT_CODE)
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertRegex(lines[0], "^zorva(-capture)?: ")

    def test_the_guide_shows_each_programs_help_as_it_is(self):
        for program in (ZORVA_EXE, ZORVA_CAPTURE_EXE):
            name = os.path.basename(program)
            with self.subTest(program=name):
                answer = run("wine", program, "--help").stdout.decode().replace("\r\n", "\n")
                self.assertEqual(answer, guide_help(name))

    def test_help_and_version_answer_on_standard_output(self):
        for program, says in ((ZORVA_EXE, "Ctrl+F5, PrintScreen"),
                              (ZORVA_CAPTURE_EXE, ".raw or .png (GIF and video are")):
            with self.subTest(program=os.path.basename(program)):
                help_text = run("wine", program, "--help")
                self.assertEqual(help_text.returncode, 0)
                self.assertIn(says, re.sub(r"\s+", " ", help_text.stdout.decode()))
                version = run("wine", program, "--version")
                self.assertEqual(version.returncode, 0)
                self.assertRegex(version.stdout.decode(), r"^zorva.* \d+\.\d+\.\d+")


def guide_help(program):
    """The help that docs/windows.md shows for program, from the block under its heading."""
    guide = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                         "windows.md")
    with open(guide, encoding="utf-8") as f:
        text = f.read()
    found = re.search(r"^### %s --help\n\n```text\n(.*?)```$" % re.escape(program), text,
                      re.MULTILINE | re.DOTALL)
    assert found, "docs/windows.md shows no help for " + program
    return found.group(1)


class Zorva:
    """zorva.exe under Wine on the virtual display, its output kept in files."""

    def __init__(self, **settings):
        self.folder = tempfile.mkdtemp(prefix="zorva-wine-")
        self.out = open(os.path.join(self.folder, "out"), "w+b")
        self.err = open(os.path.join(self.folder, "err"), "w+b")
        self.process = subprocess.Popen(["wine", ZORVA_EXE], env=wine_environment(**settings),
                                        stdin=subprocess.DEVNULL, stdout=self.out,
                                        stderr=self.err)

    def window(self):
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while time.monotonic() < deadline:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^zorva$"],
                                   env=x.desktop_environment(), stdout=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL, timeout=TIMEOUT_SECONDS).stdout
            if found.split():
                return found.split()[0].decode()
            if self.process.poll() is not None:
                raise AssertionError("zorva.exe ended before its window showed: " + self.stderr())
            time.sleep(0.2)
        raise AssertionError("no window within %d s" % TIMEOUT_SECONDS)

    def finish(self):
        try:
            return self.process.wait(timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            raise AssertionError("zorva.exe did not end")

    def stderr(self):
        self.err.seek(0)
        return self.err.read().decode(errors="replace")

    def cleanup(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.out.close()
        self.err.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def enlarged_row(picture, y, across):
    """Row y of a 320 x 200 RGB picture, each pixel repeated across times."""
    source = picture[3 * 320 * y:3 * 320 * (y + 1)]
    return b"".join(source[3 * i:3 * i + 3] * across for i in range(320))


def wait_for_lines(zorva, pattern, count):
    """The matches of pattern in zorva's standard error once there are count of them."""
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while True:
        found = re.findall(pattern, zorva.stderr())
        if len(found) >= count:
            return found
        if time.monotonic() > deadline or zorva.process.poll() is not None:
            raise AssertionError("no %d lines like %r: %s" % (count, pattern, zorva.stderr()))
        time.sleep(0.1)


def wait_for_title(window, title):
    deadline = time.monotonic() + TIMEOUT_SECONDS
    while x.x11("xdotool", "getwindowname", window).decode().strip() != title:
        if time.monotonic() > deadline:
            raise AssertionError("the window's title did not become %r" % title)
        time.sleep(0.1)


def key(*names, hold=None):
    """Presses keys as xdotool names them; with hold, keeps the last one down that long."""
    if hold is None:
        x.x11("xdotool", "key", *names)
    else:
        x.x11("xdotool", "keydown", *names)
        time.sleep(hold)
        x.x11("xdotool", "keyup", *reversed(names))


class WindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.reference_folder = tempfile.mkdtemp(prefix="zorva-wine-")
        reference = os.path.join(cls.reference_folder, "frame-0.png")
        subprocess.run([ZORVA_CAPTURE, "--frames", "0", "-o", reference], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=TIMEOUT_SECONDS)
        cls.frame_zero = decoded(reference)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.reference_folder, ignore_errors=True)

    def start(self, **settings):
        zorva = Zorva(**settings)
        self.addCleanup(zorva.cleanup)
        return zorva, zorva.window()

    def first_frame_shown(self, window):
        """The window's picture once it shows frame 0, enlarged by whole numbers and centred."""
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while True:
            width, height, pixels = x.screenshot(window)
            if pixels.strip(b"\0"):
                return width, height, pixels
            self.assertLess(time.monotonic(), deadline, "the window stayed black")
            time.sleep(0.2)

    def assert_shows(self, shot, picture):
        """That the window's shot shows picture (320 x 200 RGB) enlarged by a whole number and
        centred, black around it."""
        width, height, pixels = shot
        scale = min(width // 320, height // 200)
        self.assertGreaterEqual(scale, 1, "the window is %d x %d" % (width, height))
        left, top = (width - 320 * scale) // 2, (height - 200 * scale) // 2
        for y in range(0, 200 * scale):
            row = pixels[3 * ((top + y) * width + left):3 * ((top + y) * width + left + 320 * scale)]
            self.assertEqual(row, enlarged_row(picture, y // scale, scale),
                             "row %d of the window's picture differs" % y)
        self.assertFalse(pixels[:3 * width * top].strip(b"\0"), "not black above the picture")

    def assert_ended(self, zorva, exit_code, farewell):
        self.assertEqual(zorva.finish(), exit_code, zorva.stderr())
        self.assertIn(farewell, zorva.stderr().replace("\r\n", "\n"))

    def test_the_window_shows_the_frame_and_a_held_escape_ends_the_run(self):
        zorva, window = self.start(**HELD_FIRST_FRAME)
        self.assert_shows(self.first_frame_shown(window), self.frame_zero[2])
        key("Escape", hold=0.3)
        self.assert_ended(zorva, 0, FAREWELL + "\n")

    def test_full_screen_shows_the_whole_picture_sharply(self):
        zorva, window = self.start(ZORVA_FPS="0.000001")
        self.first_frame_shown(window)
        key("F11")
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while x.x11("xdotool", "getwindowgeometry", window).split()[-1] != b"1280x1024":
            self.assertLess(time.monotonic(), deadline, "the window did not cover the screen")
            time.sleep(0.2)
        # F11 is the window's own key, so the frame shown is still frame 0: 4:3 in the middle,
        # 1280 x 960, each pixel 4 wide, and each frame row whole at the middle of its band.
        _, _, pixels = x.screenshot(window)
        frame = self.frame_zero[2]
        self.assertFalse(pixels[:3 * 1280 * 32].strip(b"\0"), "not black above the picture")
        self.assertFalse(pixels[3 * 1280 * 992:].strip(b"\0"), "not black below the picture")
        for row in range(200):
            y = 32 + int(4.8 * row + 2.4)
            self.assertEqual(pixels[3 * 1280 * y:3 * 1280 * (y + 1)], enlarged_row(frame, row, 4),
                             "frame row %d" % row)
        key("Escape", hold=0.3)
        self.assert_ended(zorva, 0, FAREWELL)

    def test_pause_holds_the_frame_until_a_key_that_types(self):
        zorva, window = self.start()
        self.first_frame_shown(window)
        key("Pause")
        wait_for_title(window, "zorva (paused: press a key)")
        held = x.screenshot(window)
        time.sleep(0.5)  # some 35 frames at the VGA's pace
        self.assertEqual(x.screenshot(window), held, "the picture moved during the pause")
        key("a")
        wait_for_title(window, "zorva")
        key("Escape", hold=0.3)
        self.assert_ended(zorva, 0, FAREWELL)

    def test_closing_the_window_acts_as_escape(self):
        zorva, window = self.start()
        self.first_frame_shown(window)
        x.close_window(window)
        self.assert_ended(zorva, 0, FAREWELL + "\n")

    def test_ctrl_break_then_escape_gives_255_and_caret_c(self):
        zorva, window = self.start()
        self.first_frame_shown(window)
        key("ctrl+Pause")
        key("Escape", hold=0.3)
        self.assert_ended(zorva, BREAK_EXIT_CODE, FAREWELL + "\n^C")

    def test_the_screenshot_keys_save_the_frame_shown(self):
        # At the slowest pace the frame on the screen changes only when a key is pressed.
        zorva, window = self.start(**HELD_FIRST_FRAME)
        self.first_frame_shown(window)
        for count, keys, size in ((1, "ctrl+F5", (320, 200)), (2, "shift+Print", (1600, 1200))):
            with self.subTest(keys=keys):
                key(keys)
                name, folder = wait_for_lines(zorva, r"screenshot saved as (\S+) in (.+)", count)[-1]
                unix_folder = run("winepath", "-u", folder.strip()).stdout.decode().strip()
                path = os.path.join(unix_folder, name)
                self.addCleanup(os.remove, path)
                width, height, picture = decoded(path)
                self.assertEqual((width, height), size)
                if size == (1600, 1200):
                    # Each pixel a 5 x 6 block: the frame is every fifth pixel of every sixth row.
                    frame = b"".join(picture[3 * 1600 * 6 * y:3 * 1600 * (6 * y + 1)]
                                     for y in range(200))
                    frame = b"".join(frame[3 * 5 * i:3 * 5 * i + 3] for i in range(320 * 200))
                    for y in range(0, 1200, 97):
                        self.assertEqual(picture[3 * 1600 * y:3 * 1600 * (y + 1)],
                                         enlarged_row(frame, y // 6, 5), "row %d" % y)
                else:
                    frame = picture
                self.assert_shows(x.screenshot(window), frame)
        key("Escape", hold=0.3)
        self.assert_ended(zorva, 0, FAREWELL)

if __name__ == "__main__":
    programs = (ZORVA_EXE, ZORVA_CAPTURE_EXE, ZORVA_CAPTURE)
    if not all(os.path.isfile(program) for program in programs):
        sys.exit("set ZORVA_EXE, ZORVA_CAPTURE_EXE and ZORVA_CAPTURE to the programs")
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        sys.exit(x.SKIPPED_EXIT_CODE)
    unittest.main(verbosity=2)
