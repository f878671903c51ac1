// The emulated PC's services: each pc:: operation acts on the machine state as the BIOS, the VGA,
// the keyboard controller or DOS would.
#include "platform/emulated/machine.h"

#include <cstring>

#include "platform/emulated/rom_font.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

namespace pc::emulated {

alignas(64) std::uint8_t g_memory[kAddressSpaceBytes];
bool g_near_views = true;

namespace {

// The one machine that both the pc:: services and the host's event functions change; PowerOn sets
// it up again, so a process can run programs one after another.
Machine g_machine;

constexpr std::uint16_t kParagraphBytes = 16;
constexpr std::uint8_t kCtrlBreakReleaseCode = 0xC6;
// Memory that no program has written holds whatever was there before; a recognisable pattern
// shows any read of a heap block before it is cleared.
constexpr std::uint8_t kStaleHeapByte = 0xCC;

// Expects row 0..24 and column 0..79. A cell is two bytes, character then attribute: row 1, column
// 0 lies at offset 160.
std::uint8_t* TextCell(int row, int column) {
  return Linear(kTextSegment, static_cast<std::uint16_t>((row * kTextColumns + column) * 2));
}

void ClearTextScreen(std::uint8_t attribute) {
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      TextCell(row, column)[0] = ' ';
      TextCell(row, column)[1] = attribute;
    }
  }
  g_machine.cursor_row = 0;
  g_machine.cursor_column = 0;
}

void ScrollTextUp() {
  // Source and destination overlap, hence memmove. The bottom row is not overwritten, so its first
  // cell still gives the attribute for the new blank row.
  std::memmove(TextCell(0, 0), TextCell(1, 0), (kTextRows - 1) * kTextColumns * 2);
  const std::uint8_t attribute = TextCell(kTextRows - 1, 0)[1];
  for (int column = 0; column < kTextColumns; ++column) {
    TextCell(kTextRows - 1, column)[0] = ' ';
    TextCell(kTextRows - 1, column)[1] = attribute;
  }
}

// Leaves the column alone, so a line feed moves straight down; the row stays within 0..24.
void NextTextRow() {
  if (++g_machine.cursor_row == kTextRows) {
    ScrollTextUp();
    g_machine.cursor_row = kTextRows - 1;
  }
}

}  // namespace

void PowerOn(const MachineConfig& config, Host& host) {
  // Must come first: the font, the heap pattern and the text screen are all written into this
  // memory below.
  std::memset(g_memory, 0, sizeof g_memory);
  std::memcpy(Linear(kRomFontPointer.segment, kRomFontPointer.offset), kRomFont8x8.data(),
              kRomFont8x8.size());
  // A larger heap would run into the frame buffer at A000:0000.
  const std::uint32_t heap_bytes =
      config.heap_bytes < kMaxHeapBytes ? config.heap_bytes : kMaxHeapBytes;
  std::memset(Linear(kHeapSegment, 0), kStaleHeapByte, heap_bytes);

  Machine& m = g_machine;
  m.video_mode = config.initial_video_mode;
  LoadDefaultPalette(m.dac);
  m.dac_write_index = 0;
  m.dac_component = 0;
  m.port60 = 0x9C;  // the release of Enter, which started the program
  m.keyboard_count = 0;
  m.pause_bytes_seen = 0;
  m.paused = false;
  ClearTextScreen(config.initial_text_attribute);
  m.break_flag = nullptr;
  // The first segment past the heap. The full 532,480 bytes are 8200h paragraphs, and 1E00h +
  // 8200h = A000h.
  m.heap_end_segment = static_cast<std::uint16_t>(kHeapSegment + heap_bytes / kParagraphBytes);
  m.heap_block_count = 0;
  m.polls = 0;
  m.environment = config.environment;
  m.host = &host;
}

namespace {

// First fit between the blocks in use, which are kept in address order.
bool AllocateParagraphs(std::uint16_t paragraphs, std::uint16_t* segment) {
  Machine& m = g_machine;
  if (m.heap_block_count == kMaxHeapBlocks) return false;
  std::uint32_t start = kHeapSegment;
  int slot = 0;
  // start is the low end of the gap before slot. With 10h-paragraph blocks at 1E00h and 1E20h, a
  // request for 10h fits at 1E10h, while one for 11h goes behind the second block, to 1E30h.
  for (; slot < m.heap_block_count; ++slot) {
    if (start + paragraphs <= m.heap_blocks[slot].segment) break;
    start = m.heap_blocks[slot].segment + m.heap_blocks[slot].paragraphs;
  }
  // start is 32 bits wide so that this sum cannot wrap: 1E00h + FFFFh is 11DFFh.
  if (start + paragraphs > m.heap_end_segment) return false;
  // Moves entries from the top down, so that none is overwritten before it is copied; the count
  // test above leaves room for one more.
  for (int i = m.heap_block_count; i > slot; --i) m.heap_blocks[i] = m.heap_blocks[i - 1];
  m.heap_blocks[slot] = HeapBlock{static_cast<std::uint16_t>(start), paragraphs};
  ++m.heap_block_count;
  *segment = static_cast<std::uint16_t>(start);
  return true;
}

}  // namespace

