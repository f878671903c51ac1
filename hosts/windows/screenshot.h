#pragma once
// zorva.exe's screenshots: the frame on the screen as the same lossless PNG that zorva-capture
// writes for it (320×200 with the frame's palette, or 1600×1200 at a monitor's 4:3 shape), in the
// user's Pictures folder, never over another file.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/emulated/machine.h"

namespace pc::windows {

// The user's Pictures folder (SHGetKnownFolderPath), or "" with *error set.
std::string PicturesFolder(std::string* error);

// zorva-YYYYMMDD-HHMMSS-mmm.png for a local time, as the Linux window names its shots.
std::string ScreenshotName(const SYSTEMTIME& local_time);

// Writes the frame into a new file in folder: the picture is written under a temporary name and
// then renamed to ScreenshotName's, with -2, -3, ... added where that is taken; the rename never
// replaces a file. Returns the file's name, or "" with *error set.
std::string SaveScreenshot(const std::string& folder, const std::uint8_t* pixels,
                           const emulated::Rgb* palette, bool monitor_shape,
                           const SYSTEMTIME& local_time, std::string* error);

}  // namespace pc::windows
