#include "hosts/term/display_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pc::term {

namespace {

bool Is(const char* text, const char* name) {
  return text != nullptr && std::strcmp(text, name) == 0;
}

}  // namespace

Colours ColoursOfTerminal(const char* colorterm, const char* term) {
  if (Is(colorterm, "truecolor") || Is(colorterm, "24bit")) return Colours::kTrueColour;
  if (term != nullptr && std::strstr(term, "256color") != nullptr) return Colours::k256;
  return Colours::k16;
}

bool ParseColours(const char* text, Colours* out) {
  if (Is(text, "truecolour") || Is(text, "truecolor")) {
    *out = Colours::kTrueColour;
  } else if (Is(text, "256")) {
    *out = Colours::k256;
  } else if (Is(text, "16")) {
    *out = Colours::k16;
  } else {
    return false;
  }
  return true;
}

bool ParseSymbols(const char* text, Symbols* out) {
  if (Is(text, "halves")) {
    *out = Symbols::kHalves;
  } else if (Is(text, "quadrants")) {
    *out = Symbols::kQuadrants;
  } else if (Is(text, "sextants")) {
    *out = Symbols::kSextants;
  } else {
    return false;
  }
  return true;
}

DisplaySettings DisplaySettingsFromEnvironment() {
  DisplaySettings settings = {ColoursOfTerminal(std::getenv("COLORTERM"), std::getenv("TERM")),
                              Symbols::kHalves};
  const char* colours = std::getenv("ZORVA_TERM_COLOURS");
  if (colours != nullptr && !ParseColours(colours, &settings.colours)) {
    std::fprintf(stderr,
                 "zorva-term: ZORVA_TERM_COLOURS=\"%s\" is none of truecolour, 256 and 16; using "
                 "what the terminal says it has\n",
                 colours);
  }
  const char* symbols = std::getenv("ZORVA_TERM_SYMBOLS");
  if (symbols != nullptr && !ParseSymbols(symbols, &settings.symbols)) {
    std::fprintf(stderr,
                 "zorva-term: ZORVA_TERM_SYMBOLS=\"%s\" is none of halves, quadrants and "
                 "sextants; using halves\n",
                 symbols);
  }
  return settings;
}

}  // namespace pc::term
