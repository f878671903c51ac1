#include "core/program.h"

#include "core/banner.h"
#include "core/compose.h"
#include "core/console.h"
#include "core/numerics.h"
#include "core/palette.h"
#include "core/wave_tables.h"
#include "draw/draw.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

void ZorvaMain() {
  NumericStartup();
  ConsoleStartup();
  StartDrawingUnit();

  BuildTables();
  LoadRomFont(FontGlyphs);  // while the display is still in text mode
  SetGraphicsMode();
  AllocBackBuffer();
  ClearSurface(Screen, 0);
  ClearSurface(BackBuffer, 0);
  RunFrames();
  FreeBackBuffer();
  SetTextMode();
  ConsoleWriteLine(kFarewellLine);
  pc::Terminate(kEndExitCode);
}

// Frames are not paced: each is composed and presented as soon as the previous poll is done.
void RunFrames() {
  std::int16_t phase = 0;
  std::int16_t scroll = 0;
  SetupPalette();
  BuildBannerBits(BannerText);
  for (;;) {
    ComposeFrame(scroll, phase);
    CopySurface(BackBuffer, Screen);
    if (pc::InByte(pc::kKeyboardDataPort) == kEscapeMakeCode) return;
    ++phase;
    ++scroll;
    if (phase == kPhasePeriod) phase = 0;
    if (scroll == kScrollPeriod) scroll = 0;
  }
}
