#include "hosts/web/web_pc.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/program.h"
#include "hosts/web/canvas_pixels.h"
#include "hosts/web/key_events.h"
#include "picture/colour_map.h"
#include "picture/icon_picture.h"
#include "platform/pc.h"

namespace {

// The page's side of the host, in page.js.
EM_JS(void, PageAttach,
      (const std::uint8_t* canvas_pixels, const std::uint8_t* shown_frame, const void* shown_dac,
       const std::uint8_t* frame, const void* dac),
      { Module.page.attach(HEAPU8, canvas_pixels, shown_frame, shown_dac, frame, dac); });
EM_JS(void, PageShowFrame, (), { Module.page.showFrame(); });
EM_JS(void, PageShowText, (const char* text, int length),
      { Module.page.showText(HEAPU8.slice(text, text + length)); });
EM_JS(int, PageAtPoll, (std::uint32_t poll), { return Module.page.atPoll(poll) ? 1 : 0; });
EM_ASYNC_JS(void, PageWaitForResume, (), { await Module.page.waitForResume(); });
EM_JS(int, PageTakeKeyEvent, (), { return Module.page.takeKeyEvent(); });
EM_JS(void, PageStandardOutput, (int c), { Module.page.standardOutput(c); });
EM_JS(void, PageKeyboardPaused, (int paused), { Module.page.keyboardPaused(Boolean(paused)); });
EM_JS(void, PageFrameWork, (double milliseconds), { Module.page.frameWork(milliseconds); });
EM_JS(void, PageSetIcon, (const std::uint8_t* rgb, int side),
      { Module.page.setIcon(HEAPU8.slice(rgb, rgb + 3 * side * side), side); });

// How often a paused run looks for the key that ends the pause.
constexpr unsigned kPausedWaitMs = 10;

// The frame last shown and the DAC as they were then, which the page draws and saves while the
// program goes on to the next frame; and the canvas's pixels made from them, which the page's
// ImageData views in place. The page views all three in the module's memory, so that showing a
// frame copies nothing through JavaScript.
std::uint8_t g_shown_frame[kScreenWidth * kScreenHeight];
pc::emulated::Rgb g_shown_dac[256];
std::uint8_t g_canvas_pixels[pc::web::kCanvasPixelBytes];

// The page's icon, at the size browsers show a tab's icon at on a high-density screen.
constexpr int kIconSide = 64;

void SetIconFromFrame() {
  std::uint8_t colour_map[kColourMapBytes];
  ColourMapOf(pc::emulated::machine().dac, colour_map);
  const std::vector<std::uint8_t> rgb =
      DrawIcon(pc::emulated::FrameBuffer(), colour_map, kIconCrop, kIconSide);
  PageSetIcon(rgb.data(), kIconSide);
}

}  // namespace

namespace pc::web {

// Every frame goes to the page, unpaced too: the page draws the newest one when the browser
// paints.
WebPc::WebPc(double frames_per_second) : pacer_(frames_per_second, 0) {}

int WebPc::RunDemo() {
  PageAttach(g_canvas_pixels, g_shown_frame, g_shown_dac, emulated::FrameBuffer(),
             emulated::machine().dac);
  const int exit_code = emulated::Run({}, *this, [] { ZorvaMain(); });
  Show();
  return exit_code;
}

void WebPc::OnKeyboardPoll(std::uint32_t poll) {
  const double now_ms = emscripten_get_now();
  if (poll > 0) PageFrameWork(now_ms - woke_at_ms_);
  const double now = now_ms / 1000;
  const emulated::PollPlan plan = pacer_.Plan(now);
  // Even a wait of 0 gives the browser its turn: it paints, and queues the keys pressed. Behind
  // the schedule, a frame whose successor is due already is left out, and the program composes
  // on without that turn, up to the newest due frame.
  if (plan.present) {
    const double wait_seconds = std::max(0.0, plan.show_at - now);
    emscripten_sleep(static_cast<unsigned>(std::lround(wait_seconds * 1000)));
  }
  woke_at_ms_ = emscripten_get_now();
  // A frame the run is held at is shown all the same.
  const bool held = PageAtPoll(poll) != 0;
  if (plan.present || held) Show();
  // Once a run, from the frame the installed icon is drawn from.
  if (poll == ZORVA_ICON_FRAME && emulated::machine().video_mode == kGraphicsMode13h) {
    SetIconFromFrame();
  }
  if (held) PageWaitForResume();
  TakeKeyEvents();
  // The BIOS holds the program after a Pause until a key that types is pressed.
  if (emulated::Paused()) {
    PageKeyboardPaused(1);
    while (emulated::Paused()) {
      emscripten_sleep(kPausedWaitMs);
      TakeKeyEvents();
    }
    PageKeyboardPaused(0);
  }
}

void WebPc::TakeKeyEvents() {
  for (std::int32_t event; (event = PageTakeKeyEvent()) >= 0;) ApplyKeyEvent(event);
}

// The text screen is read from its memory when shown, so the console's characters need no copy.
void WebPc::OnConsoleText(char) {}

void WebPc::OnStandardOutput(char c) {
  PageStandardOutput(static_cast<unsigned char>(c));
}

void WebPc::Show() {
  if (emulated::machine().video_mode == kGraphicsMode13h) {
    std::memcpy(g_shown_frame, emulated::FrameBuffer(), sizeof g_shown_frame);
    std::memcpy(g_shown_dac, emulated::machine().dac, sizeof g_shown_dac);
    PageShowFrame();
    return;
  }
  // The text screen's rows down to the last one written, one line each.
  char text[emulated::kTextRows * (emulated::kTextColumns + 1)];
  int length = 0;
  int shown = 0;
  for (int row = 0; row < emulated::kTextRows; ++row) {
    char line[emulated::kTextColumns + 1];
    emulated::TextScreenRow(row, line);
    for (const char* c = line; *c != '\0'; ++c) text[length++] = *c;
    text[length++] = '\n';
    if (line[0] != '\0') shown = length;
  }
  PageShowText(text, shown);
}

}  // namespace pc::web

// The 2D canvas's pixels of the frame last shown, made when the page draws it at the browser's
// paint: WebGL takes the frame's bytes and the DAC as they are, and a frame never drawn needs none.
extern "C" EMSCRIPTEN_KEEPALIVE void zorva_shown_frame_to_canvas_pixels() {
  pc::web::FrameToCanvasPixels(g_shown_frame, g_shown_dac, g_canvas_pixels);
}
