#include "fuzz/key_reader_check.h"

#include <set>

#include "hosts/term/key_reader.h"

namespace key_fuzz {

namespace {

using pc::term::InputEvent;
using pc::term::InputKind;
using pc::term::KeyReader;

// Takes the events due at now, noting the keys down; a fault for an event that is not sound.
std::string TakeEvents(KeyReader& reader, double now, std::set<const pc::native::PcKey*>* down) {
  InputEvent event;
  while (reader.Next(now, &event)) {
    if (event.kind != InputKind::kKey) continue;
    if (event.key == nullptr) return "a key event names no key";
    if (event.down) {
      down->insert(event.key);
    } else if (down->erase(event.key) == 0 && !reader.ReleasesReported()) {
      return "a timed release of a key that is not down";
    }
  }
  return "";
}

}  // namespace

std::string CheckKeyReading(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return "";
  KeyReader reader;
  reader.SetReleasesReported((data[0] & 1) != 0);
  std::set<const pc::native::PcKey*> down;
  double now = 1.0;
  std::size_t at = 1;
  while (at + 2 <= size) {
    now += data[at] * 0.005;
    const std::size_t length = std::min<std::size_t>(data[at + 1] & 0x0F, size - at - 2);
    reader.Feed(data + at + 2, length, now);
    at += 2 + length;
    const std::string fault = TakeEvents(reader, now, &down);
    if (!fault.empty()) return fault;
  }
  // Long after the last byte: a lone Escape has counted, and every timed key is up again.
  const double later = now + KeyReader::kEscapeWaitSeconds + KeyReader::kHeldSeconds + 1.0;
  std::string fault = TakeEvents(reader, later, &down);
  if (fault.empty()) fault = TakeEvents(reader, later + KeyReader::kHeldSeconds + 1.0, &down);
  if (!fault.empty()) return fault;
  if (reader.NextDue() != KeyReader::kNever) return "something still waits with no input";
  if (!reader.ReleasesReported() && !down.empty()) return "a key is left held";
  return "";
}

}  // namespace key_fuzz
