// The port reads of the capture: the Escape poll becomes the frame counter that takes the shots.
#include <cstdint>

#include "core/program.h"
#include "draw/draw.h"
#include "platform/dos/ports.h"
#include "platform/dos/tool_services.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "tools/dos-capture/dos_capture.h"

namespace {

constexpr std::uint16_t kDacReadIndexPort = 0x3C7;
constexpr int kDacBytes = 256 * 3;

std::uint32_t g_polls;
std::uint8_t g_dac[kDacBytes];

void WriteShot() {
  // Index 0 is set once: the DAC moves on by itself after each level read, so 768 reads cover all
  // 256 entries in order.
  pc::dos::WritePort(kDacReadIndexPort, 0);
  for (std::uint8_t& level : g_dac) level = pc::dos::ReadPort(pc::kDacDataPort);
  if (!pc::dos::WriteFile(g_capture.file, FarPointer{Screen, 0}, kSurfaceBytes) ||
      !pc::dos::WriteFile(g_capture.file, pc::dos::NearToFar(g_dac), kDacBytes)) {
    CaptureFail("cannot write the output file");
  }
}

}  // namespace

std::uint8_t pc::InByte(std::uint16_t port) {
  if (port != kKeyboardDataPort) return dos::ReadPort(port);
  const std::uint32_t frame = g_polls++;
  // The shot comes before the end test so that the last frame is written before the file is
  // closed. With 2..4, polls 0 and 1 only return 0, 2 and 3 write a shot, and 4 writes one, closes
  // the file and returns Escape.
  if (frame >= g_capture.first_frame) WriteShot();
  if (frame < g_capture.last_frame) return 0;
  dos::CloseFile(g_capture.file);
  return kEscapeMakeCode;
}
