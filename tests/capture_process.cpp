#include "tests/capture_process.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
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

#if ZORVA_LAUNCHES_THROUGH_EMULATOR
// The programs run through a user-mode emulator, whose own system calls, of the machine's
// architecture, are what the kernel filters: such launches are not run.
constexpr std::uint32_t kAuditArch = 0;
#elif defined(__x86_64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t kAuditArch = 0;  // not known here: such launches are not run
#endif

// A seccomp filter under which openat with O_TMPFILE fails with EOPNOTSUPP, as it does on a file
// system without such files; every other call is let through. The flags are openat's third
// argument, whose low 32 bits come first on these little-endian machines.
constexpr std::uint32_t kTmpfileFlag = O_TMPFILE & ~O_DIRECTORY;
const sock_filter kNoUnnamedFiles[] = {
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 0, 4),
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 2),
    BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
    BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTmpfileFlag, 1, 0),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EOPNOTSUPP & SECCOMP_RET_DATA)),
};

// The child's side of a launch: only calls that are safe between fork and exec.
[[noreturn]] void StartChild(const char* folder, const int (&targets)[3], rlim_t file_size_limit,
                             bool without_unnamed_files, const char* program, char* const* argv,
                             char* const* envp) {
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
  // A tool that dumps core would leave the core among its files.
  const rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (without_unnamed_files) {
    const sock_fprog filter = {static_cast<unsigned short>(std::size(kNoUnnamedFiles)),
                               const_cast<sock_filter*>(kNoUnnamedFiles)};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
      _exit(126);
    }
  }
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
  constexpr const char* kNames[] = {"a file",        "closed", "/dev/full",
                                    "a broken pipe", "a pipe", "a terminal"};
  return kNames[static_cast<int>(stream)];
}

bool CanRefuseUnnamedFiles() {
  return kAuditArch != 0;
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
  // A test that stopped half-way leaves no tool running.
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  if (output_pipe_ >= 0) close(output_pipe_);
  if (terminal_ >= 0) close(terminal_);
  if (!aside_.empty()) fs::remove_all(aside_);
}

int CaptureProcessTest::Capture(const Launch& launch) {
  return Start(launch) > 0 ? Finish() : -1;
}

pid_t CaptureProcessTest::Start(const Launch& launch) {
  launch_ = launch;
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
      case Stream::kPipe: {
        EXPECT_EQ(fd, 1) << "only standard output is read as a pipe";
        int ends[2];
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        output_pipe_ = ends[0];
        targets[fd] = ends[1];
        break;
      }
      case Stream::kTerminal:
        if (terminal_ < 0) {
          terminal_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
          EXPECT_GE(terminal_, 0);
          EXPECT_EQ(grantpt(terminal_), 0);
          EXPECT_EQ(unlockpt(terminal_), 0);
        }
        targets[fd] = open(ptsname(terminal_), O_RDWR | O_NOCTTY);
        break;
    }
  }
  child_ = fork();
  if (child_ == 0) {
    StartChild(dir_.c_str(), targets, launch.file_size_limit, launch.without_unnamed_files,
               launch.program.c_str(), argv.data(), envp.data());
  }
  for (int target : targets) {
    if (target >= 0 && target != broken[1]) close(target);
  }
  close(broken[1]);
  EXPECT_GT(child_, 0);
  return child_;
}

int CaptureProcessTest::Finish() {
  stdout_.clear();
  if (output_pipe_ >= 0) {
    char buffer[1 << 16];
    for (ssize_t got; (got = read(output_pipe_, buffer, sizeof buffer)) != 0;) {
      if (got > 0) stdout_.append(buffer, static_cast<std::size_t>(got));
      if (got < 0 && errno != EINTR) break;
    }
    close(output_pipe_);
    output_pipe_ = -1;
  }
  int status = 0;
  EXPECT_EQ(waitpid(child_, &status, 0), child_);
  child_ = 0;
  if (terminal_ >= 0) {
    close(terminal_);
    terminal_ = -1;
  }
  signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  const fs::path output_path = aside_ / "stdout", error_path = aside_ / "stderr";
  if (launch_.output == Stream::kFile) stdout_ = ReadFile(output_path);
  stderr_ = launch_.error == Stream::kFile ? ReadFile(error_path) : "";
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> CaptureProcessTest::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    names.push_back(entry.path().lexically_relative(dir_).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace capture_process
