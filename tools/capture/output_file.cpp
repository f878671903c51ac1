#include "tools/capture/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/native/quoted.h"
#include "tools/capture/ending_signals.h"

namespace {

constexpr char kTemporaryMark[] = ".partial-";
constexpr std::size_t kRandomLetters = 6;

std::string ProcPath(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// path's folder and name, the name cut, at a whole UTF-8 character, so that with the mark and
// the letters it stays within what the folder allows (255 bytes in most file systems).
std::string TemporaryStem(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  const long longest = pathconf(FolderOf(path).c_str(), _PC_NAME_MAX);
  const std::size_t added = sizeof kTemporaryMark - 1 + kRandomLetters;
  const std::size_t allowed = longest > 0 ? static_cast<std::size_t>(longest) : NAME_MAX;
  const std::size_t room = allowed > added ? allowed - added : 1;
  std::size_t end = path.size();
  if (end - start > room) {
    end = start + room;
    while (end > start && (static_cast<unsigned char>(path[end]) & 0xC0) == 0x80) --end;
  }
  return path.substr(0, end) + kTemporaryMark;
}

std::string RandomLetters() {
  constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static unsigned counter = 0;
  unsigned char bytes[kRandomLetters] = {};
  // Without the kernel's random bytes, the process and a count still differ from try to try.
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    const unsigned seed = static_cast<unsigned>(getpid()) * 977 + ++counter;
    for (std::size_t i = 0; i < kRandomLetters; ++i) {
      bytes[i] = static_cast<unsigned char>(seed >> (5 * i));
    }
  }
  std::string letters;
  for (unsigned char byte : bytes) letters += kLetters[byte % (sizeof kLetters - 1)];
  return letters;
}

// The mode any new file gets: readable and writable by all unless the user's mask says otherwise.
void GiveNewFileMode(int descriptor) {
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
}

}  // namespace

OutputFile::~OutputFile() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
  } else if (descriptor_ >= 0) {
    close(descriptor_);
  }
  if (kind_ == Kind::kTemporary && !temporary_.empty()) {
    unlink(temporary_.c_str());
    ForgetTemporary(remembered_);
  }
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  struct stat info {};
  if (path == "-") {
    kind_ = Kind::kStandardOutput;
    descriptor_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  } else if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    kind_ = Kind::kInPlace;
    descriptor_ = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } else if (!OpenUnnamed(FolderOf(path)) && !OpenTemporary(path, error)) {
    return false;
  }
  if (descriptor_ < 0) return Failed(error);
  // A closed standard output is kept open for reading only (main.cpp): writing there fails as
  // writing to a closed one would.
  if ((fcntl(descriptor_, F_GETFL) & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    return Failed(error);
  }
  have_procfs_ = access(ProcPath(descriptor_).c_str(), F_OK) == 0;
  stream_ = fdopen(descriptor_, "wb");
  if (stream_ == nullptr) return Failed(error);
  return true;
}

bool OutputFile::OpenUnnamed(const std::string& folder) {
  // Private until complete: Commit gives it the mode of a new file.
  descriptor_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (descriptor_ < 0) return false;
  // Only /proc links such a file without privileges.
  if (access(ProcPath(descriptor_).c_str(), F_OK) != 0) {
    close(descriptor_);
    descriptor_ = -1;
    return false;
  }
  kind_ = Kind::kUnnamed;
  return true;
}

bool OutputFile::OpenTemporary(const std::string& path, std::string* error) {
  std::string name = TemporaryStem(path) + std::string(kRandomLetters, 'X');
  // A signal between the two would leave the name behind.
  const EndingSignalsHeld held;
  descriptor_ = mkostemp(name.data(), O_CLOEXEC);
  if (descriptor_ < 0) return Failed(error);
  kind_ = Kind::kTemporary;
  temporary_ = name;
  remembered_ = RememberTemporary(name);
  return true;
}

std::string OutputFile::PathInChild(int child_descriptor) const {
  if (have_procfs_) return ProcPath(child_descriptor);
  return kind_ == Kind::kTemporary ? temporary_ : path_;
}

std::string OutputFile::Named() const {
  return kind_ == Kind::kStandardOutput ? "standard output" : Quoted(path_);
}

bool OutputFile::Failed(std::string* error) const {
  *error = "cannot write " + Named() + ": " + std::strerror(errno);
  return false;
}

bool OutputFile::Commit(std::string* error) {
  if (kind_ == Kind::kUnnamed || kind_ == Kind::kTemporary) GiveNewFileMode(descriptor_);
  // An unnamed file is linked through a descriptor of its own, after the stream has been closed
  // and has said whether everything reached the file.
  const int kept = kind_ == Kind::kUnnamed ? fcntl(descriptor_, F_DUPFD_CLOEXEC, 3) : -1;
  if (kind_ == Kind::kUnnamed && kept < 0) return Failed(error);
  bool done = CloseStream();
  if (done && kind_ == Kind::kUnnamed) done = LinkUnnamed(kept);
  if (done && kind_ == Kind::kTemporary) {
    done = std::rename(temporary_.c_str(), path_.c_str()) == 0;
  }
  const int problem = errno;
  if (kept >= 0) close(kept);
  errno = problem;
  if (!done) return Failed(error);
  if (kind_ == Kind::kTemporary) {
    ForgetTemporary(remembered_);
    temporary_.clear();
  }
  return true;
}

bool OutputFile::CloseStream() {
  const bool flushed = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  const int problem = errno;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  descriptor_ = -1;
  if (!flushed) errno = problem;
  return flushed && closed;
}

bool OutputFile::LinkUnnamed(int descriptor) {
  const std::string file = ProcPath(descriptor);
  // Named at once or not at all, whatever signal comes.
  const EndingSignalsHeld held;
  if (linkat(AT_FDCWD, file.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != EEXIST) return false;
  // A link never replaces a file: the file is linked beside it and renamed over it. Only a SIGKILL
  // between the two would leave that name.
  const std::string stem = TemporaryStem(path_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string beside = stem + RandomLetters();
    if (linkat(AT_FDCWD, file.c_str(), AT_FDCWD, beside.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (std::rename(beside.c_str(), path_.c_str()) == 0) return true;
    const int problem = errno;
    unlink(beside.c_str());
    errno = problem;
    return false;
  }
  return false;
}
