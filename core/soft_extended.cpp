#include "core/soft_extended.h"

#include <bit>

// The numbers are unsigned fixed-point values N / 2^128 held in five 32-bit limbs, least
// significant first: 32 integer bits and 128 fraction bits, far more than a 64-bit result needs.
// Only 32 × 32 → 64-bit multiplications and 32-bit divisions are used, which every target,
// including 16-bit real mode on a 386, does without a runtime helper.

namespace {

constexpr int kLimbs = 5;
constexpr int kFractionBits = 128;

struct Fixed {
  std::uint32_t limb[kLimbs];
};

// π/2 and 2/π, truncated to 128 fraction bits.
constexpr Fixed kHalfPi = {{0x01b839a2, 0x898cc517, 0x42d18469, 0x921fb544, 0x1}};
constexpr Fixed kTwoOverPi = {{0xf534ddc0, 0xfc2757d1, 0x4e441529, 0xa2f9836e, 0x0}};
constexpr Fixed kOneHalf = {{0, 0, 0, 0x80000000, 0}};
constexpr Fixed kOne = {{0, 0, 0, 0, 1}};

constexpr bool Less(const Fixed& a, const Fixed& b) {
  for (int i = kLimbs - 1; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
  }
  return false;
}

constexpr Fixed Add(const Fixed& a, const Fixed& b) {
  Fixed sum{};
  std::uint64_t carry = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const std::uint64_t s = std::uint64_t{a.limb[i]} + b.limb[i] + carry;
    sum.limb[i] = static_cast<std::uint32_t>(s);
    carry = s >> 32;
  }
  return sum;
}

// a − b for a >= b.
constexpr Fixed Subtract(const Fixed& a, const Fixed& b) {
  Fixed difference{};
  std::uint32_t borrow = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const std::uint64_t d = std::uint64_t{a.limb[i]} - b.limb[i] - borrow;
    difference.limb[i] = static_cast<std::uint32_t>(d);
    borrow = static_cast<std::uint32_t>(d >> 63);
  }
  return difference;
}

// |a − b|, with whether a < b.
constexpr Fixed Distance(const Fixed& a, const Fixed& b, bool* a_is_less) {
  *a_is_less = Less(a, b);
  return *a_is_less ? Subtract(b, a) : Subtract(a, b);
}

