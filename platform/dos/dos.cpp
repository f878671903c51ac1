// The DOS services of pc.h: the heap from DOS memory blocks, the environment, the standard
// output, Ctrl-Break and the end of the process.
#include <cstddef>
#include <cstdint>

#include "platform/dos/services.h"
#include "platform/pc.h"

// Read by BreakInterrupt (break.S): where the console's break flag is.
extern "C" volatile std::uint8_t* g_break_flag;
volatile std::uint8_t* g_break_flag;
extern "C" void BreakInterrupt();

namespace pc {

namespace {

constexpr std::uint16_t kEnvironmentSegmentField = 0x2C;  // in the program segment prefix
constexpr std::uint16_t kStandardOutput = 1;
constexpr std::uint8_t kCtrlBreakVector = 0x1B;
constexpr std::uint8_t kCtrlCExitVector = 0x23;

bool g_break_hooked = false;
FarPointer g_previous_break_handler;
FarPointer g_previous_ctrl_c_handler;

// Whether the environment string at offset starts with name and "=".
bool NameMatches(std::uint16_t segment, std::uint16_t offset, const char* name) {
  for (; *name != '\0'; ++name, ++offset) {
    if (FarPeek(segment, offset) != static_cast<std::uint8_t>(*name)) return false;
  }
  return FarPeek(segment, offset) == '=';
}

std::uint16_t StringLength(std::uint16_t segment, std::uint16_t offset) {
  std::uint16_t length = 0;
  while (FarPeek(segment, static_cast<std::uint16_t>(offset + length)) != 0) ++length;
  return length;
}

std::uint16_t NameLength(const char* name) {
  std::uint16_t length = 0;
  while (name[length] != '\0') ++length;
  return length;
}

}  // namespace

// DOS hands out whole paragraphs, each block at offset 0 of its own segment.
bool AllocateMemory(std::uint32_t bytes, FarPointer* block) {
  const std::uint32_t paragraphs = (bytes + 15) / 16;
  if (paragraphs > 0xFFFF) return false;
  dos::Registers r{0x4800, static_cast<std::uint16_t>(paragraphs), 0, 0};
  dos::Interrupt<0x21>(r);
  if (r.carry) return false;
  *block = FarPointer{r.ax, 0};
  return true;
}

bool FreeMemory(FarPointer block, std::uint32_t /*bytes*/) {
  if (block.offset != 0 || block.segment == 0) return false;
  bool failed;
  std::uint16_t ax = 0x4900;
  asm volatile(
      "pushw %%es\n\t"
      "movw %w[segment], %%es\n\t"
      "int $0x21\n\t"
      "popw %%es"
      : "+a"(ax), "=@ccc"(failed)
      : [segment] "b"(block.segment)
      : "memory");
  return !failed;
}

// The environment is a run of "NAME=value" strings, each ending in 0, ended by an empty one. A
// program may be started without one: its segment is then 0.
long ReadEnvironment(const char* name, char* buffer, std::size_t size) {
  const std::uint16_t segment = FarPeekWord(dos::g_psp_segment, kEnvironmentSegmentField);
  if (segment == 0) return -1;
  const std::uint16_t name_length = NameLength(name);
  std::uint16_t offset = 0;
  while (FarPeek(segment, offset) != 0) {
    const std::uint16_t length = StringLength(segment, offset);
    if (NameMatches(segment, offset, name)) {
      const auto value = static_cast<std::uint16_t>(offset + name_length + 1);
      const long value_length = length - name_length - 1;
      for (std::size_t i = 0; i < size && static_cast<long>(i) < value_length; ++i) {
        buffer[i] = static_cast<char>(FarPeek(segment, static_cast<std::uint16_t>(value + i)));
      }
      return value_length;
    }
    offset = static_cast<std::uint16_t>(offset + length + 1);
  }
  return -1;
}

void WriteStandardOutput(char c) {
  dos::Registers r{0x4000, kStandardOutput, 1, dos::NearOffset(&c)};
  dos::Interrupt<0x21>(r);
}

// Both ways a break reaches a program: the BIOS's interrupt 1Bh, and DOS's interrupt 23h for the
// Ctrl-C keystroke that the BIOS queues as well. Left to DOS, the latter would end the program in
// the middle of the run, in mode 13h, with 1Bh still pointing into the freed program.
void HookBreak(volatile std::uint8_t* flag) {
  g_break_flag = flag;
  g_previous_break_handler = dos::GetVector(kCtrlBreakVector);
  g_previous_ctrl_c_handler = dos::GetVector(kCtrlCExitVector);
  dos::SetVector(kCtrlBreakVector, dos::HandlerVector(BreakInterrupt));
  dos::SetVector(kCtrlCExitVector, dos::HandlerVector(BreakInterrupt));
  g_break_hooked = true;
}

// Every way out comes through here: the end of the run, a break (255) and a run-time error (203).
// DOS would restore 23h from the program segment prefix at exit, but only 1Bh is the BIOS's; both
// are put back here, before anything of the program is freed.
void Terminate(std::uint8_t exit_code) {
  if (g_break_hooked) {
    dos::SetVector(kCtrlBreakVector, g_previous_break_handler);
    dos::SetVector(kCtrlCExitVector, g_previous_ctrl_c_handler);
  }
  dos::Registers r{dos::Word(0x4C, exit_code), 0, 0, 0};
  dos::Interrupt<0x21>(r);
  __builtin_unreachable();  // function 4Ch does not return
}

// The vector comes back in ES:BX.
FarPointer dos::GetVector(std::uint8_t vector) {
  std::uint16_t ax = Word(0x35, vector);
  std::uint16_t segment;
  std::uint16_t offset;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %%dx\n\t"
      "popw %%es"
      : "+a"(ax), "=b"(offset), "=d"(segment)
      :
      : "memory");
  return FarPointer{segment, offset};
}

// The handler goes in DS:DX; DS changes for the call only.
void dos::SetVector(std::uint8_t vector, FarPointer handler) {
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w[segment], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      :
      : "a"(Word(0x25, vector)), "d"(handler.offset), [segment] "b"(handler.segment)
      : "memory");
}

FarPointer dos::HandlerVector(void (*handler)()) {
  std::uint16_t code_segment;
  asm("movw %%cs, %w0" : "=r"(code_segment));
  return FarPointer{code_segment,
                    static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(handler))};
}

}  // namespace pc
