// The real program, through zorva-capture, under what a host can do to it: standard streams
// closed, full or broken, no terminal, a strange variable 87, outputs that cannot be written and
// signals that end it. Whatever happens, the tool ends with a defined exit code, or as the signal
// that ended it does, and leaves no partial file under a final name, nor any process or temporary
// file behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/numerics.h"
#include "hosts/headless/headless_pc.h"
#include "platform/emulated/machine.h"
#include "platform/pc.h"
#include "tests/capture_process.h"

namespace {

namespace fs = std::filesystem;

using capture_process::Describe;
using capture_process::IsOneLine;
using capture_process::Launch;
using capture_process::Name;
using capture_process::Stream;

class FaultsTest : public capture_process::CaptureProcessTest {};

// Where the run-time error message is written, standard output may be anything: the message is
// lost, but the exit code is still the error's and the run still ends.
TEST_F(FaultsTest, RuntimeError203EndsWith203WhateverStandardOutputIs) {
  for (Stream output : {Stream::kFile, Stream::kClosed, Stream::kFull, Stream::kBrokenPipe}) {
    Launch launch;
    launch.arguments = {"--frames", "0", "-o", "f.raw", "--heap", "63999"};
    launch.output = output;
    EXPECT_EQ(Capture(launch), 203) << "standard output " << Name(output);
    EXPECT_EQ(signal_, 0) << "standard output " << Name(output);
    if (output == Stream::kFile) {
      EXPECT_EQ(stdout_, "Runtime error 203 at 0001:0034.\r\n");
    }
    EXPECT_EQ(Files(), std::vector<std::string>{}) << "standard output " << Name(output);
  }
}

// The farewell line and "^C" go to the console, which here is standard error. With that gone, or
// with no terminal at all, the exit code is unchanged, and the frames are exactly those of an
// ordinary run: the program's text never lands in them.
TEST_F(FaultsTest, FarewellWithTheConsoleGoneKeepsExitCodeAndFrames) {
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
  };
  const Case cases[] = {{{"--frames", "0..2", "-o", "f.raw"}, 0},
                        {{"--frames", "2", "-o", "f.raw", "--break-at", "1"}, 255}};
  struct Streams {
    Stream input, output, error;
  };
  const Streams faults[] = {{Stream::kFile, Stream::kFile, Stream::kClosed},
                            {Stream::kFile, Stream::kFile, Stream::kFull},
                            {Stream::kFile, Stream::kFile, Stream::kBrokenPipe},
                            {Stream::kFile, Stream::kClosed, Stream::kFile},
                            {Stream::kClosed, Stream::kClosed, Stream::kClosed}};
  for (const Case& c : cases) {
    ASSERT_EQ(Capture(c.arguments), c.exit_code) << stderr_;
    const std::string frames = Read("f.raw");
    ASSERT_FALSE(frames.empty());
    Remove("f.raw");
    for (const Streams& fault : faults) {
      Launch launch{c.arguments, fault.input, fault.output, fault.error};
      const std::string how = Describe(c.arguments) + "with standard input " + Name(fault.input) +
                              ", output " + Name(fault.output) + ", error " + Name(fault.error);
      EXPECT_EQ(Capture(launch), c.exit_code) << how;
      EXPECT_EQ(signal_, 0) << how;
      EXPECT_TRUE(Read("f.raw") == frames) << how;
      EXPECT_EQ(Files(), std::vector<std::string>{"f.raw"}) << how;
      Remove("f.raw");
    }
  }
}

std::string Repeated(char c, std::size_t count) {
  return std::string(count, c);
}

