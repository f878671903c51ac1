// Port reads as the demo makes them: straight from the hardware, the Escape poll included.
#include "platform/dos/ports.h"
#include "platform/pc.h"

std::uint8_t pc::InByte(std::uint16_t port) {
  return dos::ReadPort(port);
}
