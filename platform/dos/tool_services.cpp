#include "platform/dos/tool_services.h"

#include "platform/dos/services.h"
#include "platform/pc.h"

namespace pc::dos {

namespace {

constexpr std::uint16_t kCommandTailLength = 0x80;  // in the program segment prefix
constexpr std::uint16_t kFirstFcb = 0x5C;
constexpr std::uint16_t kSecondFcb = 0x6C;

// The parameter block of function 4B00h: the child's environment (0: a copy of this one), then
// far pointers, offset first, to its command tail and its two file control blocks.
struct ExecParameters {
  std::uint16_t environment;
  std::uint16_t tail_offset, tail_segment;
  std::uint16_t first_fcb_offset, first_fcb_segment;
  std::uint16_t second_fcb_offset, second_fcb_segment;
};

}  // namespace

void ReadCommandTail(char (&buffer)[128]) {
  const std::uint8_t length = FarPeek(g_psp_segment, kCommandTailLength);
  auto offset = static_cast<std::uint16_t>(kCommandTailLength + 1);
  const auto end = static_cast<std::uint16_t>(offset + (length < 127 ? length : 127));
  while (offset < end && FarPeek(g_psp_segment, offset) == ' ') ++offset;
  int size = 0;
  for (; offset < end; ++offset) buffer[size++] = static_cast<char>(FarPeek(g_psp_segment, offset));
  buffer[size] = '\0';
}

int CreateFile(const char* name) {
  Registers r{0x3C00, 0, 0, NearOffset(name)};
  Interrupt<0x21>(r);
  return r.carry ? -1 : r.ax;
}

// DS:DX is the source: DS changes for the call only, and nothing in between reads memory.
bool WriteFile(int handle, FarPointer source, std::uint16_t count) {
  std::uint16_t ax = 0x4000;
  bool failed;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w[segment], %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(ax), "=@ccc"(failed)
      : "b"(static_cast<std::uint16_t>(handle)), "c"(count),
        "d"(source.offset), [segment] "S"(source.segment)
      : "memory");
  return !failed && ax == count;
}

void CloseFile(int handle) {
  Registers r{0x3E00, static_cast<std::uint16_t>(handle), 0, 0};
  Interrupt<0x21>(r);
}

// A command tail is its length, the text and a carriage return. ES = DS, as the call wants.
char* SplitProgramTail(char* tail) {
  char* arguments = tail;
  while (*arguments != '\0' && *arguments != ' ') ++arguments;
  if (arguments == tail) return nullptr;
  if (*arguments == ' ') *arguments++ = '\0';
  return arguments;
}

int RunProgram(const char* path, const char* arguments) {
  char tail[128];
  std::uint8_t length = 0;
  for (; arguments[length] != '\0' && length < 125; ++length) tail[1 + length] = arguments[length];
  tail[0] = static_cast<char>(length);
  tail[1 + length] = '\r';
  const FarPointer near_tail = NearToFar(tail);
  const ExecParameters parameters = {
      0, near_tail.offset, near_tail.segment, kFirstFcb, g_psp_segment, kSecondFcb, g_psp_segment};
  std::uint16_t ax = 0x4B00;
  bool failed;
  // The child leaves ESP's upper half as it likes; the compiled code needs it 0.
  asm volatile(
      "pushl %%ebp\n\t"
      "int $0x21\n\t"
      "movzwl %%sp, %%esp\n\t"
      "popl %%ebp"
      : "+a"(ax), "=@ccc"(failed)
      : "d"(NearOffset(path)), "b"(NearOffset(&parameters))
      : "cx", "si", "di", "memory");
  if (failed) return -1;
  Registers r{0x4D00, 0, 0, 0};
  Interrupt<0x21>(r);
  return LowByte(r.ax);
}

FarPointer NearToFar(const void* buffer) {
  std::uint16_t segment;
  asm("movw %%ds, %w0" : "=r"(segment));
  return FarPointer{segment, NearOffset(buffer)};
}

void WriteText(const char* text) {
  for (; *text != '\0'; ++text) pc::WriteStandardOutput(*text);
}

}  // namespace pc::dos
