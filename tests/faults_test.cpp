// The real program, through zorva-capture, under what a host can do to it: standard streams
// closed, full or broken, no terminal, a strange variable 87, hostile command lines and outputs
// that cannot be written. Whatever happens, the tool ends with a defined exit code, never by a
// signal, and leaves no partial file under a final name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/numerics.h"
#include "hosts/headless/headless_pc.h"
#include "platform/emulated/machine.h"
#include "platform/pc.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Long enough for any run here even under the sanitizers; a run still going then has hung.
constexpr unsigned kHangSeconds = 120;

// Where one of the tool's standard streams goes.
enum class Stream { kFile, kClosed, kFull, kBrokenPipe };

const char* Name(Stream stream) {
  constexpr const char* kNames[] = {"a file", "closed", "/dev/full", "a broken pipe"};
  return kNames[static_cast<int>(stream)];
}

struct Launch {
  std::vector<std::string> arguments;
  Stream input = Stream::kFile;  // a file here is /dev/null
  Stream output = Stream::kFile;
  Stream error = Stream::kFile;
  const char* variable_87 = nullptr;  // unset when nullptr
  rlim_t file_size_limit = RLIM_INFINITY;
};

struct Outcome {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string output, error;  // what went to the files, where they were files
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The child's side of a launch: only calls that are safe between fork and exec.
[[noreturn]] void StartChild(const char* folder, const int (&targets)[3], rlim_t file_size_limit,
                             char* const* argv, char* const* envp) {
  if (chdir(folder) != 0) _exit(127);
  for (int fd = 0; fd < 3; ++fd) {
    if (targets[fd] < 0) {
      close(fd);
    } else if (targets[fd] != fd) {
      dup2(targets[fd], fd);
    }
  }
  for (int fd = 3; fd < 64; ++fd) close(fd);
  const rlimit limit = {file_size_limit, file_size_limit};
  setrlimit(RLIMIT_FSIZE, &limit);
  // As a shell would start it: default signal actions and, in a session of its own, no
  // controlling terminal.
  signal(SIGPIPE, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
  setsid();
  alarm(kHangSeconds);
  execve(ZORVA_CAPTURE_PATH, argv, envp);
  _exit(127);
}

class FaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char work[] = "/tmp/zorva-faults-test-XXXXXX";
    char streams[] = "/tmp/zorva-faults-streams-XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    ASSERT_NE(mkdtemp(streams), nullptr);
    dir_ = work;
    streams_ = streams;
  }
  void TearDown() override {
    fs::remove_all(dir_);
    fs::remove_all(streams_);
  }

  // Runs the tool in the test's folder as launch says and waits for its end.
  Outcome Run(const Launch& launch) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "87=", 3) != 0) environment.emplace_back(*entry);
    }
    if (launch.variable_87 != nullptr)
      environment.push_back(std::string("87=") + launch.variable_87);
    std::vector<std::string> arguments = {"zorva-capture"};
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    const std::vector<char*> argv = Pointers(arguments);
    const std::vector<char*> envp = Pointers(environment);

    const fs::path output_path = streams_ / "stdout", error_path = streams_ / "stderr";
    int broken[2];
    EXPECT_EQ(pipe(broken), 0);
    close(broken[0]);  // nobody will ever read: every write fails with EPIPE
    const Stream streams[3] = {launch.input, launch.output, launch.error};
    int targets[3];
    for (int fd = 0; fd < 3; ++fd) {
      switch (streams[fd]) {
        case Stream::kFile:
          targets[fd] = fd == 0 ? open("/dev/null", O_RDONLY)
                                : open((fd == 1 ? output_path : error_path).c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
          break;
        case Stream::kClosed:
          targets[fd] = -1;
          break;
        case Stream::kFull:
          targets[fd] = open("/dev/full", O_WRONLY);
          break;
        case Stream::kBrokenPipe:
          targets[fd] = broken[1];
          break;
      }
    }
    const pid_t child = fork();
    if (child == 0)
      StartChild(dir_.c_str(), targets, launch.file_size_limit, argv.data(), envp.data());
    for (int target : targets) {
      if (target >= 0 && target != broken[1]) close(target);
    }
    close(broken[1]);

    Outcome outcome;
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    if (launch.output == Stream::kFile) outcome.output = ReadFile(output_path);
    if (launch.error == Stream::kFile) outcome.error = ReadFile(error_path);
    return outcome;
  }

  // The names in the test's folder, and in its subfolders as folder/name.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      names.push_back(fs::relative(entry.path(), dir_).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Read(const std::string& name) const { return ReadFile(dir_ / name); }
  void Remove(const std::string& name) const { fs::remove_all(dir_ / name); }

  fs::path dir_;
  fs::path streams_;

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
  }
};

