#pragma once
// The keys in a terminal's input bytes, as presses and releases of PC keys.
//
// Where the terminal speaks the kitty keyboard protocol (set to report event types and every key
// as an escape code), each key comes with its press, repeats and release, named by the key rather
// than by the character it types, so it maps to the PC's key as the window's does. Elsewhere a
// terminal sends only characters and a few escape sequences, with no release: each key is then
// pressed when its bytes come and released kHeldSeconds later, unless it comes again meanwhile
// (the terminal's auto-repeat), and a lone Escape byte is the Escape key once kEscapeWaitSeconds
// pass with nothing after it, since it also starts every escape sequence.
//
// The reader also recognises the answers to the queries that the host sends the terminal: the
// kitty protocol's flags, the device attributes, the kitty graphics protocol's answer and the
// status report.
#include <cstddef>
#include <cstdint>

#include "hosts/native/key_map.h"

namespace pc::term {

enum class InputKind {
  kKey,               // key pressed (down) or released
  kBreak,             // Ctrl+C or Ctrl+Pause sent as a key: the PC's Ctrl-Break
  kPause,             // Pause
  kSuspend,           // Ctrl+Z sent as a key: stop, as SIGTSTP does
  kKittyFlags,        // the answer to the kitty keyboard protocol's query: value is the flags
  kDeviceAttributes,  // the answer to the primary device attributes query: value is 1 where it
                      // lists sixel graphics (4), else 0
  kKittyGraphics,     // the answer to a kitty graphics query: value is 1 for OK, 0 for an error
  kStatusReport,      // the answer to a device status request: the terminal has taken all before
};

struct InputEvent {
  InputKind kind;
  const native::PcKey* key;  // kKey only
  bool down;
  native::Modifiers held;
  int value;
};

class KeyReader {
 public:
  static constexpr double kEscapeWaitSeconds = 0.1;
  static constexpr double kHeldSeconds = 0.25;
  static constexpr double kNever = 1e300;

  // Keys from now on come with their releases (the kitty protocol is on), or not.
  void SetReleasesReported(bool reported) { releases_reported_ = reported; }
  bool ReleasesReported() const { return releases_reported_; }

  // Takes bytes that arrived at time now (seconds on a steady clock).
  void Feed(const std::uint8_t* bytes, std::size_t count, double now);

  // The next event due at time now, in order; false when there is none yet.
  bool Next(double now, InputEvent* event);

  // When an event falls due with no more input: a lone Escape or a timed release; kNever if none.
  double NextDue() const;

  // Whether a lone Escape byte waits, to be the Escape key once kEscapeWaitSeconds pass with
  // nothing after it.
  bool EscapeWaiting() const;

  // Releases every key held by time at once, as when the terminal is left.
  void ReleaseAll();

 private:
  // Long enough for a kitty graphics answer with its error message.
  static constexpr std::size_t kMaxSequence = 256;
  static constexpr std::size_t kQueueSize = 64;
  static constexpr std::size_t kMaxHeld = 8;

  // Decodes the start of pending_; returns the bytes used, or 0 when more are needed.
  std::size_t DecodeOne(std::size_t count);
  std::size_t DecodeCsi(std::size_t count);
  // ESC _ ... ESC \: an application program command, of which only the kitty graphics answer
  // means anything here.
  std::size_t DecodeApc(std::size_t count);
  // fields_listed has bit n set where a field is n (n < 32), for the lists of device attributes.
  void ControlSequence(char prefix, const int (*fields)[3], int field_count,
                       std::uint32_t fields_listed, char final);
  void LegacyByte(std::uint8_t byte, bool alt);
  // A key from an escape sequence, pressed (down) or released; where releases are not reported,
  // it is a press that PressHeld lets go of.
  void SequenceKey(const native::PcKey* key, native::Modifiers held, bool down);
  // A press whose release the terminal does not report: one is made kHeldSeconds after it.
  void PressHeld(const native::PcKey* key, native::Modifiers held);
  void Push(const InputEvent& event);
  void FlushPending();

  bool releases_reported_ = false;
  std::uint8_t pending_[kMaxSequence] = {};
  std::size_t pending_count_ = 0;
  double pending_since_ = 0;
  double now_ = 0;
  InputEvent queue_[kQueueSize] = {};
  std::size_t queue_head_ = 0, queue_count_ = 0;
  struct Held {
    const native::PcKey* key;
    double release_at;
  };
  Held held_[kMaxHeld] = {};
  std::size_t held_count_ = 0;
};

}  // namespace pc::term
