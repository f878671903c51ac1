/*
 * Wraps the byte-wide IN and OUT instructions; volatile keeps the compiler from dropping or
 * merging accesses whose effect lies in the device.
 */
#pragma once
// The processor's I/O instructions.
#include <cstdint>

namespace pc::dos {

inline std::uint8_t ReadPort(std::uint16_t port) {
  std::uint8_t value;
  asm volatile("inb %w1, %b0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void WritePort(std::uint16_t port, std::uint8_t value) {
  asm volatile("outb %b0, %w1" : : "a"(value), "Nd"(port));
}

}  // namespace pc::dos
