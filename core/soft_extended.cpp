#include "core/soft_extended.h"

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

bool IsZero(const Fixed& a) {
  for (std::uint32_t limb : a.limb) {
    if (limb != 0) return false;
  }
  return true;
}

bool Less(const Fixed& a, const Fixed& b) {
  for (int i = kLimbs - 1; i >= 0; --i) {
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i];
  }
  return false;
}

Fixed Add(const Fixed& a, const Fixed& b) {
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
Fixed Subtract(const Fixed& a, const Fixed& b) {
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
Fixed Distance(const Fixed& a, const Fixed& b, bool* a_is_less) {
  *a_is_less = Less(a, b);
  return *a_is_less ? Subtract(b, a) : Subtract(a, b);
}

// The product, truncated to 128 fraction bits; both factors and the product stay below 2^32.
Fixed Multiply(const Fixed& a, const Fixed& b) {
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

Fixed MultiplySmall(const Fixed& a, std::uint32_t factor) {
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
Fixed DivideSmall(const Fixed& a, std::uint16_t divisor, std::uint32_t* remainder) {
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

// Rounds a (times −1 when negative) to a 64-bit significand, to nearest with ties to even;
// inexact says that a itself was already truncated, so that a tie is not a tie.
Extended ToExtended(const Fixed& a, bool negative, bool inexact) {
  int top = kLimbs * 32 - 1;
  while (top >= 0 && Bit(a, top) == 0) --top;
  if (top < 0) return Extended{negative, 0, 0};
  std::uint64_t significand = 0;
  for (int i = top; i > top - 64; --i) significand = (significand << 1) | (i >= 0 ? Bit(a, i) : 0);
  const int round_bit = top - 64;
  bool sticky = inexact;
  for (int i = round_bit - 1; i >= 0 && !sticky; --i) sticky = Bit(a, i) != 0;
  auto exponent = static_cast<std::int16_t>(top - kFractionBits);
  if (round_bit >= 0 && Bit(a, round_bit) != 0 && (sticky || (significand & 1) != 0)) {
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
  for (int i = 0; i < 64; ++i) {
    const int position = shift + i;
    if (((x.significand >> i) & 1) != 0 && position >= 0 && position < kLimbs * 32) {
      result.limb[position / 32] |= std::uint32_t{1} << (position % 32);
    }
  }
  return result;
}

// The Taylor series of sin (first_power 1) or cos (first_power 0) at 0 <= r <= π/4, where its
// partial sums stay positive.
Fixed Series(const Fixed& r, int first_power) {
  const Fixed r_squared = Multiply(r, r);
  Fixed term = first_power == 1 ? r : kOne;
  Fixed sum = term;
  bool subtract = true;
  for (std::uint16_t n = static_cast<std::uint16_t>(first_power); !IsZero(term); n += 2) {
    std::uint32_t unused;
    term = DivideSmall(Multiply(term, r_squared), static_cast<std::uint16_t>((n + 1) * (n + 2)),
                       &unused);
    sum = subtract ? Subtract(sum, term) : Add(sum, term);
    subtract = !subtract;
  }
  return sum;
}

// sin or cos of x, reduced by the nearest multiple k of π/2 to r = x − k·π/2 in [−π/4, π/4].
Extended Trig(Extended x, bool cosine) {
  const Fixed argument = ToFixed(x);
  const std::uint32_t k = Add(Multiply(argument, kTwoOverPi), kOneHalf).limb[kLimbs - 1];
  bool r_negative;
  const Fixed r = Distance(argument, MultiplySmall(kHalfPi, k), &r_negative);
  const Fixed sine = Series(r, 1);
  const Fixed cosine_r = Series(r, 0);
  // sin(x) for k mod 4 = 0..3 is sin r, cos r, −sin r, −cos r; cos(x) is one quadrant ahead.
  const std::uint32_t quadrant = (k + (cosine ? 1 : 0)) & 3;
  const bool use_cosine = (quadrant & 1) != 0;
  const bool negative = (quadrant & 2) != 0;
  // sin(−r) = −sin r; cos(−r) = cos r.
  const bool flip = !use_cosine && r_negative;
  return ToExtended(use_cosine ? cosine_r : sine, negative != flip, false);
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
