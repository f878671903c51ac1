#pragma once
// Far accessors over the emulated PC's real-mode address space (see machine.h for its map).
// A linear address is segment × 16 + offset; the space is large enough that any such address
// stays inside it, so no accessor can reach host memory outside the machine. The accessors keep
// real mode's 16-bit offset arithmetic: callers pass offsets already reduced to 16 bits.
#include <cstdint>
#include <cstring>

namespace pc::emulated {
// 1 MiB plus the 64 KiB - 16 bytes that FFFF:FFFF can reach.
inline constexpr std::uint32_t kAddressSpaceBytes = 0x10FFF0;
extern std::uint8_t g_memory[kAddressSpaceBytes];
// Whether NearView lends a segment out as near memory, as it does unless a test turns it off to
// run here what the real PC runs, the code that reaches surfaces through the far accessors alone.
extern bool g_near_views;

inline std::uint8_t* Linear(std::uint16_t segment, std::uint16_t offset) {
  return g_memory + (static_cast<std::uint32_t>(segment) << 4) + offset;
}
}  // namespace pc::emulated

inline void FarPoke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  *pc::emulated::Linear(segment, offset) = value;
}

inline std::uint8_t FarPeek(std::uint16_t segment, std::uint16_t offset) {
  return *pc::emulated::Linear(segment, offset);
}

// Copies count bytes from near memory at source to offset upward; they stay in the segment.
inline void FarWrite(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* source,
                     std::uint16_t count) {
  std::memcpy(pc::emulated::Linear(segment, offset), source, count);
}

// Stores word (low byte first) count times from offset upward; count words stay in the segment.
inline void FarFillWords(std::uint16_t segment, std::uint16_t offset, std::uint16_t word,
                         std::uint16_t count) {
  std::uint8_t* dest = pc::emulated::Linear(segment, offset);
  const auto low = static_cast<std::uint8_t>(word);
  const auto high = static_cast<std::uint8_t>(word >> 8);
  if (low == high) {
    std::memset(dest, low, 2u * count);
    return;
  }
  for (std::uint16_t i = 0; i < count; ++i) {
    dest[2 * i] = low;
    dest[2 * i + 1] = high;
  }
}

// The segment's 65,536 bytes as near memory, for code that writes a large part of a surface in
// place; the real machine has no such view (there it gives nullptr), nor this one while
// g_near_views is off.
inline std::uint8_t* NearView(std::uint16_t segment) {
  return pc::emulated::g_near_views ? pc::emulated::Linear(segment, 0) : nullptr;
}

// Moves count words from the source's offset 0 upward to the destination's offset 0 upward.
inline void FarMoveWords(std::uint16_t source, std::uint16_t destination, std::uint16_t count) {
  std::memmove(pc::emulated::Linear(destination, 0), pc::emulated::Linear(source, 0), 2u * count);
}
