// memcmp as the frame's checks use it, and as the library's other callers need it to order blocks:
// the WebAssembly build brings its own (core/memcmp_simd128.cpp), which compares many bytes a
// step and must still find the first difference, at any length and alignment.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// For blocks of every length up to 200 at every alignment within a word, with no difference and
// with one at each position, where the first block's byte lies above or below the second's (as
// unsigned bytes: 0x80 lies above 0x7F).
TEST(MemoryCompare, FindsTheFirstDifferenceAtAnyLengthAndAlignment) {
  struct Difference {
    std::uint8_t first;
    std::uint8_t second;
  };
  constexpr Difference kDifferences[] = {{2, 1}, {1, 2}, {0x80, 0x7F}, {0x7F, 0x80}, {0xFF, 0}};
  alignas(16) std::uint8_t a[256];
  alignas(16) std::uint8_t b[256];
  for (std::size_t offset = 0; offset < 4; ++offset) {
    for (std::size_t length = 0; length <= 200; ++length) {
      for (std::size_t i = 0; i < sizeof a; ++i) a[i] = b[i] = static_cast<std::uint8_t>(i * 7);
      std::memcpy(b + offset, a + offset, length);
      ASSERT_EQ(std::memcmp(a + offset, b + offset, length), 0) << length;
      for (std::size_t at = 0; at < length; ++at) {
        for (const Difference& difference : kDifferences) {
          a[offset + at] = difference.first;
          b[offset + at] = difference.second;
          // A later difference must not count.
          if (at + 1 < length) b[offset + length - 1] ^= 1;
          ASSERT_EQ(Sign(std::memcmp(a + offset, b + offset, length)),
                    difference.first > difference.second ? 1 : -1)
              << "length " << length << ", at " << at << ", offset " << offset;
          std::memcpy(b + offset, a + offset, length);
        }
      }
    }
  }
}

}  // namespace
