// memcmp for the WebAssembly build, up to 64 bytes a step. Emscripten's C library compares four
// bytes a step, and one by one where either block is not four-byte aligned, and the frame
// compares some 2 KB each time to learn that nothing changed: the wave entries the wave-colour
// table was built from, the banner's bits, and the band colours and banner of the remembered
// emboss. This definition comes before the library's in the link, as every object does.
#include <wasm_simd128.h>

#include <cstddef>

namespace {

// Whether the sixteen bytes at x + i and y + i are the same, all ones where they are.
v128_t Same(const unsigned char* x, const unsigned char* y, std::size_t i) {
  return wasm_i8x16_eq(wasm_v128_load(x + i), wasm_v128_load(y + i));
}

}  // namespace

// Sixty-four bytes a step while they match, then sixteen, then the first difference byte by byte.
extern "C" int memcmp(const void* a, const void* b, std::size_t count) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  std::size_t i = 0;
  while (i + 64 <= count && wasm_i8x16_all_true(wasm_v128_and(
                                wasm_v128_and(Same(x, y, i), Same(x, y, i + 16)),
                                wasm_v128_and(Same(x, y, i + 32), Same(x, y, i + 48))))) {
    i += 64;
  }
  while (i + 16 <= count && wasm_i8x16_all_true(Same(x, y, i))) i += 16;
  for (; i < count; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}
