// The port reads of the benchmark: the Escape poll becomes the clock that times the frames, and,
// once they are timed, the floor's passes; then Escape is "held", so the program ends as a user
// would end it.
#include <cstdint>

#include "draw/draw.h"
#include "platform/dos/far_access.h"
#include "platform/dos/ports.h"
#include "platform/dos/tool_services.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "tools/dos-bench/dos_bench.h"

namespace {

constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr std::uint16_t kTickCountOffset = 0x6C;
constexpr std::uint16_t kScreenSegment = 0xA000;
constexpr std::uint16_t kSurfaceDwords = kSurfaceBytes / 4;
// A tick is 65,536 periods of the 1,193,182 Hz timer: 54,925.4 µs, so half a tick is 274,627
// tenths of a microsecond.
constexpr std::uint64_t kHalfTickTenthsOfMicroseconds = 274'627;

// The low word of the BIOS tick count, which the timer interrupt raises 18.2 times a second.
std::uint16_t Ticks() {
  return FarPeekWord(kBiosDataSegment, kTickCountOffset);
}

// Waits for the tick count to change and returns its new value.
std::uint16_t NextTickEdge() {
  const std::uint16_t now = Ticks();
  std::uint16_t next;
  while ((next = Ticks()) == now) {
  }
  return next;
}

// The floor's pass: 64,000 bytes stored into the BackBuffer, then moved to the screen, four at a
// time.
void FloorPass() {
  std::uint16_t offset = 0;
  std::uint16_t count = kSurfaceDwords;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w2, %%es\n\t"
      "rep stosl %%eax, %%es:(%%di)\n\t"
      "popw %%es"
      : "+D"(offset), "+c"(count)
      : "r"(BackBuffer), "a"(0x01010101u)
      : "cc");
  std::uint16_t source = 0;
  std::uint16_t destination = 0;
  count = kSurfaceDwords;
  asm volatile(
      "pushw %%ds\n\t"
      "pushw %%es\n\t"
      "movw %w3, %%es\n\t"
      "movw %w4, %%ds\n\t"
      "rep movsl %%ds:(%%si), %%es:(%%di)\n\t"
      "popw %%es\n\t"
      "popw %%ds"
      : "+S"(source), "+D"(destination), "+c"(count)
      : "r"(kScreenSegment), "r"(BackBuffer)
      : "cc");
}

// value in decimal, with a comma between thousands.
void WriteNumber(std::uint64_t value) {
  char digits[24];
  int n = 0;
  do {
    if (n % 4 == 3) digits[n++] = ',';
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) pc::WriteStandardOutput(digits[--n]);
}

// tenths / 100 with two decimals: microseconds given in tenths, as milliseconds.
void WriteMilliseconds(std::uint64_t tenths_of_us) {
  const std::uint64_t hundredths = tenths_of_us / 100;
  WriteNumber(hundredths / 100);
  pc::WriteStandardOutput('.');
  pc::WriteStandardOutput(static_cast<char>('0' + hundredths / 10 % 10));
  pc::WriteStandardOutput(static_cast<char>('0' + hundredths % 10));
}

// One timing: passes over ticks whole ticks and part of the next, taken as half of it. Writes
// "WHAT: M ms, C cycles (P passes in T ticks)" and returns C.
std::uint64_t Report(const char* what, std::uint32_t passes, std::uint16_t ticks) {
  const std::uint64_t tenths_of_us =
      (2 * std::uint64_t{ticks} + 1) * kHalfTickTenthsOfMicroseconds / passes;
  const std::uint64_t cycles = tenths_of_us * g_bench.cycles_per_ms / 10'000;
  pc::dos::WriteText(what);
  pc::dos::WriteText(": ");
  WriteMilliseconds(tenths_of_us);
  pc::dos::WriteText(" ms, ");
  WriteNumber(cycles);
  pc::dos::WriteText(" cycles (");
  WriteNumber(passes);
  pc::dos::WriteText(" passes in ");
  WriteNumber(ticks);
  pc::dos::WriteText(" ticks)\r\n");
  return cycles;
}

std::uint32_t g_polls;
std::uint16_t g_start;

void MeasureFloorAndReport(std::uint32_t frames, std::uint16_t frame_ticks) {
  const std::uint16_t start = NextTickEdge();
  std::uint32_t passes = 0;
  std::uint16_t elapsed;
  do {
    FloorPass();
    ++passes;
    elapsed = static_cast<std::uint16_t>(Ticks() - start);
  } while (elapsed < g_bench.ticks);
  const std::uint64_t frame = Report("frame", frames, frame_ticks);
  const std::uint64_t floor = Report("floor", passes, elapsed);
  pc::dos::WriteText("frame / floor: ");
  const std::uint64_t tenths = (10 * frame + floor / 2) / (floor == 0 ? 1 : floor);
  WriteNumber(tenths / 10);
  pc::WriteStandardOutput('.');
  pc::WriteStandardOutput(static_cast<char>('0' + tenths % 10));
  pc::dos::WriteText("\r\n");
}

}  // namespace

// Poll 0 follows frame 0, which the timing leaves out: it waits for a tick edge. Every later poll
// counts a frame, until the ticks are up.
std::uint8_t pc::InByte(std::uint16_t port) {
  if (port != kKeyboardDataPort) return dos::ReadPort(port);
  if (g_polls++ == 0) {
    g_start = NextTickEdge();
    return 0;
  }
  const auto elapsed = static_cast<std::uint16_t>(Ticks() - g_start);
  if (elapsed < g_bench.ticks) return 0;
  MeasureFloorAndReport(g_polls - 1, elapsed);
  return kEscapeMakeCode;
}
