#pragma once
// Far accessors on the real machine: each loads the segment into a spare segment register and
// addresses through it. The compiler's code assumes DS = ES = SS (the program's one data segment)
// everywhere, so an accessor that needs ES or DS for a string instruction saves and restores it
// within its own asm statement, and no asm statement here takes a memory operand while a segment
// register is changed.
//
// Far memory never overlaps the program's data segment (the frame buffer, the heap block, the
// BIOS font), so these asm statements have no memory clobber: the compiler may keep near data in
// registers across them. An accessor that reads or writes near memory as well must say so with a
// memory operand or a "memory" clobber.
#include <cstdint>

inline void FarPoke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
  asm volatile(
      "movw %w0, %%fs\n\t"
      "movb %b2, %%fs:(%k1)"
      :
      : "r"(segment), "r"(std::uint32_t{offset}), "q"(value));
}

inline std::uint8_t FarPeek(std::uint16_t segment, std::uint16_t offset) {
  std::uint8_t value;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movb %%fs:(%k2), %b0"
      : "=q"(value)
      : "r"(segment), "r"(std::uint32_t{offset}));
  return value;
}

// A word in one instruction, so that an interrupt cannot change it between its two bytes.
inline std::uint16_t FarPeekWord(std::uint16_t segment, std::uint16_t offset) {
  std::uint16_t value;
  asm volatile(
      "movw %w1, %%fs\n\t"
      "movw %%fs:(%k2), %w0"
      : "=r"(value)
      : "r"(segment), "r"(std::uint32_t{offset}));
  return value;
}

// Copies count bytes from near memory at source to offset upward; they stay in the segment.
// Four bytes a move, then the rest one by one: a string move costs about the same for any width.
inline void FarWrite(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* source,
                     std::uint16_t count) {
  std::uint16_t dwords = count / 4;
  std::uint16_t bytes = count % 4;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w4, %%es\n\t"
      "rep movsl %%ds:(%%si), %%es:(%%di)\n\t"
      "movw %w3, %%cx\n\t"
      "rep movsb %%ds:(%%si), %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(offset), "+S"(source), "+c"(dwords)
      : "d"(bytes), "r"(segment)
      : "cc", "memory");
}

// Stores word (low byte first) count times from offset upward; count words stay in the segment.
inline void FarFillWords(std::uint16_t segment, std::uint16_t offset, std::uint16_t word,
                         std::uint16_t count) {
  asm volatile(
      "pushw %%es\n\t"
      "movw %w2, %%es\n\t"
      "rep stosw %%ax, %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(offset), "+c"(count)
      : "r"(segment), "a"(word)
      : "cc");
}

// Near code cannot address another segment's bytes here: surfaces are reached only through the
// accessors.
inline std::uint8_t* NearView(std::uint16_t) {
  return nullptr;
}

// Moves count words from the source's offset 0 upward to the destination's offset 0 upward: two
// at a time, then the odd one.
inline void FarMoveWords(std::uint16_t source, std::uint16_t destination, std::uint16_t count) {
  std::uint16_t source_offset = 0;
  std::uint16_t destination_offset = 0;
  std::uint16_t pairs = count / 2;
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %w4, %%es\n\t"
      "movw %w5, %%ds\n\t"
      "rep movsl %%ds:(%%si), %%es:(%%di)\n\t"
      "movw %w3, %%cx\n\t"
      "rep movsw %%ds:(%%si), %%es:(%%di)\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+S"(source_offset), "+D"(destination_offset), "+c"(pairs)
      : "d"(static_cast<std::uint16_t>(count % 2)), "r"(destination), "r"(source)
      : "cc");
}
