#include "hosts/native/quoted.h"

#include <vector>

namespace {

// What a shortened text keeps of its start and of its end, in characters shown, around "...".
constexpr std::size_t kHeadCharacters = 64;
constexpr std::size_t kTailCharacters = kMostQuotedCharacters - kHeadCharacters - 3;

// A character of the text as the message shows it: a printable character's UTF-8 bytes as they
// are, or one byte as \xNN.
struct Piece {
  std::size_t at, length;
  bool escaped;
  std::size_t Width() const { return escaped ? 4 : 1; }
};

// The length of the well-formed UTF-8 sequence of a printable character at text[at], or 0 where
// the byte there is to be escaped. Overlong forms, surrogates and code points past U+10FFFF are
// not well-formed; U+0080..U+009F are the C1 controls, which some terminals obey.
std::size_t PrintableLength(std::string_view text, std::size_t at) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead == 0xC2) {
    length = 2, low = 0xA0;
  } else if (lead >= 0xC3 && lead <= 0xDF) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3, low = 0xA0;
  } else if (lead == 0xED) {
    length = 3, high = 0x9F;
  } else if (lead >= 0xE1 && lead <= 0xEF) {
    length = 3;
  } else if (lead == 0xF0) {
    length = 4, low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    length = 4;
  } else if (lead == 0xF4) {
    length = 4, high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

void Append(std::string* out, std::string_view text, const Piece& piece) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  if (!piece.escaped) {
    out->append(text.substr(piece.at, piece.length));
    return;
  }
  const auto byte = static_cast<unsigned char>(text[piece.at]);
  *out += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::vector<Piece> pieces;
  std::size_t width = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = PrintableLength(text, at);
    pieces.push_back({at, length > 0 ? length : 1, length == 0});
    width += pieces.back().Width();
    at += pieces.back().length;
  }
  std::string quoted = "'";
  if (width <= kMostQuotedCharacters) {
    for (const Piece& piece : pieces) Append(&quoted, text, piece);
    return quoted + "'";
  }
  std::size_t head = 0;
  for (std::size_t shown = 0; shown + pieces[head].Width() <= kHeadCharacters; ++head) {
    shown += pieces[head].Width();
  }
  std::size_t tail = pieces.size();
  for (std::size_t shown = 0; shown + pieces[tail - 1].Width() <= kTailCharacters; --tail) {
    shown += pieces[tail - 1].Width();
  }
  for (std::size_t i = 0; i < head; ++i) Append(&quoted, text, pieces[i]);
  quoted += "...";
  for (std::size_t i = tail; i < pieces.size(); ++i) Append(&quoted, text, pieces[i]);
  return quoted + "' (" + std::to_string(text.size()) + " bytes)";
}
