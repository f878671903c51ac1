#include "hosts/sdl/screenshot.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

#include "picture/captured_frame.h"
#include "picture/picture_scale.h"
#include "picture/png_image.h"

namespace pc::sdl {

namespace {

// Names tried after the first one, as NAME-2.png and so on, before giving up.
constexpr int kMostNamesTried = 1000;

bool IsFolder(const std::string& path) {
  struct stat status;
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool IsAbsolute(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

// HOME where it is an absolute path, else the home folder that the password database gives the
// user; "" where neither is a folder.
std::string HomeFolder() {
  const std::string home = Variable("HOME");
  if (IsAbsolute(home)) return IsFolder(home) ? home : "";
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      !IsAbsolute(found->pw_dir) || !IsFolder(found->pw_dir)) {
    return "";
  }
  return found->pw_dir;
}

// The pictures folder as xdg-user-dirs lists it: XDG_PICTURES_DIR="$HOME/Pictures", a quoted
// path, absolute or from the home folder.
std::string ListedPicturesFolder(const std::string& home) {
  const std::string config = Variable("XDG_CONFIG_HOME");
  if (!IsAbsolute(config) && home.empty()) return "";
  std::ifstream list((IsAbsolute(config) ? config : home + "/.config") + "/user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(list, line);) {
    if (line.rfind(key, 0) != 0 || line.size() <= key.size() || line.back() != '"') continue;
    std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
    if (folder.rfind("$HOME/", 0) == 0 || folder == "$HOME") {
      if (home.empty()) return "";
      folder = home + folder.substr(5);
    }
    return folder;
  }
  return "";
}

// How the complete temporary file gets its name, from the best that the folder's file system
// allows down.
enum class Naming {
  kLink,     // a second name, link(2): atomic, and never over another file
  kRename,   // renameat2 with RENAME_NOREPLACE, where there are no hard links (FAT, exFAT)
  kCopy,     // a copy into a new file made with O_EXCL, where neither is there (some FUSE ones)
  kRenamed,  // done by renaming: the temporary name is gone
};

// Whether the errno of a link or a rename says that the file system cannot do it at all.
bool Unsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
         error == EINVAL;
}

// Copies the file temporary into a new file path; false, with errno set and nothing left at path,
// where it cannot.
bool CopyIntoNewFile(const std::string& temporary, const std::string& path) {
  const int target = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (target < 0) return false;
  const int source = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  bool copied = source >= 0;
  char buffer[65536];
  while (copied) {
    const ssize_t got = read(source, buffer, sizeof buffer);
    if (got <= 0) {
      copied = got == 0;
      break;
    }
    for (ssize_t put = 0; copied && put < got;) {
      const ssize_t wrote = write(target, buffer + put, static_cast<std::size_t>(got - put));
      copied = wrote > 0;
      put += wrote;
    }
  }
  const int saved = errno;
  if (source >= 0) close(source);
  if (close(target) != 0 && copied) copied = false;
  if (!copied) {
    unlink(path.c_str());
    errno = saved;
  }
  return copied;
}

// Gives the complete file temporary the name path, never over a file there, by *naming or the
// next way where the file system has not that one; false with errno set (EEXIST where the name is
// taken).
bool GiveName(const std::string& temporary, const std::string& path, Naming* naming) {
  if (*naming == Naming::kLink) {
    if (link(temporary.c_str(), path.c_str()) == 0) return true;
    if (!Unsupported(errno)) return false;
    *naming = Naming::kRename;
  }
  if (*naming == Naming::kRename) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
      *naming = Naming::kRenamed;
      return true;
    }
    if (!Unsupported(errno)) return false;
    *naming = Naming::kCopy;
  }
  return CopyIntoNewFile(temporary, path);
}

std::string Failure(const std::string& path, std::string* error) {
  *error = path + ": " + std::strerror(errno);
  return "";
}

}  // namespace

ScreenshotFolder PicturesFolder() {
  const std::string home = HomeFolder();
  const struct {
    std::string path;
    std::string named;  // how the path was named, for the line
  } kChoices[] = {
      {Variable("XDG_PICTURES_DIR"), "XDG_PICTURES_DIR=" + Variable("XDG_PICTURES_DIR")},
      {ListedPicturesFolder(home), "the pictures folder of user-dirs.dirs"}};
  std::string why_not;  // why the first pictures folder named is not used
  for (const auto& choice : kChoices) {
    if (choice.path.empty()) continue;
    if (IsAbsolute(choice.path) && IsFolder(choice.path))
      return {choice.path, "the pictures folder"};
    if (why_not.empty()) {
      why_not = IsAbsolute(choice.path) ? choice.path + " is not a folder"
                                        : choice.named + " is not an absolute path";
    }
  }
  if (home.empty()) {
    return {"", "there is no pictures folder" + (why_not.empty() ? "" : " (" + why_not + ")") +
                    " and no home folder (HOME is " +
                    (std::getenv("HOME") == nullptr ? "unset" : "not an absolute path") + ")"};
  }
  return {home, "the home folder" + (why_not.empty() ? "" : ", since " + why_not)};
}

std::string ScreenshotName(long long unix_milliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(unix_milliseconds / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char name[64];
  std::snprintf(name, sizeof name, "zorva-%s-%03lld.png", stamp, unix_milliseconds % 1000);
  return name;
}

std::string SaveScreenshot(const std::string& folder, const std::uint8_t* pixels,
                           const emulated::Rgb* palette, bool monitor_shape,
                           long long unix_milliseconds, std::string* error) {
  // Written under a temporary name, then linked to its own: link, unlike rename, never replaces
  // a file that has the name already.
  std::string temporary = folder + "/.zorva-screenshot-XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return Failure(temporary, error);
  // As any new file would be: readable by all unless the user's mask says otherwise.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(descriptor, 0666 & ~mask);
  std::FILE* file = fdopen(descriptor, "wb");
  const CapturedFrame frame = {0, pixels, palette};
  bool written = false;
  if (file == nullptr) {
    Failure(temporary, error);
    close(descriptor);
  } else {
    written = WritePng(frame, monitor_shape ? kAspectScale : PictureScale{}, file, error);
    if (std::fclose(file) != 0 && written) {
      Failure(temporary, error);
      written = false;
    }
  }
  if (!written) {
    unlink(temporary.c_str());
    return "";
  }
  const std::string name = ScreenshotName(unix_milliseconds);
  const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
  std::string path;
  Naming naming = Naming::kLink;
  for (int n = 1; n <= kMostNamesTried; ++n) {
    path = n == 1 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png";
    if (GiveName(temporary, path, &naming)) break;
    if (errno != EEXIST || n == kMostNamesTried) {
      Failure(path, error);
      if (naming != Naming::kRenamed) unlink(temporary.c_str());
      return "";
    }
  }
  if (naming != Naming::kRenamed) unlink(temporary.c_str());
  return path;
}

}  // namespace pc::sdl