std::string Describe(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += "[" + argument + "] ";
  return text;
}

// One line of text: a single line end, at the end, and no other control byte.
bool IsOneLine(const std::string& text) {
  if (text.empty() || text.back() != '\n') return false;
  return std::none_of(text.begin(), text.end() - 1, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Where the run-time error message is written, standard output may be anything: the message is
// lost, but the exit code is still the error's and the run still ends.
TEST_F(FaultsTest, RuntimeError203EndsWith203WhateverStandardOutputIs) {
  for (Stream output : {Stream::kFile, Stream::kClosed, Stream::kFull, Stream::kBrokenPipe}) {
    Launch launch;
    launch.arguments = {"--frames", "0", "-o", "f.raw", "--heap", "63999"};
    launch.output = output;
    const Outcome outcome = Run(launch);
    EXPECT_EQ(outcome.signal, 0) << "standard output " << Name(output);
    EXPECT_EQ(outcome.exit_code, 203) << "standard output " << Name(output);
    if (output == Stream::kFile) {
      EXPECT_EQ(outcome.output, "Runtime error 203 at 0001:0034.\r\n");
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
    const Outcome ordinary = Run({c.arguments});
    ASSERT_EQ(ordinary.exit_code, c.exit_code) << ordinary.error;
    const std::string frames = Read("f.raw");
    ASSERT_FALSE(frames.empty());
    Remove("f.raw");
    for (const Streams& fault : faults) {
      Launch launch{c.arguments, fault.input, fault.output, fault.error};
      const Outcome outcome = Run(launch);
      const std::string how = Describe(c.arguments) + "with standard input " + Name(fault.input) +
                              ", output " + Name(fault.output) + ", error " + Name(fault.error);
      EXPECT_EQ(outcome.signal, 0) << how;
      EXPECT_EQ(outcome.exit_code, c.exit_code) << how;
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
  const Outcome unset = Run({{"--frames", "245", "-o", "f.raw"}});
  ASSERT_EQ(unset.exit_code, 0) << unset.error;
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
    launch.variable_87 = value.c_str();
    const Outcome outcome = Run(launch);
    const std::string how =
        "87 of " + std::to_string(value.size()) + " bytes from '" + value.substr(0, 8) + "'";
    EXPECT_EQ(outcome.signal, 0) << how;
    EXPECT_EQ(outcome.exit_code, 0) << how << ": " << outcome.error;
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
        c.coprocessor && HasHardwareExtended() ? NumericPath::kHardware : NumericPath::kEmulation;
    EXPECT_EQ(CurrentNumericPath(), expected)
        << c.value.size() << " bytes from '" << c.value.substr(0, 8) << "'";
  }
}

// Arguments exec'd as they are, with no shell between: empty strings, line breaks, numbers past
// every limit, outputs in folders that do not exist.
TEST_F(FaultsTest, HostileArgumentsExitTwoWithOneLineAndNoFile) {
  const std::vector<std::string> cases[] = {
      {""},
      {"--frames", "4294967296", "-o", "f.raw"},
      {"--frames", "18446744073709551617", "-o", "f.raw"},
      {"--frames", "1000000000", "-o", "f.raw"},
      {"--frames", "-0", "-o", "f.raw"},
      {"--frames", "+5", "-o", "f.raw"},
      {"--frames", " 5", "-o", "f.raw"},
      {"--frames", "5 ", "-o", "f.raw"},
      {"--frames", "", "-o", "f.raw"},
      {"--frames", "0..", "-o", "f.raw"},
      {"--frames", "..5", "-o", "f.raw"},
      {"--frames", "..", "-o", "f.raw"},
      {"--frames", "0..1..2", "-o", "f.raw"},
      {"--frames", "5..4", "-o", "f.raw"},
      {"--frames", "0..4294967296", "-o", "f.raw"},
      {"--frames", "0", "-o", ""},
      {"--frames", "0", "-o", "f.raw", "--heap", ""},
      {"--frames", "0", "-o", "f.raw", "--heap", "-1"},
      {"--frames", "0", "-o", "f.raw", "--heap", "532481"},
      {"--frames", "0", "-o", "f.raw", "--heap", "4294967296"},
      {"--frames", "0", "-o", "f.raw", "--break-at", ""},
      {"--frames", "0", "-o", "f.raw", "--break-at", "-1"},
      {"--frames", "3", "-o", "f.raw", "--break-at", "99999999999"},
      {"--frames", "0", "-o", "f.raw", "--frames"},
      {"--frames\n0", "-o", "f.raw"},
      {"--frames", "0", "-o", "f.raw\n.bmp"},
      {"--frames", "0", "-o", "no\nsuch/f.raw"},
      {"--frames", "0", "-o", "missing/f.raw"},
      {"--frames", "0", "-o", "missing/f.png"},
      {"--frames", "0..3", "-o", "missing/shots"},
      {"--frames", "0..3", "-o", "missing/deeper/shots.png"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const Outcome outcome = Run({arguments});
    EXPECT_EQ(outcome.signal, 0) << Describe(arguments);
    EXPECT_EQ(outcome.exit_code, 2) << Describe(arguments);
    EXPECT_TRUE(IsOneLine(outcome.error)) << Describe(arguments) << ": " << outcome.error;
    EXPECT_EQ(outcome.error.rfind("zorva-capture: ", 0), 0u) << Describe(arguments);
    EXPECT_EQ(outcome.output, "") << Describe(arguments);
    EXPECT_EQ(Files(), std::vector<std::string>{}) << Describe(arguments);
  }
}

// A write that fails in the middle of a run ends it with exit code 2 and one line; what was half
// written is removed, and only complete files keep a final name.
TEST_F(FaultsTest, FailedWritesLeaveNoPartialFile) {
  struct Case {
    std::vector<std::string> arguments;
    rlim_t file_size_limit;
    std::vector<std::string> before, after;  // folders made first; what is left
  };
  const Case cases[] = {
      {{"--frames", "0..3", "-o", "f.raw"}, 100000, {}, {}},
      {{"--frames", "0", "-o", "f.png"}, 1000, {}, {}},
      {{"--frames", "0..2", "-o", "shots"}, 1000, {}, {"shots"}},
      {{"--frames", "0", "-o", "f.raw"}, RLIM_INFINITY, {"f.raw"}, {"f.raw"}},
      {{"--frames", "0", "-o", "f.png"}, RLIM_INFINITY, {"f.png"}, {"f.png"}},
  };
  for (const Case& c : cases) {
    for (const std::string& folder : c.before) fs::create_directory(dir_ / folder);
    Launch launch;
    launch.arguments = c.arguments;
    launch.file_size_limit = c.file_size_limit;
    const Outcome outcome = Run(launch);
    EXPECT_EQ(outcome.signal, 0) << Describe(c.arguments);
    EXPECT_EQ(outcome.exit_code, 2) << Describe(c.arguments);
    // The run had begun, so the console's text may stand before the tool's line.
    const std::string farewell = "ZORVA demoja.\n";
    const std::string message = outcome.error.rfind(farewell, 0) == 0
                                    ? outcome.error.substr(farewell.size())
                                    : outcome.error;
    EXPECT_TRUE(IsOneLine(message)) << Describe(c.arguments) << ": " << outcome.error;
    EXPECT_EQ(message.rfind("zorva-capture: cannot ", 0), 0u) << message;
    EXPECT_EQ(Files(), c.after) << Describe(c.arguments);
    for (const std::string& name : c.after) Remove(name);
  }
}

}  // namespace
