#include "hosts/sdl/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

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

// The pictures folder as xdg-user-dirs lists it: XDG_PICTURES_DIR="$HOME/Pictures", a quoted
// path, absolute or from the home folder.
std::string ListedPicturesFolder(const std::string& home) {
  const std::string config = Variable("XDG_CONFIG_HOME");
  std::ifstream list((config.empty() ? home + "/.config" : config) + "/user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(list, line);) {
    if (line.rfind(key, 0) != 0 || line.size() <= key.size() || line.back() != '"') continue;
    std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
    if (folder.rfind("$HOME", 0) == 0) folder = home + folder.substr(5);
    return folder;
  }
  return "";
}

std::string Failure(const std::string& path, std::string* error) {
  *error = path + ": " + std::strerror(errno);
  return "";
}

}  // namespace

std::string PicturesFolder() {
  const std::string home = Variable("HOME");
  for (const std::string& folder : {Variable("XDG_PICTURES_DIR"), ListedPicturesFolder(home)}) {
    if (IsFolder(folder)) return folder;
  }
  return IsFolder(home) ? home : ".";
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
  for (int n = 1; n <= kMostNamesTried; ++n) {
    path = n == 1 ? stem + ".png" : stem + "-" + std::to_string(n) + ".png";
    if (link(temporary.c_str(), path.c_str()) == 0) break;
    if (errno != EEXIST || n == kMostNamesTried) {
      Failure(path, error);
      unlink(temporary.c_str());
      return "";
    }
  }
  unlink(temporary.c_str());
  return path;
}

}  // namespace pc::sdl
