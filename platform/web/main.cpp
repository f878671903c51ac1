// The page's entry: page.js calls zorva_run once, asynchronously, and gets the exit code.
#include <emscripten.h>

#include "platform/web/web_pc.h"

extern "C" EMSCRIPTEN_KEEPALIVE int zorva_run(double frames_per_second) {
  pc::web::WebPc pc(frames_per_second);
  return pc.RunDemo();
}
