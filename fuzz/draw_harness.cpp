/*
 * Decodes a byte string into drawing operations and carries each out twice, by Run on the emulated
 * memory and by RunModel on plain pixel arrays, then compares the two. Check starts both Surfaces
 * from the pattern, compares what an operation involves right after it, and at the end of the list
 * compares both Surfaces and the bytes around them. Memory, pattern and models outlast a call, so
 * a Check relies on the one before having left the guard bytes as laid out, which Fault ensures
 * after a failure.
 */
#include "fuzz/draw_harness.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/emulated/far_access.h"

namespace draw_fuzz {

namespace {

using pc::emulated::g_memory;
using pc::emulated::kAddressSpaceBytes;

// The order is that of the encoding and indexes kNumbers and kNames; kKinds, last, is the number
// of operations.
enum Kind { kPutPixel, kHLine, kLine, kClear, kCopy, kKinds };

// Only the first NumberCount(kind) entries of a are set, and colour stays unset for a copy.
struct Operation {
  int kind;
  int surface;  // 0 or 1, an index into kSurfaces
  std::int16_t a[4];
  std::uint8_t colour;
};

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}
  bool Byte(std::uint8_t* value) {
    if (left_ == 0) return false;
    *value = *data_++;
    --left_;
    return true;
  }
  // The bytes 0xFE 0xFF give 0xFFFE, which the cast turns into -2. If only one byte is left, it is
  // consumed and the read fails.
  bool Number(std::int16_t* value) {
    std::uint8_t low, high;
    if (!Byte(&low) || !Byte(&high)) return false;
    *value = static_cast<std::int16_t>(low | high << 8);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t left_;
};

int NumberCount(int kind) {
  constexpr int kNumbers[kKinds] = {2, 3, 4, 0, 0};
  return kNumbers[kind];
}

bool ReadOperation(Reader& in, Operation* op) {
  std::uint8_t selector;
  if (!in.Byte(&selector)) return false;
  // Selector 7 gives kind 2, a line, on Surface 1.
  op->kind = selector % kKinds;
  op->surface = selector / kKinds % 2;
  for (int i = 0; i < NumberCount(op->kind); ++i) {
    if (!in.Number(&op->a[i])) return false;
  }
  return op->kind == kCopy || in.Byte(&op->colour);
}

std::string Describe(const Operation& op) {
  constexpr const char* kNames[kKinds] = {"PutPixel", "HLine", "Line", "ClearSurface",
                                          "CopySurface"};
  std::string text = std::string(kNames[op.kind]) + "(";
  for (int i = 0; i < NumberCount(op.kind); ++i) text += std::to_string(op.a[i]) + ", ";
  if (op.kind != kCopy) text += "colour " + std::to_string(op.colour) + ", ";
  return text + "Surface " + std::to_string(op.surface) + ")";
}

void Run(const Operation& op) {
  const Surface surface = kSurfaces[op.surface];
  switch (op.kind) {
    case kPutPixel:
      PutPixel(op.a[0], op.a[1], op.colour, surface);
      break;
    case kHLine:
      HLine(op.a[0], op.a[1], op.a[2], op.colour, surface);
      break;
    case kLine:
      Line(op.a[0], op.a[1], op.a[2], op.a[3], op.colour, surface);
      break;
    case kClear:
      ClearSurface(surface, op.colour);
      break;
    default:
      CopySurface(surface, kSurfaces[1 - op.surface]);
      break;
  }
}

void RunModel(const Operation& op, std::vector<Pixels>& models) {
  Pixels& pixels = models[op.surface];
  switch (op.kind) {
    case kPutPixel:
      ModelPutPixel(op.a[0], op.a[1], op.colour, pixels);
      break;
    case kHLine:
      ModelHLine(op.a[0], op.a[1], op.a[2], op.colour, pixels);
      break;
    case kLine:
      ModelLine(op.a[0], op.a[1], op.a[2], op.a[3], op.colour, pixels);
      break;
    case kClear:
      pixels.fill(op.colour);
      break;
    default:
      models[1 - op.surface] = pixels;
      break;
  }
}

std::string Describe(const Operation* ops, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    text += Describe(ops[i]);
  }
  return text;
}

// A segment counts units of 16 bytes, so segment 0x2000 starts at linear address 0x20000.
std::uint32_t Start(int surface) {
  return static_cast<std::uint32_t>(kSurfaces[surface]) << 4;
}

// The first byte of the Surface that differs from its model, or -1.
int FirstWrongPixel(int surface, const Pixels& model) {
  const std::uint8_t* bytes = g_memory + Start(surface);
  if (std::memcmp(bytes, model.data(), kSurfaceBytes) == 0) return -1;
  // The scan needs no bound, as memcmp has just found a difference.
  int i = 0;
  while (bytes[i] == model[i]) ++i;
  return i;
}

// The first guard byte that differs from the pattern, or -1.
long FirstChangedGuard(const std::vector<std::uint8_t>& pattern) {
  std::uint32_t from = 0;
  // Three stretches are compared: below Surface 0, between the two (0x2FA00 up to 0x60000) and
  // above Surface 1. This needs kSurfaces in ascending order.
  for (int surface = 0; surface <= 2; ++surface) {
    const std::uint32_t to = surface < 2 ? Start(surface) : kAddressSpaceBytes;
    if (std::memcmp(g_memory + from, pattern.data() + from, to - from) != 0) {
      while (g_memory[from] == pattern[from]) ++from;
      return from;
    }
    if (surface < 2) from = to + kSurfaceBytes;
  }
  return -1;
}