// The product, truncated to 128 fraction bits; both factors and the product stay below 2^32.
constexpr Fixed Multiply(const Fixed& a, const Fixed& b) {
  std::uint32_t wide[2 * kLimbs] = {};
  for (int i = 0; i < kLimbs; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < kLimbs; ++j) {
      const std::uint64_t t = std::uint64_t{a.limb[i]} * b.limb[j] + wide[i + j] + carry;
      wide[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    wide[i + kLimbs] = static_cast<std::uint32_t>(carry);
  }
  Fixed product{};
  for (int i = 0; i < kLimbs; ++i) product.limb[i] = wide[i + kFractionBits / 32];
  return product;
}

constexpr Fixed MultiplySmall(const Fixed& a, std::uint32_t factor) {
  Fixed product{};
  std::uint64_t carry = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const std::uint64_t t = std::uint64_t{a.limb[i]} * factor + carry;
    product.limb[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  return product;
}

// a / divisor, truncated, by long division in 16-bit steps so that every division is 32-bit.
constexpr Fixed DivideSmall(const Fixed& a, std::uint16_t divisor, std::uint32_t* remainder) {
  Fixed quotient{};
  std::uint32_t rest = 0;
  for (int i = kLimbs - 1; i >= 0; --i) {
    const std::uint32_t high = (rest << 16) | (a.limb[i] >> 16);
    rest = high % divisor;
    const std::uint32_t low = (rest << 16) | (a.limb[i] & 0xFFFF);
    rest = low % divisor;
    quotient.limb[i] = ((high / divisor) << 16) | (low / divisor);
  }
  *remainder = rest;
  return quotient;
}

int Bit(const Fixed& a, int index) {
  return (a.limb[index / 32] >> (index % 32)) & 1;
}

// The 64 bits of a from bit lowest upward, bit lowest as bit 0; bits below a's bit 0 read 0.
std::uint64_t BitsFrom(const Fixed& a, int lowest) {
  std::uint64_t bits = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const int shift = 32 * i - lowest;  // where bit 0 of limb i lands
    if (shift >= 64 || shift <= -32) continue;
    bits |= shift >= 0 ? std::uint64_t{a.limb[i]} << shift : std::uint64_t{a.limb[i]} >> -shift;
  }
  return bits;
}

// Whether any of bits 0 .. index − 1 of a is set.
bool AnyBitBelow(const Fixed& a, int index) {
  for (int i = 0; i < kLimbs && 32 * i < index; ++i) {
    const int count = index - 32 * i;  // bits of limb i below index
    const std::uint32_t below =
        count >= 32 ? a.limb[i] : a.limb[i] & ((std::uint32_t{1} << count) - 1);
    if (below != 0) return true;
  }
  return false;
}

// Rounds a (times −1 when negative) to a 64-bit significand, to nearest with ties to even;
// inexact says that a itself was already truncated, so that a tie is not a tie.
Extended ToExtended(const Fixed& a, bool negative, bool inexact) {
  int top_limb = kLimbs - 1;
  while (top_limb >= 0 && a.limb[top_limb] == 0) --top_limb;
  if (top_limb < 0) return Extended{negative, 0, 0};
  const int top = 32 * top_limb + 31 - std::countl_zero(a.limb[top_limb]);  // the leading 1
  const int round_bit = top - 64;
  std::uint64_t significand = BitsFrom(a, round_bit + 1);
  auto exponent = static_cast<std::int16_t>(top - kFractionBits);
  if (round_bit >= 0 && Bit(a, round_bit) != 0 &&
      (inexact || AnyBitBelow(a, round_bit) || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of the top bit
      significand = std::uint64_t{1} << 63;
      ++exponent;
    }
  }
  return Extended{negative, exponent, significand};
}

Fixed ToFixed(Extended x) {
  Fixed result{};
  const int shift = x.exponent - 63 + kFractionBits;  // bit 0 of the significand lands here
  for (int i = 0; i < kLimbs; ++i) {
    const int offset = 32 * i - shift;  // the significand's bit that lands on bit 0 of limb i
    if (offset >= 64 || offset <= -32) continue;
    result.limb[i] = static_cast<std::uint32_t>(offset >= 0 ? x.significand >> offset
                                                            : x.significand << -offset);
  }
  return result;
}

// The Taylor series of sin and cos reach below the last fraction bit, at r <= π/4, from these
// powers on: (π/4)^35 / 35! and (π/4)^34 / 34! are below 2^-135.
constexpr int kLastSinePower = 35;
constexpr int kLastCosinePower = 34;

// 1/n!, truncated, for n = 0 .. kLastSinePower.
struct InverseFactorials {
  Fixed value[kLastSinePower + 1];
  constexpr InverseFactorials() : value() {
    value[0] = kOne;
    for (int n = 1; n <= kLastSinePower; ++n) {
      std::uint32_t unused = 0;
      value[n] = DivideSmall(value[n - 1], static_cast<std::uint16_t>(n), &unused);
    }
  }
};
constexpr InverseFactorials kInverseFactorials;

// The Taylor series of sin (first_power 1) or cos (first_power 0) at 0 <= r <= π/4, by Horner's
// rule from the last power down, which needs no division: each partial sum 1/n! − r²·(…) lies
// between 0 and 1/n!.
Fixed Series(const Fixed& r, int first_power) {
  const Fixed r_squared = Multiply(r, r);
  int n = first_power == 1 ? kLastSinePower : kLastCosinePower;
  Fixed sum = kInverseFactorials.value[n];
  for (n -= 2; n >= first_power; n -= 2) {
    sum = Subtract(kInverseFactorials.value[n], Multiply(r_squared, sum));
  }
  return first_power == 1 ? Multiply(r, sum) : sum;
}

// sin or cos of x, reduced by the nearest multiple k of π/2 to r = x − k·π/2 in [−π/4, π/4].
Extended Trig(Extended x, bool cosine) {
  const Fixed argument = ToFixed(x);
  const std::uint32_t k = Add(Multiply(argument, kTwoOverPi), kOneHalf).limb[kLimbs - 1];
  bool r_negative;
  const Fixed r = Distance(argument, MultiplySmall(kHalfPi, k), &r_negative);
  // sin(x) for k mod 4 = 0..3 is sin r, cos r, −sin r, −cos r; cos(x) is one quadrant ahead.
  const std::uint32_t quadrant = (k + (cosine ? 1 : 0)) & 3;
  const bool use_cosine = (quadrant & 1) != 0;
  const bool negative = (quadrant & 2) != 0;
  // sin(−r) = −sin r; cos(−r) = cos r.
  const bool flip = !use_cosine && r_negative;
  return ToExtended(Series(r, use_cosine ? 0 : 1), negative != flip, false);
}

}  // namespace

Extended SoftQuotient(std::uint16_t numerator, std::uint16_t divisor) {
  Fixed dividend{};
  dividend.limb[kLimbs - 1] = numerator;
  std::uint32_t remainder;
  const Fixed quotient = DivideSmall(dividend, divisor, &remainder);
  return ToExtended(quotient, false, remainder != 0);
}

Extended SoftSine(Extended x) {
  return Trig(x, false);
}

Extended SoftCosine(Extended x) {
  return Trig(x, true);
}
