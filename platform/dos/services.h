#pragma once
// Calls into the BIOS and DOS from the DOS platform's own files, and what the start-up hands on.
#include <cstdint>

#include "platform/far.h"

namespace pc::dos {

// The four general registers as a service takes and returns them, and the flags it reports in.
struct Registers {
  std::uint16_t ax, bx, cx, dx;
  bool carry = false;
  bool zero = false;
};

// Raises software interrupt kVector with r. BP is saved around the call, since some video BIOSes
// lose it; SI and DI are taken as lost. The service may read or write the program's memory.
template <std::uint8_t kVector>
inline void Interrupt(Registers& r) {
  asm volatile(
      "pushl %%ebp\n\t"
      "int %[vector]\n\t"
      "popl %%ebp"
      : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "=@ccc"(r.carry), "=@ccz"(r.zero)
      : [vector] "i"(kVector)
      : "si", "di", "memory");
}

inline std::uint16_t Word(std::uint8_t high, std::uint8_t low) {
  return static_cast<std::uint16_t>(high << 8 | low);
}
inline std::uint8_t HighByte(std::uint16_t value) {
  return static_cast<std::uint8_t>(value >> 8);
}
inline std::uint8_t LowByte(std::uint16_t value) {
  return static_cast<std::uint8_t>(value);
}

// The near address of an object in the data segment, as DOS takes it in DX or SI.
inline std::uint16_t NearOffset(const volatile void* object) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(object));
}

// The program's segment prefix, set by the start-up before anything else runs.
extern std::uint16_t g_psp_segment;

// Interrupt vectors, read and set through DOS.
FarPointer GetVector(std::uint8_t vector);
void SetVector(std::uint8_t vector, FarPointer handler);
// The vector of an interrupt handler in the program's code segment (an assembly routine that
// ends in IRET).
FarPointer HandlerVector(void (*handler)());

// The entry of each DOS program, called by the start-up once the data segment is ready.
[[noreturn]] void ProgramMain();

}  // namespace pc::dos
