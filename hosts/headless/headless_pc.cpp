/*
 * Runs the demo on the emulated machine with this object as its host, passing polls and characters
 * to callbacks where set; text without a sink accumulates across runs.
 */
#include "hosts/headless/headless_pc.h"

#include "core/program.h"

namespace pc::headless {

int HeadlessPc::RunDemo(const emulated::MachineConfig& config) {
  return emulated::Run(config, *this, [] { ZorvaMain(); });
}

void HeadlessPc::OnKeyboardPoll(std::uint32_t poll) {
  if (at_poll) at_poll(poll);
}

void HeadlessPc::OnConsoleText(char c) {
  if (console_sink) {
    console_sink(c);
  } else {
    console_text += c;
  }
}

void HeadlessPc::OnStandardOutput(char c) {
  if (output_sink) {
    output_sink(c);
  } else {
    standard_output += c;
  }
}

}  // namespace pc::headless
