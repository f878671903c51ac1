#include "tests/capture_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

namespace capture_process {

namespace fs = std::filesystem;

namespace {

// Long enough for any run here even under the sanitizers; a run still going then has hung.
constexpr unsigned kHangSeconds = 120;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The test's environment without 87, with the launch's variables set over it.
std::vector<std::string> Environment(const Launch& launch) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    if (name != "87" && std::none_of(launch.variables.begin(), launch.variables.end(),
                                     [&](const auto& set) { return set.first == name; })) {
      environment.push_back(variable);
    }
  }
  for (const auto& [name, value] : launch.variables) environment.push_back(name + "=" + value);
  return environment;
}

// The child's side of a launch: only calls that are safe between fork and exec.
[[noreturn]] void StartChild(const char* folder, const int (&targets)[3], rlim_t file_size_limit,
                             const char* program, char* const* argv, char* const* envp) {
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
  execve(program, argv, envp);
  _exit(127);
}

}  // namespace

const char* Name(Stream stream) {
  constexpr const char* kNames[] = {"a file", "closed", "/dev/full", "a broken pipe"};
  return kNames[static_cast<int>(stream)];
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Describe(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) text += "[" + argument + "] ";
  return text;
}

bool IsOneLine(const std::string& text) {
  if (text.empty() || text.back() != '\n') return false;
  return std::none_of(text.begin(), text.end() - 1, [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

void CaptureProcessTest::SetUp() {
  char folder[] = "/tmp/zorva-capture-process-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  aside_ = folder;
  dir_ = aside_ / "run";
  ASSERT_TRUE(fs::create_directory(dir_));
}

void CaptureProcessTest::TearDown() {
  if (!aside_.empty()) fs::remove_all(aside_);
}

int CaptureProcessTest::Capture(const Launch& launch) {
  std::vector<std::string> arguments = {fs::path(launch.program).filename().string()};
  arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<std::string> environment = Environment(launch);
  const std::vector<char*> argv = Pointers(arguments);
  const std::vector<char*> envp = Pointers(environment);

  const fs::path output_path = aside_ / "stdout", error_path = aside_ / "stderr";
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
  if (child == 0) {
    StartChild(dir_.c_str(), targets, launch.file_size_limit, launch.program.c_str(), argv.data(),
               envp.data());
  }
  for (int target : targets) {
    if (target >= 0 && target != broken[1]) close(target);
  }
  close(broken[1]);

  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  stdout_ = launch.output == Stream::kFile ? ReadFile(output_path) : "";
  stderr_ = launch.error == Stream::kFile ? ReadFile(error_path) : "";
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> CaptureProcessTest::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    names.push_back(fs::relative(entry.path(), dir_).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace capture_process
