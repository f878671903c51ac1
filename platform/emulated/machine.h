#pragma once
// The emulated PC that hosted builds run the program on: a real-mode address space with the VGA
// frame buffer, the text screen and the BIOS font where a PC has them, a VGA DAC, the keyboard
// controller's data port and the BIOS keyboard buffer, a DOS heap, an environment and the
// console. A host (headless, window, browser page) drives it through the Host callbacks.
//
// Address map (linear):
//   00000-1DFFF  interrupt vectors, BIOS data, DOS, and the program's image and 16 KiB stack
//   1E000-9FFFF  the heap, up to 532,480 bytes; its first block starts at offset 0 of a segment
//   A0000-AFFFF  the VGA frame buffer (mode 13h)
//   B8000-B8F9F  the 80×25 text screen (mode 3), character and attribute per cell
//   F0000-FFFFF  the BIOS ROM, with the 8×8 font of characters 0..127 at F000:FA6E
#include <csetjmp>
#include <cstdint>

#include "platform/far.h"

namespace pc::emulated {

inline constexpr std::uint16_t kHeapSegment = 0x1E00;
inline constexpr std::uint16_t kFrameBufferSegment = 0xA000;
inline constexpr std::uint16_t kTextSegment = 0xB800;
inline constexpr FarPointer kRomFontPointer = {0xF000, 0xFA6E};
inline constexpr std::uint32_t kMaxHeapBytes = (0xA000u - kHeapSegment) * 16u;
inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr std::uint8_t kDefaultTextAttribute = 0x07;
inline constexpr int kKeyboardBufferSlots = 15;  // as the BIOS's 32-byte ring holds
inline constexpr int kMaxHeapBlocks = 8;

struct Rgb {
  std::uint8_t red, green, blue;  // 6-bit levels, 0..63
};

// What the host learns of the running program, and where it steps in.
class Host {
 public:
  virtual ~Host() = default;
  // The program reads the keyboard data port: once a frame, right after presenting it. poll
  // counts the reads from 0, so it is also the number of the frame on the screen. The host may
  // change the keyboard state here; the read returns the port as the host leaves it.
  virtual void OnKeyboardPoll(std::uint32_t poll) = 0;
  // A character that the console writes on the text screen.
  virtual void OnConsoleText(char c) = 0;
  // A character written to the process's standard output.
  virtual void OnStandardOutput(char c) = 0;
  // An OUT of value to port, before the machine acts on it. The program writes ports only to
  // program the palette, once a run, so this costs the frames nothing.
  virtual void OnPortWrite(std::uint16_t /*port*/, std::uint8_t /*value*/) {}
};

struct MachineConfig {
  std::uint32_t heap_bytes = kMaxHeapBytes;  // what DOS leaves for the heap, at most kMaxHeapBytes
  std::uint8_t initial_video_mode = 0x03;    // the display as the process finds it
  std::uint8_t initial_text_attribute = kDefaultTextAttribute;  // under the cursor at start
  const char* const* environment = nullptr;  // "NAME=value" strings, ending with nullptr
};

struct HeapBlock {
  std::uint16_t segment;
  std::uint16_t paragraphs;
};

struct Machine {
  std::uint8_t video_mode;
  Rgb dac[256];
  std::uint8_t dac_write_index;
  std::uint8_t dac_component;  // 0, 1, 2: red, green, blue of the next data-port write
  std::uint8_t port60;
  int pause_bytes_seen;  // how much of Pause's first three bytes has just come
  bool paused;           // the BIOS holds the program after a Pause
  std::uint16_t keyboard_buffer[kKeyboardBufferSlots];  // scan code × 256 + character
  int keyboard_count;
  int cursor_row, cursor_column;
  volatile std::uint8_t* break_flag;  // set by Ctrl-Break while hooked
  std::uint16_t heap_end_segment;
  HeapBlock heap_blocks[kMaxHeapBlocks];
  int heap_block_count;
  std::uint32_t polls;
  const char* const* environment;
  Host* host;
  std::jmp_buf exit_jump;
};

Machine& machine();

// Sets the machine up as a process start finds it: memory cleared, the BIOS font in ROM, the
// display in config's mode, the heap as config says, no keys pressed.
void PowerOn(const MachineConfig& config, Host& host);

// Powers the machine on, runs program on it and returns the process's exit code.
// program must end through pc::Terminate.
int Run(const MachineConfig& config, Host& host, void (*program)());

// Keyboard events, as the keyboard controller and the BIOS see them.
void KeyDown(std::uint8_t make_code, std::uint8_t character);  // also typed into the buffer
void KeyUp(std::uint8_t make_code);
// A byte from the keyboard that types nothing: a prefix such as E0h, or a shift key's code.
void KeyboardByte(std::uint8_t byte);
void PressCtrlBreak();
// A press of Pause: the keyboard sends all of kPauseKeyBytes (and nothing for the release).
void PressPause();
// Whether the BIOS holds the program after a Pause. A host holds the keyboard poll meanwhile,
// taking events, until a key that types (KeyDown) ends it.
bool Paused();

// The standard VGA power-on palette that every mode switch loads.
void LoadDefaultPalette(Rgb* dac);

// The frame buffer as the display shows it in mode 13h.
const std::uint8_t* FrameBuffer();

// Row row of the text screen's characters, without trailing spaces, into out (81 bytes).
void TextScreenRow(int row, char* out);

}  // namespace pc::emulated
