#pragma once
// Text from the command line, quoted for a message: bytes that would break the message's one line
// or move the terminal's cursor are shown as \xNN.
#include <string>

inline std::string Quoted(const std::string& text) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      quoted += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}
