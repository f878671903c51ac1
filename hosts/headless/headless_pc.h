#pragma once
// The headless host: the emulated PC with no window. It runs the real program, hands every
// keyboard poll (one a frame) to a callback that may inspect the screen and press keys, and
// collects or forwards the console text and the standard output.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/emulated/machine.h"

namespace pc::headless {

class HeadlessPc : public emulated::Host {
 public:
  // Called at each keyboard poll with the number of the frame on the screen (0 for the first).
  std::function<void(std::uint32_t frame)> at_poll;
  // Where console text and standard output go; by default they are collected below.
  std::function<void(char)> console_sink;
  std::function<void(char)> output_sink;

  std::string console_text;
  std::string standard_output;

  // Runs the demo from process start to its end and returns its exit code.
  int RunDemo(const emulated::MachineConfig& config);

  void OnKeyboardPoll(std::uint32_t poll) override;
  void OnConsoleText(char c) override;
  void OnStandardOutput(char c) override;
};

}  // namespace pc::headless
