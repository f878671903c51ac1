/*
 * Copies the emulated PC's frame and palette, then makes the pixels from both.
 */
#include "hosts/native/shown_frame.h"

#include <cstring>

#include "picture/frame_pixels.h"
#include "platform/pc.h"

namespace pc::native {

void ShownFrame::Take() {
  const emulated::Machine& machine = emulated::machine();
  graphics = machine.video_mode == kGraphicsMode13h;
  // Outside mode 13h the arrays keep the last graphics frame.
  if (!graphics) return;
  std::memcpy(indices, emulated::FrameBuffer(), sizeof indices);
  std::memcpy(dac, machine.dac, sizeof dac);
  DacColours(machine.dac, colours);
  FramePixels(emulated::FrameBuffer(), colours, pixels);
}

}  // namespace pc::native
