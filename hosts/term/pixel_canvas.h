#pragma once
// The frame as one image of pixels, through chafa's sixel or kitty graphics output. It is drawn
// whole each frame: an image cannot be changed in part as cells can. The kitty image keeps one
// id and one placement, so that each frame replaces the one before in place, and does not move
// the cursor; the sixel image is drawn where the cursor is, the cursor put back after it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "hosts/term/display_settings.h"

struct ChafaCanvas;
struct ChafaCanvasConfig;
struct ChafaTermInfo;

namespace pc::term {

class PixelCanvas {
 public:
  // The image id of the kitty image, and of the query that asks whether the terminal has them.
  static constexpr int kKittyImageId = 7031;

  // pixels is kSixel or kKitty.
  explicit PixelCanvas(Pixels pixels);
  ~PixelCanvas();
  PixelCanvas(const PixelCanvas&) = delete;
  PixelCanvas& operator=(const PixelCanvas&) = delete;

  // Makes the image width × height pixels; false where chafa cannot.
  bool Resize(int width, int height);

  // Draws the 320 × 200 frame of opaque 0xAARRGGBB pixels and appends the image's bytes to out,
  // at the cursor; nothing where there is no canvas.
  void Draw(const std::uint32_t* pixels, std::vector<char>* out);

  // Writes into out (kEraseBytes of room) the bytes that take the image off the terminal and
  // returns their number: kitty only; none for sixel, whose pixels a clear of the screen takes.
  static constexpr std::size_t kEraseBytes = 48;
  std::size_t WriteErase(char* out) const;

 private:
  Pixels pixels_;
  ChafaCanvasConfig* config_ = nullptr;
  ChafaCanvas* canvas_ = nullptr;
  ChafaTermInfo* term_info_ = nullptr;
};

}  // namespace pc::term
