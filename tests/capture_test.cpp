// zorva-capture as a user runs it: the real program on the headless PC, frames to files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dac_colour.h"
#include "tests/capture_process.h"
#include "tests/golden.h"

namespace {

namespace fs = std::filesystem;
using capture_process::Describe;
using capture_process::IsOneLine;
using capture_process::Launch;
using capture_process::Name;
using capture_process::Stream;

constexpr int kFrameBytes = 64000;
constexpr int kRawFrameBytes = kFrameBytes + 768;

class CaptureTest : public capture_process::CaptureProcessTest {};

TEST_F(CaptureTest, RawHoldsEachFrameAndItsPalette) {
  ASSERT_EQ(Capture({"--frames", "0..2", "-o", "frames.raw"}), 0) << stderr_;
  const std::string raw = Read("frames.raw");
  ASSERT_EQ(raw.size(), 3u * kRawFrameBytes);
  EXPECT_EQ(stdout_, "") << "the farewell line goes to the console, not the standard output";
  EXPECT_EQ(stderr_, "ZORVA demoja.\n");
  // Frames differ as the terrain moves; palettes are the demo's.
  EXPECT_NE(raw.compare(0, kFrameBytes, raw, kRawFrameBytes, kFrameBytes), 0);
  for (int frame = 0; frame < 3; ++frame) {
    const char* palette = raw.data() + frame * kRawFrameBytes + kFrameBytes;
    EXPECT_EQ(std::string(palette + 3 * 1, 3), std::string("\0\0\x3f", 3));
    EXPECT_EQ(std::string(palette + 3 * 97, 3), std::string("\x2d\x3f\x31", 3));
    EXPECT_EQ(std::string(palette + 3 * 129, 3), std::string("\x3f\x3f\x3f", 3));
  }
}

// Frame 0 outside the banner's lower-left corner and the inset is the reference frame (0, 0).
TEST_F(CaptureTest, FrameZeroIsTheReferenceFrameAwayFromTheBanner) {
  REQUIRE_GOLDEN();
  ASSERT_EQ(Capture({"--frames", "0", "-o", "f.raw"}), 0) << stderr_;
  const std::string raw = Read("f.raw");
  const std::vector<std::uint8_t> reference = golden::Frame(0, 0);
  ASSERT_EQ(raw.size(), static_cast<size_t>(kRawFrameBytes));
  for (int i = 0; i < kFrameBytes; ++i) {
    const int x = i % 320, y = i / 320;
    if (x < 150 && y >= 145) continue;              // the banner
    if (x >= 249 && y >= 99 && y <= 134) continue;  // the inset, with its own banner
    ASSERT_EQ(static_cast<std::uint8_t>(raw[i]), reference[i]) << x << "," << y;
  }
}

TEST_F(CaptureTest, PngIsTheFrameThroughItsPalette) {
  ASSERT_EQ(Capture({"--frames", "7", "-o", "seven.png"}), 0) << stderr_;
  ASSERT_EQ(Capture({"--frames", "7", "-o", "seven.raw"}), 0) << stderr_;
  const std::string raw = Read("seven.raw");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, (dir_ / "seven.png").c_str()), 0);
  EXPECT_NE(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u) << "an indexed-colour picture";
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  ASSERT_EQ(image.width, 320u);
  ASSERT_EQ(image.height, 200u);
  for (int i = 0; i < kFrameBytes; ++i) {
    const auto index = static_cast<std::uint8_t>(raw[i]);
    for (int component = 0; component < 3; ++component) {
      const auto level = static_cast<std::uint8_t>(raw[kFrameBytes + 3 * index + component]);
      ASSERT_EQ(rgb[3 * i + component], DacLevelTo8Bit(level)) << "pixel " << i;
    }
  }
}

TEST_F(CaptureTest, PngRangeFillsAFolder) {
  ASSERT_EQ(Capture({"--frames", "98..100", "-o", "shots"}), 0) << stderr_;
  EXPECT_EQ(Files(), (std::vector<std::string>{"shots", "shots/frame-00098.png",
                                               "shots/frame-00099.png", "shots/frame-00100.png"}));
}

TEST_F(CaptureTest, HeapBelowTheBufferIsRuntimeError203) {
  EXPECT_EQ(Capture({"--frames", "0", "-o", "f.raw", "--heap", "63999"}), 203);
  EXPECT_EQ(stdout_, "Runtime error 203 at 0001:0034.\r\n");
  EXPECT_EQ(stderr_, "");
  EXPECT_EQ(Files(), std::vector<std::string>{});
  EXPECT_EQ(Capture({"--frames", "0", "-o", "f.raw", "--heap", "64000"}), 0) << stderr_;
}

