// The four memory functions that GCC requires of a freestanding environment: it calls them for
// block copies, clears and compares on its own. String instructions on the data segment
// (DS = ES).
#include <cstddef>

extern "C" void* memset(void* destination, int value, std::size_t count) {
  void* d = destination;
  asm volatile("rep stosb %%al, %%es:(%%edi)" : "+D"(d), "+c"(count) : "a"(value) : "memory");
  return destination;
}

// Four bytes a move, then the rest one by one.
extern "C" void* memcpy(void* destination, const void* source, std::size_t count) {
  void* d = destination;
  const void* s = source;
  std::size_t dwords = count / 4;
  asm volatile(
      "rep movsl %%ds:(%%esi), %%es:(%%edi)\n\t"
      "movl %3, %%ecx\n\t"
      "rep movsb %%ds:(%%esi), %%es:(%%edi)"
      : "+D"(d), "+S"(s), "+c"(dwords)
      : "d"(count % 4)
      : "memory");
  return destination;
}

// Overlapping blocks are copied from the end down when the destination lies above the source.
extern "C" void* memmove(void* destination, const void* source, std::size_t count) {
  if (destination <= source || count == 0) return memcpy(destination, source, count);
  void* d = static_cast<char*>(destination) + count - 1;
  const void* s = static_cast<const char*>(source) + count - 1;
  asm volatile(
      "std\n\t"
      "rep movsb %%ds:(%%esi), %%es:(%%edi)\n\t"
      "cld"
      : "+D"(d), "+S"(s), "+c"(count)
      :
      : "memory");
  return destination;
}

// Four bytes a comparison while they agree (each frame compares the 567 bytes of BannerBits with
// the ones its banner columns were made from), then the differing word, or what is left, byte by
// byte.
extern "C" int memcmp(const void* a, const void* b, std::size_t count) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  std::size_t dwords = count / 4;
  std::size_t bytes = count % 4;
  if (dwords != 0) {
    bool equal;
    asm volatile("repe cmpsl %%es:(%%edi), %%ds:(%%esi)"
                 : "+S"(x), "+D"(y), "+c"(dwords), "=@ccz"(equal)
                 :
                 : "memory");
    if (!equal) {
      x -= 4;
      y -= 4;
      bytes = 4;
    }
  }
  for (std::size_t i = 0; i < bytes; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}
