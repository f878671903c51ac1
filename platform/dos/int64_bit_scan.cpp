// The 64-bit count of trailing zero bits that GCC leaves to its runtime library on a 32-bit
// target, which this build has none of: the frame's emboss walks the set bits of 64-bit words.
#include <cstdint>

// As the runtime library's: value is not 0.
extern "C" int __ctzdi2(std::uint64_t value) {
  const auto low = static_cast<std::uint32_t>(value);
  if (low != 0) return __builtin_ctz(low);
  return 32 + __builtin_ctz(static_cast<std::uint32_t>(value >> 32));
}
