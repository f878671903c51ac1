#pragma once
// The window's screenshots: the frame on the screen as the same lossless PNG that zorva-capture
// writes for it, at 320×200 with the frame's own palette, or at the 4:3 shape of a monitor
// (1600×1200), in the user's pictures folder.
#include <string>

#include "platform/emulated/machine.h"

namespace pc::sdl {

// The folder screenshots go to: XDG_PICTURES_DIR from the environment or, failing that, from the
// user's user-dirs.dirs, where that folder exists; else the home folder; else the current one.
std::string PicturesFolder();

// A file name that sorts by the time it is taken: zorva-YYYYMMDD-HHMMSS-mmm.png, local time.
std::string ScreenshotName(long long unix_milliseconds);

// Writes pixels (320×200 palette indices) through palette into a new file in folder, never over
// another: the name is ScreenshotName's for the time taken, with -2, -3, ... added where it is
// taken already. Nothing is left under the name unless it is complete. Returns the file's path,
// or "" with *error set.
std::string SaveScreenshot(const std::string& folder, const std::uint8_t* pixels,
                           const emulated::Rgb* palette, bool monitor_shape,
                           long long unix_milliseconds, std::string* error);

}  // namespace pc::sdl