// Any value but one starting with Y or y picks the emulation, however long or whatever its bytes;
// both paths give the same frames.
TEST_F(FaultsTest, Variable87OfAnyContentGivesTheSameFrames) {
  ASSERT_EQ(Capture({"--frames", "245", "-o", "f.raw"}), 0) << stderr_;
  const std::string frames = Read("f.raw");
  Remove("f.raw");
  const std::string values[] = {"",
                                Repeated('N', 100000),
                                Repeated('y', 100000),
                                "\xff\xfe\x80\x01",
                                "Y\xff\x1b[2J",
                                "\x1b[2J",
                                " Y"};
  for (const std::string& value : values) {
    Launch launch;
    launch.arguments = {"--frames", "245", "-o", "f.raw"};
    launch.variables = {{"87", value}};
    const std::string how =
        "87 of " + std::to_string(value.size()) + " bytes from '" + value.substr(0, 8) + "'";
    EXPECT_EQ(Capture(launch), 0) << how << ": " << stderr_;
    EXPECT_EQ(signal_, 0) << how;
    EXPECT_TRUE(Read("f.raw") == frames) << how;
    Remove("f.raw");
  }
}

TEST(Variable87, OnlyALeadingYOrYPicksTheCoprocessor) {
  struct Case {
    std::string value;
    bool coprocessor;
  };
  const Case cases[] = {{"", false},
                        {Repeated('N', 100000), false},
                        {Repeated('Y', 100000), true},
                        {"y", true},
                        {"\xff\xfe\x80\x01", false},
                        {"Y\xff", true},
                        {" Y", false},
                        {"\x1b[2J", false}};
  for (const Case& c : cases) {
    const std::string entry = "87=" + c.value;
    const char* const environment[] = {"PATH=/bin", entry.c_str(), nullptr};
    pc::emulated::MachineConfig config;
    config.environment = environment;
    pc::headless::HeadlessPc host;
    pc::emulated::Run(config, host, [] {
      NumericStartup();
      pc::Terminate(0);
    });
    const NumericPath expected =
        c.coprocessor && kHasHardwareExtended ? NumericPath::kHardware : NumericPath::kEmulation;
    EXPECT_EQ(CurrentNumericPath(), expected)
        << c.value.size() << " bytes from '" << c.value.substr(0, 8) << "'";
  }
}

// A write that fails in the middle of a run ends it with exit code 2 and one line that names the
// file and the reason; what was half written is removed, and only complete files keep a final
// name. The same where the file system cannot make unnamed files and temporary names are used.
TEST_F(FaultsTest, FailedWritesLeaveNoPartialFile) {
  struct Case {
    std::vector<std::string> arguments;
    rlim_t file_size_limit;
    std::vector<std::string> before, after;  // folders made first; what is left
    std::string problem;                     // the line, after "zorva-capture: "
  };
  const Case cases[] = {
      {{"--frames", "0..3", "-o", "f.raw"}, 100000, {}, {}, "cannot write 'f.raw': File too large"},
      {{"--frames", "0", "-o", "f.png"}, 1000, {}, {}, "cannot write 'f.png': File too large"},
      {{"--frames", "0..2", "-o", "shots"},
       1000,
       {},
       {"shots"},
       "cannot write 'shots/frame-00000.png': File too large"},
      {{"--frames", "0", "-o", "f.raw"},
       RLIM_INFINITY,
       {"f.raw"},
       {"f.raw"},
       "cannot write 'f.raw': Is a directory"},
      {{"--frames", "0", "-o", "f.png"},
       RLIM_INFINITY,
       {"f.png"},
       {"f.png"},
       "cannot write 'f.png': Is a directory"},
  };
  for (const bool without_unnamed_files : {false, true}) {
    if (without_unnamed_files && !capture_process::CanRefuseUnnamedFiles()) continue;
    for (const Case& c : cases) {
      const std::string how = Describe(c.arguments) + (without_unnamed_files ? "by name" : "");
      for (const std::string& folder : c.before) fs::create_directory(dir_ / folder);
      Launch launch;
      launch.arguments = c.arguments;
      launch.file_size_limit = c.file_size_limit;
      launch.without_unnamed_files = without_unnamed_files;
      EXPECT_EQ(Capture(launch), 2) << how;
      EXPECT_EQ(signal_, 0) << how;
      // The run had begun, so the console's text may stand before the tool's line.
      const std::string farewell = "ZORVA demoja.\n";
      const std::string message =
          stderr_.rfind(farewell, 0) == 0 ? stderr_.substr(farewell.size()) : stderr_;
      EXPECT_EQ(message, "zorva-capture: " + c.problem + "\n") << how;
      EXPECT_EQ(Files(), c.after) << how;
      for (const std::string& name : c.after) Remove(name);
    }
  }
}

