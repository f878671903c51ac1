// The page's entry: page.js calls zorva_run once, asynchronously, and gets the exit code.
#include <emscripten.h>

#include "hosts/web/web_pc.h"
#include "platform/vga.h"

// The pace at which the page runs unless its address says otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE double zorva_vga_frames_per_second() {
  return kVgaFramesPerSecond;
}

extern "C" EMSCRIPTEN_KEEPALIVE int zorva_run(double frames_per_second) {
  pc::web::WebPc pc(frames_per_second);
  return pc.RunDemo();
}
