/*
 * Rounds a 64-bit significand to 40 bits in integer steps, then packs sign, exponent and fraction
 * into a double's bit fields.
 */
#include "runtime/real6.h"

#include <cstring>

namespace {

constexpr int kKeptBits = 40;
constexpr int kDroppedBits = 64 - kKeptBits;

// Builds the double sign × significand × 2^(exponent − 39) from a 40-bit significand with its
// top bit set, by IEEE 754 bit layout (no libm on every host).
double DoubleFrom40Bits(bool negative, int exponent, std::uint64_t significand40) {
  // A double leaves its top bit implied, so bit 39 is masked off and the other 39 bits move up 13
  // places to fill the 52-bit fraction.
  const std::uint64_t fraction = (significand40 & ((std::uint64_t{1} << (kKeptBits - 1)) - 1))
                                 << (52 - (kKeptBits - 1));
  const std::uint64_t biased = static_cast<std::uint64_t>(exponent + 1023);
  const std::uint64_t bits = (std::uint64_t{negative} << 63) | (biased << 52) | fraction;
  double result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

}  // namespace

Stored40 RoundTo40Bits(Extended value) {
  if (value.significand == 0) return Stored40{value.negative, 0, 0};
  std::uint64_t kept = value.significand >> kDroppedBits;
  int exponent = value.exponent;
  if ((value.significand >> (kDroppedBits - 1)) & 1) {
    ++kept;
    // An all-ones significand carries to 2^40; halving it to 2^39 puts the top bit back at bit 39
    // and loses nothing.
    if (kept == std::uint64_t{1} << kKeptBits) {
      kept >>= 1;
      ++exponent;
    }
  }
  return Stored40{value.negative, exponent, kept};
}

Real6 StoreReal6(Extended value) {
  const Stored40 stored = RoundTo40Bits(value);
  // Zero has no top bit to imply and would be packed as 1.0.
  if (stored.significand == 0) return 0.0;
  return DoubleFrom40Bits(stored.negative, stored.exponent, stored.significand);
}