Machine& machine() {
  return g_machine;
}

// The jump buffer belongs to this frame, which stays live while program runs, so Terminate may be
// called at any depth. The jump runs no destructors: frames it skips must hold no objects that
// need one.
int Run(const MachineConfig& config, Host& host, void (*program)()) {
  PowerOn(config, host);
  // Terminate comes back here with the exit code + 1, since setjmp's own return is 0.
  const int jumped = setjmp(g_machine.exit_jump);
  if (jumped != 0) return jumped - 1;
  program();
  return 0;  // not reached: the program ends through pc::Terminate
}

void KeyDown(std::uint8_t make_code, std::uint8_t character) {
  Machine& m = g_machine;
  m.port60 = make_code;
  m.pause_bytes_seen = 0;
  // The keystroke that ends a pause is only that.
  if (m.paused) {
    m.paused = false;
    return;
  }
  // With the buffer full the keystroke is lost, but the port already shows its code.
  if (m.keyboard_count < kKeyboardBufferSlots) {
    m.keyboard_buffer[m.keyboard_count++] = static_cast<std::uint16_t>(make_code << 8 | character);
  }
}

void KeyUp(std::uint8_t make_code) {
  // Bit 7 marks a release: 1Ch becomes 9Ch.
  g_machine.port60 = static_cast<std::uint8_t>(make_code | 0x80);
  g_machine.pause_bytes_seen = 0;
}

void KeyboardByte(std::uint8_t byte) {
  Machine& m = g_machine;
  m.port60 = byte;
  // E1 1D 45 is Pause; its other three bytes, like a shift key's, change nothing.
  constexpr int kPauseBytes = 3;
  // pause_bytes_seen is also the index of the byte expected next, 0..2 between calls.
  if (byte == kPauseKeyBytes[m.pause_bytes_seen]) {
    if (++m.pause_bytes_seen == kPauseBytes) {
      m.paused = true;
      m.pause_bytes_seen = 0;
    }
  } else {
    // A byte that breaks the sequence may itself begin a new one: E1 1D E1 1D 45 still pauses.
    m.pause_bytes_seen = byte == kPauseKeyBytes[0] ? 1 : 0;
  }
}

void PressPause() {
  for (const std::uint8_t byte : kPauseKeyBytes) KeyboardByte(byte);
}

bool Paused() {
  return g_machine.paused;
}

// The BIOS empties its buffer and raises the Ctrl-Break interrupt, whose handler notes it.
void PressCtrlBreak() {
  Machine& m = g_machine;
  m.port60 = kCtrlBreakReleaseCode;
  m.keyboard_count = 0;
  // Null while no program has hooked the break; then only the port and the buffer change.
  if (m.break_flag != nullptr) *m.break_flag = 1;
}

const std::uint8_t* FrameBuffer() {
  return Linear(kFrameBufferSegment, 0);
}

void TextScreenRow(int row, char* out) {
  int length = 0;
  for (int column = 0; column < kTextColumns; ++column) {
    out[column] = static_cast<char>(TextCell(row, column)[0]);
    // Ends up just past the last character that is not a space, so inner spaces stay and a blank
    // row gives an empty string.
    if (out[column] != ' ') length = column + 1;
  }
  out[length] = '\0';
}

}  // namespace pc::emulated

