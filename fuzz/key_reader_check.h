#pragma once
// The terminal host's key reading under arbitrary input, shared by its fuzz target and the
// regression tests: whatever bytes come, at whatever times, every key event names a key, a
// release comes only for a key that is down (where the reader times the releases itself), and
// once time has passed with no more input, no key is left held and nothing is left waiting.
#include <cstddef>
#include <cstdint>
#include <string>

namespace key_fuzz {

// Encoding: the first byte's lowest bit sets whether the terminal reports releases (the kitty
// protocol); then pieces, each a byte of delay (in 5 ms steps), a byte whose low 4 bits are the
// piece's length, and that many bytes of input.
std::string CheckKeyReading(const std::uint8_t* data, std::size_t size);

}  // namespace key_fuzz
