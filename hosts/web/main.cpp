// The page's entry: page.js calls zorva_run once, asynchronously, and gets the exit code.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "hosts/view/view_geometry.h"
#include "hosts/web/web_pc.h"
#include "platform/emulated/frame_pacer.h"
#include "platform/emulated/machine.h"
#include "platform/vga.h"

// The pace at which the page runs unless its address says otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE double zorva_vga_frames_per_second() {
  return kVgaFramesPerSecond;
}

// The pace that length bytes of text ask for, by the rule that every host follows
// (platform/emulated/frame_pacer.h), or -1 where the text is not a pace.
extern "C" EMSCRIPTEN_KEEPALIVE double zorva_frames_per_second_from(const char* text, int length) {
  double frames_per_second = -1;
  pc::emulated::ParseFramesPerSecond({text, static_cast<std::size_t>(length)}, &frames_per_second);
  return frames_per_second;
}

extern "C" EMSCRIPTEN_KEEPALIVE double zorva_slowest_frames_per_second() {
  return pc::emulated::kSlowestFramesPerSecond;
}

// The sizes the page shows: the frame's width and height in pixels, then the text screen's columns
// and rows.
extern "C" EMSCRIPTEN_KEEPALIVE const int* zorva_screen_size() {
  static constexpr int kSize[] = {kScreenWidth, kScreenHeight, pc::emulated::kTextColumns,
                                  pc::emulated::kTextRows};
  return kSize;
}

extern "C" EMSCRIPTEN_KEEPALIVE int zorva_run(double frames_per_second) {
  pc::web::WebPc pc(frames_per_second);
  return pc.RunDemo();
}

// Where the picture goes in an area of width × height device pixels, and its whole-number
// pre-scale: x, y, width, height, then the factors across and down, as the window places it.
extern "C" EMSCRIPTEN_KEEPALIVE const int* zorva_picture_place(int width, int height) {
  static int place[6];
  const pc::view::Area area = pc::view::PictureArea({width, height});
  const pc::view::Size factors = pc::view::PrescaleFactors(area);
  const int values[] = {area.x, area.y, area.width, area.height, factors.width, factors.height};
  std::copy(std::begin(values), std::end(values), place);
  return place;
}
