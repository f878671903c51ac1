/*
 * Works out from environment variables how the picture is to be shown. Defaults come first, from
 * what COLORTERM, TERM, TMUX and STY say; then ReadVariable lets each ZORVA_TERM_ variable replace
 * one setting, or warns and leaves it. Each parser is a table of names handed to Find, so a new
 * spelling needs only a new row. No name in the tables gives kBest: it can only come from
 * DefaultPixels, and stands until ChoosePixels is given the terminal's answers.
 */
#include "hosts/term/display_settings.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/native/quoted.h"

namespace pc::term {

namespace {

bool Is(const char* text, const char* name) {
  return text != nullptr && std::strcmp(text, name) == 0;
}

// Whether text is name in any case, letter by letter in ASCII whatever the locale.
bool IsInAnyCase(const char* text, const char* name) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  // A null text matches no name, so the parsers may be given one.
  if (text == nullptr) return false;
  for (; *text != '\0' && *name != '\0'; ++text, ++name) {
    if (lower(*text) != lower(*name)) return false;
  }
  // The loop stops at the end of the shorter string, so the two are equal only if both have ended:
  // "256" against "256color" compares the terminator with 'c' and fails.
  return *text == *name;
}

template <typename Value>
struct Named {
  const char* name;
  Value value;
};

// Taking the table by reference to an array lets count be deduced from it. *out is written only on
// a match, which ReadVariable relies on to keep the default.
template <typename Value, std::size_t count>
bool Find(const Named<Value> (&names)[count], const char* text, Value* out) {
  for (const Named<Value>& named : names) {
    if (IsInAnyCase(text, named.name)) {
      *out = named.value;
      return true;
    }
  }
  return false;
}

// The variable's value where it is set and names one of values; else *out is left as it is,
// and a value that names none is said in one line with what is used instead.
template <typename Value>
void ReadVariable(const char* variable, bool (*parse)(const char*, Value*), const char* values,
                  const char* instead, Value* out) {
  const char* text = std::getenv(variable);
  // An unset variable keeps the default without a word; one set to an empty string is parsed like
  // any other value.
  if (text != nullptr && !parse(text, out)) {
    std::fprintf(stderr, "zorva-term: %s=%s is none of %s; using %s\n", variable,
                 Quoted(text).c_str(), values, instead);
  }
}

}  // namespace

Colours ColoursOfTerminal(const char* colorterm, const char* term) {
  // COLORTERM is asked first because TERM often promises less: truecolor with xterm-256color gives
  // kTrueColour. These comparisons heed case, unlike those of the ZORVA_TERM_ values.
  if (Is(colorterm, "truecolor") || Is(colorterm, "24bit")) return Colours::kTrueColour;
  if (term != nullptr && std::strstr(term, "256color") != nullptr) return Colours::k256;
  return Colours::k16;
}

bool ParseColours(const char* text, Colours* out) {
  constexpr Named<Colours> kNames[] = {{"truecolour", Colours::kTrueColour},
                                       {"truecolor", Colours::kTrueColour},
                                       {"256", Colours::k256},
                                       {"16", Colours::k16}};
  return Find(kNames, text, out);
}

bool ParseSymbols(const char* text, Symbols* out) {
  constexpr Named<Symbols> kNames[] = {{"halves", Symbols::kHalves},
                                       {"quadrants", Symbols::kQuadrants},
                                       {"sextants", Symbols::kSextants}};
  return Find(kNames, text, out);
}

bool ParsePixels(const char* text, Pixels* out) {
  constexpr Named<Pixels> kNames[] = {
      {"kitty", Pixels::kKitty}, {"sixel", Pixels::kSixel}, {"cells", Pixels::kCells}};
  return Find(kNames, text, out);
}

bool ParseFigures(const char* text, bool* out) {
  constexpr Named<bool> kNames[] = {{"1", true}, {"0", false}};
  return Find(kNames, text, out);
}

Pixels ChoosePixels(Pixels asked, bool kitty_graphics_answered, bool sixel_listed) {
  // An explicit choice wins even where the terminal has not answered that it can show it.
  if (asked != Pixels::kBest) return asked;
  if (kitty_graphics_answered) return Pixels::kKitty;
  return sixel_listed ? Pixels::kSixel : Pixels::kCells;
}

Pixels DefaultPixels(const char* tmux, const char* sty, const char* term) {
  // A variable that is set but empty counts as not set.
  const auto set = [](const char* text) { return text != nullptr && *text != '\0'; };
  // Only the start of TERM is compared, so that variants such as tmux-256color or
  // screen.xterm-256color match too.
  const auto starts = [term](const char* name) {
    return term != nullptr && std::strncmp(term, name, std::strlen(name)) == 0;
  };
  const bool multiplexed = set(tmux) || set(sty) || starts("tmux") || starts("screen");
  // The consoles of Linux, FreeBSD and NetBSD, and DEC's terminals before the VT330, show no
  // image.
  bool console = false;
  for (const char* name : {"linux", "cons25", "wsvt25", "vt100", "vt102", "vt220"}) {
    console = console || starts(name);
  }
  return multiplexed || console ? Pixels::kCells : Pixels::kBest;
}

DisplaySettings DisplaySettingsFromEnvironment() {
  const char* term = std::getenv("TERM");
  // The defaults have to be in place before the calls below, which change a setting only where a
  // variable names a value.
  DisplaySettings settings = {ColoursOfTerminal(std::getenv("COLORTERM"), term), Symbols::kHalves,
                              DefaultPixels(std::getenv("TMUX"), std::getenv("STY"), term)};
  // The fourth argument only words the warning; it has to be kept in step with the default set
  // above.
  ReadVariable("ZORVA_TERM_COLOURS", ParseColours, "truecolour, 256 and 16",
               "what the terminal says it has", &settings.colours);
  ReadVariable("ZORVA_TERM_SYMBOLS", ParseSymbols, "halves, quadrants and sextants", "halves",
               &settings.symbols);
  ReadVariable("ZORVA_TERM_PIXELS", ParsePixels, "kitty, sixel and cells",
               "cells inside tmux or screen, else the best the terminal answers that it has",
               &settings.pixels);
  return settings;
}

bool FiguresSettingFromEnvironment() {
  bool figures = false;
  ReadVariable("ZORVA_TERM_STATS", ParseFigures, "1 and 0", "0", &figures);
  return figures;
}

}  // namespace pc::term
