#pragma once
// A VGA DAC level (6 bits, 0..63) as an 8-bit colour component: round(level × 255 / 63). The
// quotient is never exactly halfway, since 63 is odd. Every host and the capture tool use this.
#include <cstdint>

constexpr std::uint8_t DacLevelTo8Bit(std::uint8_t level) {
  return static_cast<std::uint8_t>(((level & 0x3F) * 255 + 31) / 63);
}
