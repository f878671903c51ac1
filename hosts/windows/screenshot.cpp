/*
 * Turns a displayed frame into a PNG in the Pictures folder. The caller gets the folder from
 * PicturesFolder and passes it to SaveScreenshot, which finishes and closes a temporary file
 * before giving it its dated name. Failures come back as an empty string, with the reason in
 * *error.
 */
#include "hosts/windows/screenshot.h"

#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "picture/captured_frame.h"
#include "picture/png_image.h"

namespace pc::windows {

namespace {

// The folder's path in the code page that the C library's file functions take.
std::string Narrow(const wchar_t* wide) {
  const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // The length -1 makes the count include the terminating zero, so 1 means an empty path and 0 a
  // failed conversion.
  if (bytes <= 1) return "";
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow.data(), bytes, nullptr, nullptr);
  // Drops the converted terminator, which would otherwise cut off whatever is appended to the
  // path.
  narrow.pop_back();
  return narrow;
}

}  // namespace

std::string PicturesFolder(std::string* error) {
  wchar_t* path = nullptr;
  const HRESULT found = SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &path);
  std::string folder = SUCCEEDED(found) ? Narrow(path) : "";
  // The buffer must be freed whether or not the call succeeded; null is accepted.
  CoTaskMemFree(path);
  if (folder.empty()) *error = "the Pictures folder cannot be found";
  return folder;
}

std::string ScreenshotName(const SYSTEMTIME& t) {
  char name[64];
  std::snprintf(name, sizeof name, "zorva-%04u%02u%02u-%02u%02u%02u-%03u.png", t.wYear, t.wMonth,
                t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  return name;
}

std::string SaveScreenshot(const std::string& folder, const std::uint8_t* pixels,
                           const emulated::Rgb* palette, bool monitor_shape,
                           const SYSTEMTIME& local_time, std::string* error) {
  const std::string temporary =
      folder + "\\.zorva-screenshot-" + std::to_string(GetCurrentProcessId());
  // The "x" mode fails if the file exists, and the process id keeps two running instances apart.
  std::FILE* file = std::fopen(temporary.c_str(), "wbx");
  if (file == nullptr) {
    *error = "cannot write in " + folder + ": " + std::strerror(errno);
    return "";
  }
  const CapturedFrame frame{0, pixels, palette};
  const PictureScale scale = monitor_shape ? kAspectScale : PictureScale{};
  const bool written = WritePng(frame, scale, file, error);
  if (std::fclose(file) != 0 && written) *error = std::strerror(errno);
  if (!written) {
    DeleteFileA(temporary.c_str());
    return "";
  }
  const std::string name = ScreenshotName(local_time);
  const std::string stem = name.substr(0, name.size() - 4);  // without ".png"
  for (int count = 1; count < 1000; ++count) {
    // The first try is the plain name; count 2 gives "-2" before ".png", and so on up to "-999".
    const std::string numbered = count == 1 ? name : stem + "-" + std::to_string(count) + ".png";
    // Without MOVEFILE_REPLACE_EXISTING the rename fails rather than replace a file.
    if (MoveFileExA(temporary.c_str(), (folder + "\\" + numbered).c_str(), 0) != 0) {
      return numbered;
    }
    const DWORD failure = GetLastError();
    // Only a taken name is worth another number.
    if (failure != ERROR_ALREADY_EXISTS && failure != ERROR_FILE_EXISTS) break;
  }
  DeleteFileA(temporary.c_str());
  *error = "cannot name the picture in " + folder;
  return "";
}

}  // namespace pc::windows