// -o - hands the frames to whatever standard output is: where that cannot take them, the tool says
// so in one line and ends with exit code 2, and a terminal is not sent them at all.
TEST_F(FaultsTest, FramesToAStandardOutputThatCannotTakeThemEndWithOneLine) {
  struct Case {
    Stream output;
    std::string problem;  // how the line begins, after "zorva-capture: "
  };
  const Case cases[] = {
      {Stream::kClosed, "cannot write standard output: Bad file descriptor"},
      {Stream::kFull, "cannot write standard output: No space left on device"},
      {Stream::kBrokenPipe, "cannot write standard output: Broken pipe"},
      {Stream::kTerminal, "-o - would write the frames' bytes to the terminal"},
  };
  for (const Case& c : cases) {
    Launch launch;
    launch.arguments = {"--frames", "0..2", "-o", "-"};
    launch.output = c.output;
    EXPECT_EQ(Capture(launch), 2) << Name(c.output);
    EXPECT_EQ(signal_, 0) << Name(c.output);
    const std::string farewell = "ZORVA demoja.\n";
    const std::string message =
        stderr_.rfind(farewell, 0) == 0 ? stderr_.substr(farewell.size()) : stderr_;
    EXPECT_TRUE(IsOneLine(message)) << Name(c.output) << ": " << stderr_;
    EXPECT_TRUE(message.starts_with("zorva-capture: " + c.problem))
        << Name(c.output) << ": " << stderr_;
    EXPECT_EQ(Files(), std::vector<std::string>{}) << Name(c.output);
  }
}

// ---- Ended by a signal

using namespace std::chrono_literals;

// Long enough for any process here to end even on a slow machine under the sanitizers; one still
// there then never ends.
constexpr auto kEndBound = 20s;

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds bound = kEndBound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(1000);
  }
  return true;
}

// Whether process pid has a file in folder open.
bool HoldsFileIn(pid_t pid, const fs::path& folder) {
  std::error_code error;
  const std::string prefix = fs::canonical(folder).string() + "/";
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const fs::path target = fs::read_symlink(entry.path(), error);
    if (!error && target.string().starts_with(prefix)) return true;
  }
  return false;
}

// The processes whose parent is this one.
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // pid (command) state ppid ...: the command may hold spaces and parentheses.
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(line.substr(end + 1));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    if (parent == getpid()) children.push_back(std::stoi(name));
  }
  return children;
}

