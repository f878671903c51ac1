// zorva-icon: draws the program's icon at one size from a frame that zorva-capture wrote, for the
// build to install at the sizes desktops look for.
#include <algorithm>
#include <cstdio>
#include <string>

#include "hosts/native/command_line.h"
#include "hosts/native/quoted.h"
#include "picture/colour_map.h"
#include "picture/icon_picture.h"
#include "picture/png_image.h"
#include "platform/emulated/machine.h"
#include "platform/vga.h"

namespace {

using command_line::kUsageExitCode;
constexpr int kFailureExitCode = 1;
constexpr int kMaxSize = 1024;

enum class IconOption { kHelp, kVersion };

constexpr command_line::Option kOptions[] = {
    {static_cast<int>(IconOption::kHelp), "--help", nullptr, nullptr, command_line::Use::kAlone,
     command_line::kHelpDoes},
    {static_cast<int>(IconOption::kVersion), "--version", nullptr, nullptr,
     command_line::Use::kAlone, command_line::kVersionDoes},
};

constexpr command_line::Program kIcon = {
    "zorva-icon",
    "Draws zorva's icon, SIZE x SIZE pixels from 1 to 1024, from the first frame of FRAME.raw "
    "(as zorva-capture writes it), and writes it to OUT.png as an RGB picture.",
    kOptions,
    {},
    nullptr,
    "FRAME.raw SIZE OUT.png",
};

// Hands exit_code back so that main can report and return in one statement.
int Fail(const std::string& problem, int exit_code) {
  std::fprintf(stderr, "zorva-icon: %s; usage: %s\n", problem.c_str(),
               command_line::Synopsis(kIcon).c_str());
  return exit_code;
}

// Takes the pixels and then the palette, and ignores whatever follows the first frame. Each fread
// asks for one whole block, so a file that is too short fails; colour_map is filled only on
// success.
bool ReadFrame(const char* path, std::uint8_t* pixels, std::uint8_t* colour_map) {
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) return false;
  // The file's bytes land directly in this array, so Rgb must keep the layout of the file's
  // palette entries.
  pc::emulated::Rgb palette[256];
  const bool read = std::fread(pixels, kScreenPixels, 1, in) == 1 &&
                    std::fread(palette, sizeof palette, 1, in) == 1;
  std::fclose(in);
  if (read) ColourMapOf(palette, colour_map);
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  // A single argument can only be an option, so a lone FRAME.raw is reported as an unknown option.
  if (argc == 2) {
    const command_line::Option* option = command_line::FindOption(kIcon, argv[1]);
    if (option == nullptr) return Fail("unknown option " + Quoted(argv[1]), kUsageExitCode);
    // kOptions has just two entries, so what is not help is the version.
    const bool help = static_cast<IconOption>(option->id) == IconOption::kHelp;
    return command_line::PrintAnswer(
        kIcon, help ? command_line::HelpText(kIcon) : command_line::VersionText(kIcon),
        kFailureExitCode);
  }
  if (argc != 4) return Fail("three operands are needed", kUsageExitCode);
  const std::string size_text = argv[2];
  // Checking for one to four digits first means std::stoi cannot throw. Other text, such as "-5"
  // or "12345", becomes 0 and fails the range test below, as does "2000"; "0064" passes as 64.
  const int size = size_text.find_first_not_of("0123456789") == std::string::npos &&
                           !size_text.empty() && size_text.size() <= 4
                       ? std::stoi(size_text)
                       : 0;
  if (size < 1 || size > kMaxSize) return Fail("SIZE must be from 1 to 1024", kUsageExitCode);

  // Static to keep a whole screen of pixels off the stack.
  static std::uint8_t pixels[kScreenPixels];
  std::uint8_t colour_map[kColourMapBytes];
  if (!ReadFrame(argv[1], pixels, colour_map)) {
    return Fail("cannot read a frame from " + Quoted(argv[1]), kFailureExitCode);
  }
  const std::vector<std::uint8_t> icon = DrawIcon(pixels, colour_map, kIconCrop, size);
  PngPicture picture;
  picture.width = size;
  picture.height = size;
  // The lambda holds icon and size by reference, so both must outlive WritePngPicture. Rows are
  // packed RGB: at size 48, row 2 starts at byte 2 * 48 * 3 = 288.
  picture.fill_row = [&](int y, std::uint8_t* row) {
    std::copy_n(icon.data() + static_cast<std::size_t>(y) * size * 3, size * 3, row);
  };
  std::string error;
  std::FILE* out = std::fopen(argv[3], "wb");
  const bool written = out != nullptr && WritePngPicture(picture, out, &error);
  // fclose is tested first so that the file is closed even when writing failed, and a failed close
  // counts as a failed write. The partial file is then removed, so the build cannot pick up a
  // broken icon.
  if ((out != nullptr && std::fclose(out) != 0) || !written) {
    std::remove(argv[3]);
    // error is still empty when the file could not be opened, and the message then ends at the
    // name.
    return Fail("cannot write " + Quoted(argv[3]) + (error.empty() ? "" : ": " + error),
                kFailureExitCode);
  }
  return 0;
}
