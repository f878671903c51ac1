#pragma once
// zorva-capture, or another native program, run as a process, with no shell between, in a fresh
// folder of its own: the fixture of the suites that test the programs from outside.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace capture_process {

// Where one of the tool's standard streams goes. A pipe is read by the test as the tool writes;
// a terminal is one that nobody reads.
enum class Stream { kFile, kClosed, kFull, kBrokenPipe, kPipe, kTerminal };

const char* Name(Stream stream);

struct Launch {
  std::vector<std::string> arguments;
  Stream input = Stream::kFile;  // a file here is /dev/null
  Stream output = Stream::kFile;
  Stream error = Stream::kFile;
  // Set over the test's own environment, which the tool gets as it is but for 87: that it sees
  // only where the launch sets it.
  std::vector<std::pair<std::string, std::string>> variables = {};
  rlim_t file_size_limit = RLIM_INFINITY;
  std::string program = ZORVA_CAPTURE_PATH;  // or another of the native programs
  // As on a file system that cannot make a file without a name (FAT, NFS): every open with
  // O_TMPFILE fails with EOPNOTSUPP, in the tool and in what it starts.
  bool without_unnamed_files = false;
};

// Whether this machine can run a launch without_unnamed_files.
bool CanRefuseUnnamedFiles();

std::string ReadFile(const std::filesystem::path& path);

// The arguments one by one, for a test's messages: "[--frames] [0] ".
std::string Describe(const std::vector<std::string>& arguments);

// One line of text: a single line end, at the end, and no other control byte.
bool IsOneLine(const std::string& text);

class CaptureProcessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the tool in dir_ as launch says and waits for its end. Returns the exit code, or -1 where
  // a signal ended it; the signal is then in signal_. What went to standard output and error, where
  // they were files, is in stdout_ and stderr_.
  int Capture(const Launch& launch);
  int Capture(const std::vector<std::string>& arguments) { return Capture(Launch{arguments}); }
  // The two halves of Capture, for a test that acts on the tool while it runs: Start gives its
  // process id, Finish waits for its end.
  pid_t Start(const Launch& launch);
  int Finish();

  // The names in dir_, and in its subfolders as folder/name, sorted.
  std::vector<std::string> Files() const;
  std::string Read(const std::string& name) const { return ReadFile(dir_ / name); }
  void Remove(const std::string& name) const { std::filesystem::remove_all(dir_ / name); }

  std::filesystem::path dir_;    // where the tool runs and writes
  std::filesystem::path aside_;  // for the test's own files, out of the tool's way
  std::string stdout_;
  std::string stderr_;
  int signal_ = 0;

 private:
  pid_t child_ = 0;
  Launch launch_;
  int output_pipe_ = -1;  // the reading end, where standard output is a pipe
  int terminal_ = -1;     // the terminal's master side, where a stream is one
};

}  // namespace capture_process