// While it lives, this process is a subreaper: whatever the tool leaves running when it is gone
// becomes a child of the test, which can see it, and end it.
class Orphans {
 public:
  Orphans() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  ~Orphans() {
    std::string left;
    AllEnded(&left);
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  Orphans(const Orphans&) = delete;
  Orphans& operator=(const Orphans&) = delete;

  // Waits until no process below this one is left, each reaped: true; or false once the bound
  // has passed, with those left named in left and killed.
  bool AllEnded(std::string* left) {
    const auto reaped = [] {
      for (;;) {
        const pid_t got = waitpid(-1, nullptr, WNOHANG);
        if (got <= 0) return got < 0 && errno == ECHILD;
      }
    };
    if (WaitFor(reaped)) return true;
    for (int round = 0; round < 100 && !reaped(); ++round) {
      for (const pid_t pid : Children()) {
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        *left += std::to_string(pid) + " " + name + "; ";
        kill(pid, SIGKILL);
      }
      usleep(10000);
    }
    return false;
  }
};

// An ffmpeg far slower than the tool: it opens its output as ffmpeg does, notes that it has
// started, and takes no frame, so that the capture stays where it is until it is ended.
fs::path SlowFfmpeg(const fs::path& folder, const fs::path& started) {
  fs::create_directories(folder);
  const fs::path program = folder / "ffmpeg";
  std::ofstream(program) << "#!/bin/sh\nPATH=/usr/bin:/bin\nfor output; do :; done\n"
                         << ": > \"$output\"\necho started >> '" << started.string() << "'\n"
                         << "exec sleep 600\n";
  fs::permissions(program, fs::perms::owner_all);
  return folder;
}

std::size_t LinesIn(const fs::path& path) {
  const std::string text = capture_process::ReadFile(path);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct KilledCapture {
  std::vector<std::string> arguments;
  std::size_t encoders;  // the ffmpegs that run when it is killed; 0: it runs with its output open
};

// Long enough never to end by itself: a raw frame is 64,768 bytes, a GIF one fewer. The file-size
// limit only bounds the disk a run takes where the test could not signal it.
const KilledCapture kKilledCaptures[] = {
    {{"--frames", "0..999999999", "-o", "o.raw"}, 0},
    {{"--frames", "0..999999999", "-o", "o.gif"}, 0},
    {{"--frames", "0..29", "--jobs", "1", "-o", "o.mp4"}, 1},
    {{"--frames", "0..29", "--jobs", "3", "-o", "o.mp4"}, 3},
};
constexpr rlim_t kKilledFileSizeLimit = rlim_t{256} << 20;

class KilledCaptureTest : public FaultsTest {
 protected:
  // Starts the capture over an output that exists, kills it with signal_number once it is under
  // way, and checks that it ended as that signal ends a process, and that nothing is left: no
  // process, no file, and the output as it was.
  void KillAndCheck(const KilledCapture& capture, int signal_number, bool without_unnamed_files) {
    const std::string output = capture.arguments.back();
    const std::string how = Describe(capture.arguments) + "by signal " +
                            std::to_string(signal_number) +
                            (without_unnamed_files ? ", by temporary names" : "");
    std::ofstream(dir_ / output) << "before";
    const fs::path started = aside_ / "started";
    fs::remove(started);
    Launch launch{capture.arguments};
    launch.variables = {{"PATH", SlowFfmpeg(aside_ / "programs", started).string()}};
    launch.file_size_limit = kKilledFileSizeLimit;
    launch.without_unnamed_files = without_unnamed_files;

    Orphans orphans;
    const pid_t pid = Start(launch);
    ASSERT_GT(pid, 0);
    const bool under_way = WaitFor([&] {
      return capture.encoders > 0 ? LinesIn(started) == capture.encoders : HoldsFileIn(pid, dir_);
    });
    EXPECT_TRUE(under_way) << how;
    if (without_unnamed_files) {
      const std::vector<std::string> files = Files();
      EXPECT_TRUE(std::any_of(
          files.begin(), files.end(),
          [](const std::string& name) { return name.find(".partial-") != std::string::npos; }))
          << how << ": the run makes its files by name";
    }
    kill(pid, signal_number);
    Finish();
    EXPECT_EQ(signal_, signal_number) << how << ": " << stderr_;
    std::string left;
    EXPECT_TRUE(orphans.AllEnded(&left)) << how << ": left running: " << left;
    EXPECT_EQ(Files(), std::vector<std::string>{output}) << how;
    EXPECT_EQ(Read(output), "before") << how;
    for (const std::string& name : Files()) Remove(name);
  }
};

// What a user, a task manager or a service manager does to end a capture: a signal to the tool's
// process alone, SIGKILL among them, which the tool cannot catch. The processes it started end
// with it, and the files it was writing go with them.
TEST_F(KilledCaptureTest, LeavesNoProcessNorFile) {
  for (const KilledCapture& capture : kKilledCaptures) {
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGKILL}) {
      KillAndCheck(capture, signal_number, false);
    }
  }
}

// Where the file system cannot make unnamed files (FAT, NFS), the files have temporary names until
// complete, and the signals that can be caught remove them before the tool ends.
TEST_F(KilledCaptureTest, ByACatchableSignalLeavesNoTemporaryName) {
  if (!capture_process::CanRefuseUnnamedFiles()) GTEST_SKIP() << "no seccomp filter here";
  for (const KilledCapture& capture : kKilledCaptures) {
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
      KillAndCheck(capture, signal_number, true);
    }
  }
}

}  // namespace
