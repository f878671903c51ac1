/*
 * Encodes a picture through libpng while holding a single row of it. WritePngPicture owns the
 * libpng structs, the row buffer and a PngFault, which the callbacks get back as both error
 * pointer and I/O pointer. An error that libpng raises during encoding goes through OnPngError,
 * which jumps back into EncodeRows; that returns false, and WritePngPicture frees the structs and
 * passes on the fault's message.
 */
#include "picture/png_image.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

struct PngFault {
  // Stands as the reason if the structs cannot be created; cleared before encoding, so that a
  // later error can leave its own.
  std::string message = "out of memory";
  std::FILE* out = nullptr;
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* fault = static_cast<PngFault*>(png_get_error_ptr(png));
  // During encoding, a message already present is the system's reason from a failed write or
  // flush, which the general "cannot write" must not replace.
  if (fault->message.empty()) fault->message = message;
  png_longjmp(png, 1);
}

// Drops warnings; with a null handler libpng would print them to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// libpng's own writer says only "Write Error"; this one keeps the system's reason, a full disk or
// a file too large.
void WriteToFile(png_structp png, png_bytep bytes, png_size_t count) {
  auto* fault = static_cast<PngFault*>(png_get_io_ptr(png));
  if (std::fwrite(bytes, 1, count, fault->out) != count) {
    fault->message = std::strerror(errno);
    png_error(png, "cannot write");
  }
}

void FlushFile(png_structp png) {
  auto* fault = static_cast<PngFault*>(png_get_io_ptr(png));
  if (std::fflush(fault->out) != 0) {
    fault->message = std::strerror(errno);
    png_error(png, "cannot write");
  }
}

// libpng leaves this function by longjmp on an error, so it holds nothing that needs destroying;
// the caller owns the row buffer.
bool EncodeRows(png_structp png, png_infop info, const PngPicture& picture, png_bytep row) {
  // Set before the first call here that can raise an error: png_longjmp comes back to this point
  // with 1, and may do so only while this function is still running.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, png_get_error_ptr(png), WriteToFile, FlushFile);
  const bool indexed = picture.colour_map != nullptr;
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width),
               static_cast<png_uint_32>(picture.height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    const std::uint8_t* colour_map = picture.colour_map;
    png_color colours[256];
    for (int i = 0; i < 256; ++i) {
      colours[i] = {colour_map[3 * i], colour_map[3 * i + 1], colour_map[3 * i + 2]};
    }
    png_set_PLTE(png, info, colours, 256);
  }
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    picture.fill_row(y, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePngPicture(const PngPicture& picture, std::FILE* out, std::string* error) {
  PngFault fault;
  fault.out = out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &fault, OnPngError, OnPngWarning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  bool written = false;
  if (info != nullptr) {
    // Three bytes a pixel are enough for either form; an indexed picture 320 wide uses the first
    // 320 of its 960.
    std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 3);
    fault.message.clear();
    written = EncodeRows(png, info, picture, row.data());
  }
  png_destroy_write_struct(&png, &info);
  if (!written) *error = fault.message;
  return written;
}
