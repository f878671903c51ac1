// The 64-bit divisions that GCC leaves to its runtime library on a 32-bit target, which this
// build has none of. Only the drawing unit's line clipping divides 64-bit values, once a line, so
// plain shift-and-subtract long division is fast enough; it needs only 64-bit shifts, compares
// and subtractions, which the compiler does inline.
#include <cstdint>

namespace {

std::uint64_t DivideUnsigned(std::uint64_t dividend, std::uint64_t divisor,
                             std::uint64_t* remainder) {
  std::uint64_t quotient = 0;
  std::uint64_t rest = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = (rest << 1) | ((dividend >> bit) & 1);
    if (rest >= divisor) {
      rest -= divisor;
      quotient |= std::uint64_t{1} << bit;
    }
  }
  *remainder = rest;
  return quotient;
}

std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
}

// Truncating division: the quotient's sign is that of a × b, the remainder's that of a.
std::int64_t DivideSigned(std::int64_t a, std::int64_t b, std::int64_t* remainder) {
  std::uint64_t rest;
  const std::uint64_t quotient = DivideUnsigned(Magnitude(a), Magnitude(b), &rest);
  const std::uint64_t signed_rest = a < 0 ? ~rest + 1 : rest;
  *remainder = static_cast<std::int64_t>(signed_rest);
  return static_cast<std::int64_t>((a < 0) != (b < 0) ? ~quotient + 1 : quotient);
}

}  // namespace

extern "C" std::uint64_t __udivdi3(std::uint64_t a, std::uint64_t b) {
  std::uint64_t rest;
  return DivideUnsigned(a, b, &rest);
}

extern "C" std::uint64_t __umoddi3(std::uint64_t a, std::uint64_t b) {
  std::uint64_t rest;
  DivideUnsigned(a, b, &rest);
  return rest;
}

extern "C" std::int64_t __divdi3(std::int64_t a, std::int64_t b) {
  std::int64_t rest;
  return DivideSigned(a, b, &rest);
}

extern "C" std::int64_t __moddi3(std::int64_t a, std::int64_t b) {
  std::int64_t rest;
  DivideSigned(a, b, &rest);
  return rest;
}

extern "C" std::int64_t __divmoddi4(std::int64_t a, std::int64_t b, std::int64_t* remainder) {
  return DivideSigned(a, b, remainder);
}