namespace pc {

using emulated::g_machine;
using emulated::Linear;

void SetVideoMode(std::uint8_t mode) {
  // Mode 93h, for example, selects 13h with the keep bit set. The palette is reloaded either way.
  const std::uint8_t number = mode & 0x7F;
  g_machine.video_mode = number;
  emulated::LoadDefaultPalette(g_machine.dac);
  if ((mode & 0x80) != 0) return;  // bit 7 keeps the display memory
  if (number == kGraphicsMode13h) {
    // Clears the whole 64 KiB segment, beyond the 64,000 bytes that the display shows.
    std::memset(Linear(emulated::kFrameBufferSegment, 0), 0, 0x10000);
  } else {
    emulated::ClearTextScreen(emulated::kDefaultTextAttribute);
  }
}

std::uint8_t GetVideoMode() {
  return g_machine.video_mode;
}

FarPointer GetFont8x8() {
  return emulated::kRomFontPointer;
}

std::uint8_t ReadAttributeAtCursor() {
  return emulated::TextCell(g_machine.cursor_row, g_machine.cursor_column)[1];
}

void OutByte(std::uint16_t port, std::uint8_t value) {
  emulated::Machine& m = g_machine;
  m.host->OnPortWrite(port, value);
  if (port == kDacWriteIndexPort) {
    m.dac_write_index = value;
    // Choosing an entry also drops a half-written triple: the next data byte is red again.
    m.dac_component = 0;
  } else if (port == kDacDataPort) {
    // The DAC keeps 6 bits a level and moves to the next entry after blue.
    emulated::Rgb& entry = m.dac[m.dac_write_index];
    std::uint8_t* levels[3] = {&entry.red, &entry.green, &entry.blue};
    *levels[m.dac_component] = value & 0x3F;
    if (++m.dac_component == 3) {
      m.dac_component = 0;
      // The 8-bit index wraps from 255 to 0, which keeps it inside dac.
      ++m.dac_write_index;
    }
  }
}

std::uint8_t InByte(std::uint16_t port) {
  if (port != kKeyboardDataPort) return 0xFF;
  // Runs before port60 is read; otherwise a key that the host delivers here would show one poll
  // late.
  g_machine.host->OnKeyboardPoll(g_machine.polls++);
  return g_machine.port60;
}

bool AllocateMemory(std::uint32_t bytes, FarPointer* block) {
  // Rounds up to whole paragraphs: 16 bytes take one, 17 take two.
  const std::uint32_t paragraphs = (bytes + 15) / 16;
  std::uint16_t segment;
  // Tested before the narrowing cast, which would turn 10000h paragraphs (1 MiB) into 0.
  if (paragraphs > 0xFFFF ||
      !emulated::AllocateParagraphs(static_cast<std::uint16_t>(paragraphs), &segment)) {
    return false;
  }
  *block = FarPointer{segment, 0};
  return true;
}

// Frees only a block whose start and rounded size both match: one allocated with 20 bytes also
// goes with 17 to 32. Anything else returns false and changes nothing.
bool FreeMemory(FarPointer block, std::uint32_t bytes) {
  emulated::Machine& m = g_machine;
  const std::uint32_t paragraphs = (bytes + 15) / 16;
  for (int i = 0; i < m.heap_block_count; ++i) {
    const emulated::HeapBlock& candidate = m.heap_blocks[i];
    if (block.offset == 0 && candidate.segment == block.segment &&
        candidate.paragraphs == paragraphs) {
      // Closing the gap keeps the address order that AllocateParagraphs' search relies on.
      for (int j = i; j + 1 < m.heap_block_count; ++j) m.heap_blocks[j] = m.heap_blocks[j + 1];
      --m.heap_block_count;
      return true;
    }
  }
  return false;
}

// Returns the value's full length even when only size bytes fit, so a result above size means it
// was cut. No terminator is added; -1 means not found, 0 an empty value.
long ReadEnvironment(const char* name, char* buffer, std::size_t size) {
  const std::size_t name_length = std::strlen(name);
  for (const char* const* entry = g_machine.environment; entry != nullptr && *entry != nullptr;
       ++entry) {
    // The test for '=' keeps PATH from matching PATHEXT=.
    if (std::strncmp(*entry, name, name_length) != 0 || (*entry)[name_length] != '=') continue;
    const char* value = *entry + name_length + 1;
    const std::size_t length = std::strlen(value);
    std::memcpy(buffer, value, length < size ? length : size);
    return static_cast<long>(length);
  }
  return -1;
}

void WriteStandardOutput(char c) {
  g_machine.host->OnStandardOutput(c);
}

void WriteConsole(char c, std::uint8_t attribute) {
  emulated::Machine& m = g_machine;
  m.host->OnConsoleText(c);
  if (c == '\r') {
    m.cursor_column = 0;
  } else if (c == '\n') {
    emulated::NextTextRow();
  } else {
    std::uint8_t* cell = emulated::TextCell(m.cursor_row, m.cursor_column);
    cell[0] = static_cast<std::uint8_t>(c);
    cell[1] = attribute;
    // Wraps as soon as the last column is filled, so the cursor always names a real cell; a
    // character in the bottom right corner scrolls at once.
    if (++m.cursor_column == emulated::kTextColumns) {
      m.cursor_column = 0;
      emulated::NextTextRow();
    }
  }
}

// The flag must stay valid until Terminate or another HookBreak call replaces it.
void HookBreak(volatile std::uint8_t* flag) {
  g_machine.break_flag = flag;
}

void FlushKeyboardBuffer() {
  g_machine.keyboard_count = 0;
}

// The emulated PC computes on the host, whose 80-bit type, where it has one, is its coprocessor.
bool CoprocessorPresent() {
  return true;
}

void StartCoprocessor() {}

void Terminate(std::uint8_t exit_code) {
  // The flag belongs to the program that is ending, so a later Ctrl-Break must not write to it.
  g_machine.break_flag = nullptr;
  // The sum is an int: code 255 travels as 256 and does not wrap to 0.
  std::longjmp(g_machine.exit_jump, exit_code + 1);
}

}  // namespace pc
