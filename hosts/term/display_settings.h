#pragma once
// How the terminal shows the picture: as an image of pixels or in cells, and then its colours
// and the symbols that make up each cell. Each is the best that the terminal says it has, or
// what a variable asks for. The variables' values are names taken in any case.
namespace pc::term {

enum class Colours {
  kTrueColour,  // 24-bit colour
  k256,         // the 240 colours of the xterm cube and grey ramp (not the 16 that themes change)
  k16,          // the 16 system colours
};

enum class Symbols {
  kHalves,     // the lower half block and the space: two square pixels a cell, in any font
  kQuadrants,  // 2 × 2 blocks
  kSextants,   // 2 × 3 blocks, from Unicode 13: fonts without them show boxes
};

enum class Pixels {
  kBest,   // the best the terminal answers that it has: kitty graphics, else sixel, else cells
  kKitty,  // the kitty graphics protocol
  kSixel,  // sixel graphics
  kCells,  // symbols in cells
};

struct DisplaySettings {
  Colours colours;
  Symbols symbols;
  Pixels pixels;
};

// What the terminal's answers give where asked is kBest, else asked: never kBest.
Pixels ChoosePixels(Pixels asked, bool kitty_graphics_answered, bool sixel_listed);

// The pixels to use unless ZORVA_TERM_PIXELS says otherwise: cells inside a terminal
// multiplexer (tmux sets TMUX, GNU screen STY, and both name themselves in TERM), whose answers
// tell of the multiplexer and nothing of the terminal outside it, which may show no image at
// all; cells on a terminal that TERM names as one without images (linux, the Linux console, and
// the like); elsewhere kBest. Any of the three may be null.
Pixels DefaultPixels(const char* tmux, const char* sty, const char* term);

// The colours that COLORTERM and TERM promise: truecolor or 24bit in COLORTERM, then 256color in
// TERM; 16 otherwise. Either may be null.
Colours ColoursOfTerminal(const char* colorterm, const char* term);

// ZORVA_TERM_COLOURS (truecolour, 256 or 16) and ZORVA_TERM_SYMBOLS (halves, quadrants or
// sextants), in any case; false, leaving *out alone, for any other value.
bool ParseColours(const char* text, Colours* out);
bool ParseSymbols(const char* text, Symbols* out);
// ZORVA_TERM_PIXELS: kitty, sixel or cells.
bool ParsePixels(const char* text, Pixels* out);
// ZORVA_TERM_STATS: 1 for the line of figures at the end, 0 for none.
bool ParseFigures(const char* text, bool* out);

// The settings from the environment; a value that names none is said in one line on standard
// error, and the default is used.
DisplaySettings DisplaySettingsFromEnvironment();

// Whether ZORVA_TERM_STATS asks for the line of figures at the end; a value that is neither 1 nor
// 0 is said in one line on standard error, and none is written.
bool FiguresSettingFromEnvironment();

}  // namespace pc::term
