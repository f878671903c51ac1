#pragma once
// The window's screenshots: the frame on the screen as the same lossless PNG that zorva-capture
// writes for it, at 320×200 with the frame's own palette, or at the 4:3 shape of a monitor
// (1600×1200), in the user's pictures folder.
#include <string>

#include "platform/emulated/machine.h"

namespace pc::sdl {

// The folder screenshots go to, by the XDG conventions: XDG_PICTURES_DIR from the environment,
// else as the user's user-dirs.dirs names it (in XDG_CONFIG_HOME, else ~/.config), the first of
// them that is a folder; else the home folder: HOME, else the user's own in the password
// database. A path that is not absolute counts as unset, as the XDG base-directory rules have it,
// and the working folder is never used.
struct ScreenshotFolder {
  std::string path;  // "" where there is none
  // Where that is, for the line that names the shot: "the pictures folder", or "the home
  // folder" and why not the pictures folder ("XDG_PICTURES_DIR=... is not a folder"); without a
  // path, why there is none.
  std::string where;
};
ScreenshotFolder PicturesFolder();

// A file name that sorts by the time it is taken: zorva-YYYYMMDD-HHMMSS-mmm.png, local time.
std::string ScreenshotName(long long unix_milliseconds);

// Writes pixels (320×200 palette indices) through palette into a new file in folder, never over
// another: the name is ScreenshotName's for the time taken, with -2, -3, ... added where it is
// taken already. The picture is written under a temporary name first and then given its own
// without replacing anything: by a hard link, else (FAT, exFAT) by a rename that refuses to
// replace, else by a copy into a file made for it alone, removed again if the copy fails. Returns
// the file's path, or "" with *error set.
std::string SaveScreenshot(const std::string& folder, const std::uint8_t* pixels,
                           const emulated::Rgb* palette, bool monitor_shape,
                           long long unix_milliseconds, std::string* error);

}  // namespace pc::sdl
