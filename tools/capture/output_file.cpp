#include "tools/capture/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/native/quoted.h"

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool OutputFile::Open(const std::string& path, std::string* error) {
  path_ = path;
  std::vector<char> name(path.begin(), path.end());
  const char kSuffix[] = ".partial-XXXXXX";
  name.insert(name.end(), kSuffix, kSuffix + sizeof kSuffix);
  // Programs that the tool starts have no business with the file.
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = "cannot write " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  temporary_ = name.data();
  // mkostemp makes the file private; give it the mode any new file would have.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    *error = "cannot write " + Quoted(path) + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  return true;
}

const std::string& OutputFile::HandOver() {
  std::fclose(stream_);
  stream_ = nullptr;
  return temporary_;
}

bool OutputFile::Commit(std::string* error) {
  if (stream_ != nullptr) {
    const bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!written || !closed) {
      *error = "cannot write " + Quoted(path_) + ": " + std::strerror(errno);
      return false;
    }
  }
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    *error = "cannot write " + Quoted(path_) + ": " + std::strerror(errno);
    return false;
  }
  temporary_.clear();
  return true;
}