// Index 321 is pixel (1, 1). The value found is read from the memory, so the text must be made
// before Fault restores the pattern.
std::string WrongPixel(int surface, int index, const std::vector<Pixels>& models) {
  return "pixel (" + std::to_string(index % kSurfaceWidth) + ", " +
         std::to_string(index / kSurfaceWidth) + ") of Surface " + std::to_string(surface) +
         " at " + std::to_string(g_memory[Start(surface) + index]) + " instead of " +
         std::to_string(models[surface][index]);
}

std::string Hex(unsigned long value) {
  char text[16];
  std::snprintf(text, sizeof text, "%05lXh", value);
  return text;
}

}  // namespace

void ModelPutPixel(int x, int y, std::uint8_t colour, Pixels& pixels) {
  if (x >= 0 && x < kSurfaceWidth && y >= 0 && y < kSurfaceHeight) {
    pixels[y * kSurfaceWidth + x] = colour;
  }
}

void ModelHLine(int x1, int x2, int y, std::uint8_t colour, Pixels& pixels) {
  for (int x = x1; x < x2; ++x) ModelPutPixel(x, y, colour, pixels);
}

// The error accumulation with no shortcut: every step of the whole line, tested one by one.
void ModelLine(int x1, int y1, int x2, int y2, std::uint8_t colour, Pixels& pixels) {
  const long dx = x2 - x1, dy = y2 - y1;
  const int sign_x = (dx > 0) - (dx < 0), sign_y = (dy > 0) - (dy < 0);
  const bool y_major = !(std::labs(dx) > std::labs(dy));
  const long major = y_major ? std::labs(dy) : std::labs(dx);
  const long minor = y_major ? std::labs(dx) : std::labs(dy);
  // From (0, 0) to (3, 1), major is 3, minor 1 and acc starts at 1: after (0, 0) and (1, 0) acc
  // reaches 3, so the move is diagonal to (2, 1), and the last pixel is (3, 1). With both ends
  // equal, major is 0 and the loop puts one pixel.
  long acc = major / 2;
  int x = x1, y = y1;
  for (long step = 0; step <= major; ++step) {
    ModelPutPixel(x, y, colour, pixels);
    acc += minor;
    if (acc >= major) {
      acc -= major;
      x += sign_x;
      y += sign_y;
    } else if (y_major) {
      y += sign_y;
    } else {
      x += sign_x;
    }
  }
}

DrawingHarness::DrawingHarness() : pattern_(kAddressSpaceBytes), models_(2) {
  for (std::uint32_t i = 0; i < kAddressSpaceBytes; ++i) {
    // The unsigned product wraps at 32 bits and its top byte is kept: address 1 gets 0x9E, address
    // 2 gets 0x3C.
    pattern_[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
  }
  std::memcpy(g_memory, pattern_.data(), kAddressSpaceBytes);
  // PutPixel and Line read RowOffsets, so it must be filled before the first Check.
  StartDrawingUnit();
}

std::string DrawingHarness::Check(const std::uint8_t* data, std::size_t size) {
  // Only the Surfaces are laid out again. The guard bytes still hold the pattern, since the last
  // Check either found them unchanged or ended in Fault.
  for (int surface = 0; surface < 2; ++surface) {
    std::memcpy(models_[surface].data(), pattern_.data() + Start(surface), kSurfaceBytes);
    std::memcpy(g_memory + Start(surface), models_[surface].data(), kSurfaceBytes);
  }
  Reader in(data, size);
  Operation ops[kMaxOperations];
  int count = 0;
  // An operation cut short by the end of the data is neither run nor counted, so messages leave it
  // out.
  for (; count < kMaxOperations && ReadOperation(in, &ops[count]); ++count) {
    const Operation& op = ops[count];
    Run(op);
    RunModel(op, models_);
    // A copy involves both Surfaces; anything else only its own, and the other one is looked at
    // once the list is done.
    for (int surface = 0; surface < 2; ++surface) {
      if (op.kind != kCopy && surface != op.surface) continue;
      const int wrong = FirstWrongPixel(surface, models_[surface]);
      if (wrong >= 0) return Fault(Describe(op) + " left " + WrongPixel(surface, wrong, models_));
    }
  }
  // A write that strayed into the other Surface shows here at the latest; which operation made it
  // is no longer known, so the message names the whole list.
  for (int surface = 0; surface < 2; ++surface) {
    const int wrong = FirstWrongPixel(surface, models_[surface]);
    if (wrong >= 0)
      return Fault(Describe(ops, count) + " left " + WrongPixel(surface, wrong, models_));
  }
  const long guard = FirstChangedGuard(pattern_);
  if (guard >= 0) {
    return Fault("guard byte " + Hex(static_cast<unsigned long>(guard)) + " changed by " +
                 Describe(ops, count));
  }
  return "";
}

// Lays the memory out afresh, so that the next list starts from a known state.
std::string DrawingHarness::Fault(const std::string& what) {
  // models_ needs no restoring, as Check refills it from the pattern.
  std::memcpy(g_memory, pattern_.data(), kAddressSpaceBytes);
  return what;
}

}  // namespace draw_fuzz