TEST_F(CaptureTest, CtrlBreakGivesCaretCAndExitCode255) {
  EXPECT_EQ(Capture({"--frames", "2", "-o", "f.raw", "--break-at", "1"}), 255);
  EXPECT_EQ(stderr_, "ZORVA demoja.\n^C\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"f.raw"});
}

// Every command line the tool refuses, exec'd as it is with no shell between: missing or empty
// values, numbers past every limit, line breaks, unknown formats, outputs in folders that do not
// exist. The tool ends with exit code 2 before the demo runs, and says on one line of standard
// error what the problem is and how it is used.
TEST_F(CaptureTest, BadCommandLinesExitTwoWithOneLineAndNoFile) {
  struct Case {
    std::vector<std::string> arguments;
    const char* problem;  // how the line names it, after "zorva-capture: "
  };
  const Case cases[] = {
      {{}, "--frames is missing"},
      {{"-o", "f.raw"}, "--frames is missing"},
      {{"--frames", "0"}, "-o OUT is missing"},
      {{"--frames", "0", "-o", ""}, "-o OUT is missing"},
      {{"--frames", "0", "-o"}, "-o needs a value"},
      {{"--frames", "0", "-o", "f.raw", "--frames"}, "--frames needs a value"},
      {{"--frames", "0", "-o", "f.png", "--scale"}, "--scale needs a value"},
      {{""}, "unknown option ''"},
      {{"--frames", "0", "-o", "f.raw", "--colour"}, "unknown option '--colour'"},
      {{"--frames\n0", "-o", "f.raw"}, "unknown option '--frames\\x0A0'"},
      {{"--frames", "", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "-1", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "-0", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "+5", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", " 5", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "5 ", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "1.5", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "1000000000", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "4294967296", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "18446744073709551617", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "99999999999999999999", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "0..", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "..5", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "..", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "0..x", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "0..1..2", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "0..4294967296", "-o", "f.raw"}, "--frames takes"},
      {{"--frames", "5..4", "-o", "f.raw"}, "--frames A..B needs B >= A"},
      {{"--frames", "0", "-o", "f.raw", "--heap", ""}, "--heap takes"},
      {{"--frames", "0", "-o", "f.raw", "--heap", "-1"}, "--heap takes"},
      {{"--frames", "0", "-o", "f.raw", "--heap", "-5"}, "--heap takes"},
      {{"--frames", "0", "-o", "f.raw", "--heap", "532481"}, "--heap takes"},
      {{"--frames", "0", "-o", "f.raw", "--heap", "99999999"}, "--heap takes"},
      {{"--frames", "0", "-o", "f.raw", "--heap", "4294967296"}, "--heap takes"},
      {{"--frames", "0", "-o", "f.raw", "--break-at", ""}, "--break-at takes"},
      {{"--frames", "0", "-o", "f.raw", "--break-at", "-1"}, "--break-at takes"},
      {{"--frames", "3", "-o", "f.raw", "--break-at", "99999999999"}, "--break-at takes"},
      {{"--frames", "0", "-o", "f.raw", "--break-at", "1"}, "--break-at must not come after"},
      {{"--frames", "0", "-o", "f.png", "--scale", "0"}, "--scale takes"},
      {{"--frames", "0", "-o", "f.png", "--scale", "9"}, "--scale takes"},
      {{"--frames", "0", "-o", "f.png", "--scale", "x"}, "--scale takes"},
      {{"--frames", "0", "-o", "f.gif", "--jobs", "0"}, "--jobs takes"},
      {{"--frames", "0", "-o", "f.gif", "--jobs", "65"}, "--jobs takes"},
      {{"--frames", "0..4", "-o", "f.gif", "--step", "0"}, "--step takes"},
      {{"--frames", "0..4", "-o", "f.gif", "--step", "-1"}, "--step takes"},
      // A picture over 655.35 s, longer than a GIF delay can say.
      {{"--frames", "0..99999", "-o", "f.gif", "--step", "50000"}, "--step 50000 is too large"},
      {{"--frames", "0", "-o", "f.raw", "--scale", "2"}, ".raw holds the frames as they are"},
      {{"--frames", "0", "-o", "f.raw", "--aspect"}, ".raw holds the frames as they are"},
      {{"--frames", "0", "-o", "-", "--scale", "2"}, "-o - writes the frames as .raw"},
      {{"--frames", "0..3", "-o", "-", "--aspect"}, "-o - writes the frames as .raw"},
      {{"--frames", "0", "-o", "f.gif2"}, "unknown output format '.gif2'"},
      {{"--frames", "0", "-o", "f.webp"}, "unknown output format '.webp'"},
      {{"--frames", "0", "-o", "f.gif.tmp"}, "unknown output format '.tmp'"},
      {{"--frames", "0", "-o", "f.raw\n.bmp"}, "unknown output format '.bmp'"},
      {{"--frames", "0", "-o", "missing/f.raw"}, "cannot write 'missing/f.raw'"},
      {{"--frames", "0", "-o", "missing/f.png"}, "cannot write 'missing/f.png'"},
      {{"--frames", "0", "-o", "missing/f.png", "--aspect"}, "cannot write 'missing/f.png'"},
      {{"--frames", "0", "-o", "missing/f.gif"}, "cannot write 'missing/f.gif'"},
      {{"--frames", "0..3", "-o", "missing/shots"}, "cannot write 'missing/shots'"},
      {{"--frames", "0..3", "-o", "missing/deeper/shots.png"},
       "cannot write 'missing/deeper/shots.png'"},
      {{"--frames", "0", "-o", "no\nsuch/f.raw"}, "cannot write 'no\\x0Asuch/f.raw'"},
      // A folder where no file can be made.
      {{"--frames", "0", "-o", "/proc/zorva.raw"}, "cannot write '/proc/zorva.raw'"},
  };
  for (const Case& test : cases) {
    const std::string how = Describe(test.arguments);
    EXPECT_EQ(Capture(test.arguments), 2) << how;
    EXPECT_EQ(signal_, 0) << how;
    EXPECT_TRUE(IsOneLine(stderr_)) << how << ": " << stderr_;
    EXPECT_EQ(stderr_.rfind(std::string("zorva-capture: ") + test.problem, 0), 0u)
        << how << ": " << stderr_;
    EXPECT_NE(stderr_.find("; usage: zorva-capture --frames"), std::string::npos) << how;
    EXPECT_EQ(stdout_, "") << how;
    EXPECT_EQ(Files(), std::vector<std::string>{}) << how;
  }
}

// ---- Where the frames go

// -o - hands the frames to another program: the bytes of a .raw file on standard output, be it a
// file or a pipe. The program's own standard output then goes to standard error, with its console.
TEST_F(CaptureTest, DashWritesTheRawFramesToStandardOutput) {
  ASSERT_EQ(Capture({"--frames", "0..2", "-o", "f.raw"}), 0) << stderr_;
  const std::string frames = Read("f.raw");
  Remove("f.raw");
  for (const Stream output : {Stream::kFile, Stream::kPipe}) {
    Launch launch;
    launch.arguments = {"--frames", "0..2", "-o", "-"};
    launch.output = output;
    EXPECT_EQ(Capture(launch), 0) << Name(output) << ": " << stderr_;
    EXPECT_TRUE(stdout_ == frames) << Name(output) << ": " << stdout_.size() << " bytes";
    EXPECT_EQ(stderr_, "ZORVA demoja.\n") << Name(output);
    EXPECT_EQ(Files(), std::vector<std::string>{}) << Name(output);
  }
  Launch launch;
  launch.arguments = {"--frames", "0", "-o", "-", "--heap", "63999"};
  launch.output = Stream::kPipe;
  EXPECT_EQ(Capture(launch), 203);
  EXPECT_EQ(stdout_, "");
  EXPECT_EQ(stderr_, "Runtime error 203 at 0001:0034.\r\n");
}

// Whether process pid has ended, leaving it to be waited for.
bool Ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// What the tool writes into the FIFO that fifo reads, until it has ended.
std::string DrainWhileRunning(int fifo, pid_t pid) {
  std::string bytes;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    // Looked at before reading, so that what the tool wrote before it ended is read after.
    const bool ended = Ended(pid);
    char buffer[1 << 16];
    for (ssize_t got; (got = read(fifo, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    if (ended || std::chrono::steady_clock::now() > deadline) return bytes;
    pollfd wait = {fifo, POLLIN, 0};
    poll(&wait, 1, 10);
  }
}

// An output that exists and is not a regular file is written in place, and stays what it was: a
// FIFO that another program reads, as a pipe is.
TEST_F(CaptureTest, AFifoIsWrittenInPlace) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "0..2", "-o", "f.raw"},
      {"--frames", "0..2", "-o", "f.gif"},
      {"--frames", "5", "-o", "f.png"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const std::string how = Describe(arguments);
    const std::string name = arguments.back();
    ASSERT_EQ(Capture(arguments), 0) << how << ": " << stderr_;
    const std::string expected = Read(name);
    Remove(name);
    ASSERT_EQ(mkfifo((dir_ / name).c_str(), 0644), 0);
    const int fifo = open((dir_ / name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    const pid_t pid = Start(Launch{arguments});
    const std::string bytes = DrainWhileRunning(fifo, pid);
    close(fifo);
    EXPECT_EQ(Finish(), 0) << how << ": " << stderr_;
    EXPECT_TRUE(bytes == expected) << how << ": " << bytes.size() << " bytes";
    EXPECT_TRUE(fs::is_fifo(dir_ / name)) << how;
    EXPECT_EQ(Files(), std::vector<std::string>{name}) << how;
    Remove(name);
  }
}

// A name that leads to a device is written in place too: the device takes the frames, or the tool
// says why it did not, and the name still leads there.
TEST_F(CaptureTest, ADeviceIsWrittenInPlace) {
  struct Case {
    std::vector<std::string> arguments;
    const char* device;
    int exit_code;
    std::string problem;  // the line after the farewell, "" where there is none
  };
  const Case cases[] = {
      {{"--frames", "0..2", "-o", "null.raw"}, "/dev/null", 0, ""},
      {{"--frames", "0..2", "-o", "full.raw"},
       "/dev/full",
       2,
       "zorva-capture: cannot write 'full.raw': No space left on device\n"},
      {{"--frames", "0", "-o", "full.png"},
       "/dev/full",
       2,
       "zorva-capture: cannot write 'full.png': No space left on device\n"},
      {{"--frames", "0..2", "-o", "full.gif"},
       "/dev/full",
       2,
       "zorva-capture: cannot write 'full.gif': No space left on device\n"},
  };
  for (const Case& c : cases) {
    const std::string how = Describe(c.arguments);
    const std::string name = c.arguments.back();
    fs::create_symlink(c.device, dir_ / name);
    EXPECT_EQ(Capture(c.arguments), c.exit_code) << how << ": " << stderr_;
    EXPECT_EQ(stderr_, "ZORVA demoja.\n" + c.problem) << how;
    EXPECT_TRUE(fs::is_symlink(dir_ / name)) << how;
    EXPECT_EQ(fs::read_symlink(dir_ / name), c.device) << how;
    EXPECT_EQ(Files(), std::vector<std::string>{name}) << how;
    Remove(name);
  }
}

bool HaveFfmpeg() {
  return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

// A name of 251 bytes is legal, and the temporary names made beside it must not pass the file
// system's 255: in every format, over a file of that name or not, unnamed files or not.
TEST_F(CaptureTest, NamesUpToTheFileSystemsLimitAreTaken) {
  const std::string ascii(247, 'a');
  std::string accented;  // two bytes a letter, so that a cut could fall inside one
  for (int i = 0; i < 123; ++i) accented += "\xc3\xa9";
  struct Case {
    std::vector<std::string> arguments;  // the output's name follows
    std::string extension;
    std::vector<std::string> inside;  // what the output holds, where it is a folder
  };
  std::vector<Case> cases = {
      {{"--frames", "0..1", "-o"}, ".raw", {}},
      {{"--frames", "3", "-o"}, ".png", {}},
      {{"--frames", "0..1", "-o"}, ".gif", {}},
      {{"--frames", "4..5", "-o"}, ".png", {"frame-00004.png", "frame-00005.png"}},
  };
  if (HaveFfmpeg()) cases.push_back({{"--frames", "0..3", "--jobs", "2", "-o"}, ".mp4", {}});
  for (const bool without_unnamed_files : {false, true}) {
    if (without_unnamed_files && !capture_process::CanRefuseUnnamedFiles()) continue;
    for (const Case& c : cases) {
      for (const std::string& stem : {ascii, accented + "a"}) {
        for (const bool existing : {false, true}) {
          const std::string name = stem + c.extension;
          ASSERT_EQ(name.size(), 251u);
          Launch launch;
          launch.arguments = c.arguments;
          launch.arguments.push_back(name);
          launch.without_unnamed_files = without_unnamed_files;
          const std::string how = Describe(c.arguments) + c.extension +
                                  (existing ? " over a file" : "") +
                                  (without_unnamed_files ? " by temporary names" : "");
          if (existing && c.inside.empty()) std::ofstream(dir_ / name) << "before";
          EXPECT_EQ(Capture(launch), 0) << how << ": " << stderr_;
          std::vector<std::string> expected = {name};
          for (const std::string& file : c.inside) expected.push_back(name + "/" + file);
          EXPECT_EQ(Files(), expected) << how;
          if (c.inside.empty()) {
            EXPECT_NE(Read(name), "before") << how;
          }
          Remove(name);
        }
      }
    }
  }
}

}  // namespace
