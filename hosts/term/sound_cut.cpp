#include "hosts/term/sound_cut.h"

#include <cstring>

namespace pc::term {

namespace {

constexpr char kEsc = '\x1B';
constexpr char kStringTerminator[] = "\x1B\\";
// A kitty image's transfer in chunks ends with a chunk that has m=0; one without pixels is
// refused by the terminal (quietly, since the image asked for no answers) and ends it all the
// same.
constexpr char kLastKittyChunk[] = "\x1B_Gm=0;\x1B\\";

enum class State {
  kGround,
  kUtf8,    // within a character of several bytes
  kEscape,  // after ESC
  kEscapeIntermediate,
  kControlSequence,  // after ESC [
  kString,           // within a control string: after ESC P, ESC _, ESC ] , ESC X or ESC ^
  kStringEscape,     // an ESC within one, which ESC \ ends
};

bool StartsString(char c) {
  return c == 'P' || c == '_' || c == ']' || c == 'X' || c == '^';
}

// The terminal's state after each byte, and what is needed to know whether a kitty image's
// transfer is open: the keys of each kitty command, up to its ';', hold m=1 while more chunks are
// to come.
class Scanner {
 public:
  void Take(char c) {
    switch (state_) {
      case State::kGround:
        if (c == kEsc) {
          state_ = State::kEscape;
        } else if ((static_cast<unsigned char>(c) & 0xC0) == 0xC0) {
          utf8_left_ = Utf8Continuations(static_cast<unsigned char>(c));
          state_ = utf8_left_ > 0 ? State::kUtf8 : State::kGround;
        }
        return;
      case State::kUtf8:
        if (--utf8_left_ == 0) state_ = State::kGround;
        return;
      case State::kEscape:
        if (c == '[') {
          state_ = State::kControlSequence;
        } else if (StartsString(c)) {
          state_ = State::kString;
          kitty_command_ = c == '_';
          string_length_ = 0;
        } else {
          state_ = c >= 0x20 && c <= 0x2F ? State::kEscapeIntermediate : State::kGround;
        }
        return;
      case State::kEscapeIntermediate:
        if (!(c >= 0x20 && c <= 0x2F)) state_ = State::kGround;
        return;
      case State::kControlSequence:
        if (c >= 0x40 && c <= 0x7E) state_ = State::kGround;
        return;
      case State::kString:
        if (c == kEsc) {
          state_ = State::kStringEscape;
        } else {
          TakeStringByte(c);
        }
        return;
      case State::kStringEscape:
        state_ = c == '\\' ? State::kGround : State::kString;
        if (state_ == State::kString) TakeStringByte(c);
        return;
    }
  }

  State state() const { return state_; }
  bool kitty_transfer_open() const { return kitty_open_; }

 private:
  static int Utf8Continuations(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 1;
    if ((lead & 0xF0) == 0xE0) return 2;
    if ((lead & 0xF8) == 0xF0) return 3;
    return 0;
  }

  // Within a kitty command's keys (ESC _ G keys ; payload), m=1 or m=0 says whether chunks follow.
  void TakeStringByte(char c) {
    const std::size_t at = string_length_++;
    if (!kitty_command_) return;
    if (at == 0) {
      kitty_command_ = c == 'G';
      key_start_ = true;
      return;
    }
    if (c == ';') {
      kitty_command_ = false;  // the payload: no more keys
      return;
    }
    if (c == ',') {
      key_start_ = true;
      return;
    }
    if (key_start_ && c == 'm') {
      in_m_key_ = true;
    } else if (in_m_key_ && c != '=') {
      kitty_open_ = c == '1';
      in_m_key_ = false;
    }
    key_start_ = false;
  }

  State state_ = State::kGround;
  int utf8_left_ = 0;
  bool kitty_command_ = false;
  bool key_start_ = false;
  bool in_m_key_ = false;
  bool kitty_open_ = false;
  std::size_t string_length_ = 0;
};

void Append(SoundCut* cut, const char* bytes, std::size_t count) {
  std::memcpy(cut->ending + cut->ending_count, bytes, count);
  cut->ending_count += count;
}

}  // namespace

SoundCut CutAfterWritten(std::string_view output, std::size_t written) {
  SoundCut cut = {};
  if (written >= output.size()) {
    cut.keep = output.size();
    return cut;
  }
  Scanner scanner;
  std::size_t at = 0;
  for (; at < written; ++at) scanner.Take(output[at]);
  // A sequence or character begun is short: it is written whole. A control string is ended here.
  while (at < output.size() && scanner.state() != State::kGround &&
         scanner.state() != State::kString && scanner.state() != State::kStringEscape) {
    scanner.Take(output[at++]);
  }
  cut.keep = at;
  if (scanner.state() == State::kStringEscape) {
    Append(&cut, "\\", 1);
  } else if (scanner.state() == State::kString) {
    Append(&cut, kStringTerminator, sizeof kStringTerminator - 1);
  }
  if (scanner.kitty_transfer_open()) Append(&cut, kLastKittyChunk, sizeof kLastKittyChunk - 1);
  return cut;
}

}  // namespace pc::term
