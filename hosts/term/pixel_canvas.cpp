#include "hosts/term/pixel_canvas.h"

#include <chafa.h>

#include <cstdio>
#include <cstring>

#include "hosts/term/chafa_frame.h"

namespace pc::term {

namespace {

// Save the cursor, and put it back after the image, which moves it.
constexpr char kSaveCursor[] =
    "\x1B"
    "7";
constexpr char kRestoreCursor[] =
    "\x1B"
    "8";

void Append(std::vector<char>* out, const char* bytes, std::size_t count) {
  out->insert(out->end(), bytes, bytes + count);
}

// chafa's kitty image starts with a command of its keys (ESC _ G keys ESC \), the pixels
// following in commands of their own. Its keys are kept but for the size in cells (c, r: the
// image is shown at its own pixels), and the id, the placement, no answers (q=2) and no cursor
// move (C=1) added; returns the bytes of the first command, or 0 where it is not one.
std::size_t AppendKittyHeader(const char* image, std::size_t count, std::vector<char>* out) {
  if (count < 3 || std::memcmp(image, "\x1B_G", 3) != 0) return 0;
  std::size_t end = 3;
  while (end + 1 < count && !(image[end] == '\x1B' && image[end + 1] == '\\')) ++end;
  if (end + 1 >= count) return 0;
  Append(out, image, 3);
  for (std::size_t key = 3; key < end;) {
    std::size_t next = key;
    while (next < end && image[next] != ',') ++next;
    const bool cells =
        next - key >= 2 && (image[key] == 'c' || image[key] == 'r') && image[key + 1] == '=';
    if (!cells) {
      Append(out, image + key, next - key);
      out->push_back(',');
    }
    key = next + 1;
  }
  char keys[48];
  const int length =
      std::snprintf(keys, sizeof keys, "i=%d,p=1,q=2,C=1\x1B\\", PixelCanvas::kKittyImageId);
  Append(out, keys, static_cast<std::size_t>(length));
  return end + 2;
}

}  // namespace

PixelCanvas::PixelCanvas(Pixels pixels) : pixels_(pixels) {
  config_ = chafa_canvas_config_new();
  chafa_canvas_config_set_pixel_mode(
      config_, pixels == Pixels::kKitty ? CHAFA_PIXEL_MODE_KITTY : CHAFA_PIXEL_MODE_SIXELS);
  // An image has the frame's own colours, whatever the cells could show: kitty images are true
  // colour, and the sixel palette is made of the frame's colours, 256 at most as are sixel's.
  // chafa's indexed modes would take its fixed palette instead.
  chafa_canvas_config_set_canvas_mode(config_, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_dither_mode(config_, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config_, FALSE);
  // A canvas of one-pixel cells is an image of exactly its size in pixels.
  chafa_canvas_config_set_cell_geometry(config_, 1, 1);
  // chafa's fallback terminal has every sequence, the sixel and kitty ones among them.
  term_info_ = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
}

PixelCanvas::~PixelCanvas() {
  if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
  chafa_canvas_config_unref(config_);
  if (term_info_ != nullptr) chafa_term_info_unref(term_info_);
}

bool PixelCanvas::Resize(int width, int height) {
  if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
  canvas_ = nullptr;
  if (width <= 0 || height <= 0 || term_info_ == nullptr) return false;
  chafa_canvas_config_set_geometry(config_, width, height);
  canvas_ = chafa_canvas_new(config_);
  return canvas_ != nullptr;
}

void PixelCanvas::Draw(const std::uint32_t* pixels, std::vector<char>* out) {
  if (canvas_ == nullptr) return;
  DrawFrameOn(canvas_, pixels);
  GString* image = chafa_canvas_print(canvas_, term_info_);
  if (image == nullptr) return;
  if (pixels_ == Pixels::kKitty) {
    const std::size_t header = AppendKittyHeader(image->str, image->len, out);
    if (header > 0) Append(out, image->str + header, image->len - header);
  } else {
    Append(out, kSaveCursor, sizeof kSaveCursor - 1);
    Append(out, image->str, image->len);
    Append(out, kRestoreCursor, sizeof kRestoreCursor - 1);
  }
  g_string_free(image, TRUE);
}

std::size_t PixelCanvas::WriteErase(char* out) const {
  if (pixels_ != Pixels::kKitty) return 0;
  // d=I: the image and its pixels, not only its placements.
  const int length =
      std::snprintf(out, kEraseBytes, "\x1B_Ga=d,d=I,i=%d,q=2\x1B\\", PixelCanvas::kKittyImageId);
  return static_cast<std::size_t>(length);
}

}  // namespace pc::term
