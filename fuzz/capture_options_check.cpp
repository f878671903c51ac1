/*
 * Turns an arbitrary byte string into a command line, runs it through ParseCaptureOptions and
 * returns "" or a line naming what went wrong. For a refused line only the message is examined. An
 * accepted one goes through OutOfLimits, then WrittenOut spells the options out again, Parse reads
 * them a second time and Same compares the two results.
 */
#include "fuzz/capture_options_check.h"

#include <vector>

#include "hosts/native/quoted.h"
#include "platform/emulated/machine.h"
#include "tools/capture/capture_options.h"

namespace capture_fuzz {

namespace {

constexpr std::uint32_t kHeapBytes = pc::emulated::kMaxHeapBytes;

// The pointers in argv borrow from arguments, and no null pointer ends the array: the count alone
// marks its end.
bool Parse(const std::vector<std::string>& arguments, CaptureOptions* options, std::string* error) {
  std::vector<const char*> argv = {"zorva-capture"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ParseCaptureOptions(static_cast<int>(argv.size()), argv.data(), kHeapBytes, kHeapBytes,
                             options, error);
}

std::string Joined(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!text.empty()) text += ' ';
    text += Quoted(argument);
  }
  return text;
}

// Names the first limit broken, or gives "". A break before first_frame passes.
std::string OutOfLimits(const CaptureOptions& options) {
  if (options.first_frame > options.last_frame) return "the first frame comes after the last";
  if (options.last_frame > kMaxFrameNumber) return "a frame number is out of range";
  if (options.output.empty()) return "no output";
  if (options.heap_bytes > kHeapBytes) return "more heap than the machine has";
  if (options.has_break && options.break_frame > options.last_frame) {
    return "Ctrl-Break comes after the last frame";
  }
  return "";
}

// A single frame 5 becomes "5", and frames 3 to 7 become "3..7". The heap size is written even
// where the first command line did not give it.
std::vector<std::string> WrittenOut(const CaptureOptions& options) {
  std::string frames = std::to_string(options.first_frame);
  if (options.last_frame != options.first_frame)
    frames += ".." + std::to_string(options.last_frame);
  std::vector<std::string> arguments = {
      "--frames", frames, "-o", options.output, "--heap", std::to_string(options.heap_bytes)};
  if (options.has_break) {
    arguments.push_back("--break-at");
    arguments.push_back(std::to_string(options.break_frame));
  }
  return arguments;
}

// break_frame counts only when has_break is set, as WrittenOut drops it otherwise.
bool Same(const CaptureOptions& a, const CaptureOptions& b) {
  return a.first_frame == b.first_frame && a.last_frame == b.last_frame && a.output == b.output &&
         a.heap_bytes == b.heap_bytes && a.has_break == b.has_break &&
         (!a.has_break || a.break_frame == b.break_frame) && a.help == b.help &&
         a.version == b.version;
}

}  // namespace

std::string CheckCaptureOptions(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  // The loop ends once a 17th argument is begun, which is still empty and is popped below. Empty
  // data gives one empty argument, not none.
  for (std::size_t i = 0; i < size && arguments.size() <= kMaxArguments; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  if (arguments.size() > kMaxArguments) arguments.pop_back();

  CaptureOptions options;
  std::string error;
  if (!Parse(arguments, &options, &error)) {
    if (error.empty()) return Joined(arguments) + " was refused without a message";
    for (const char c : error) {
      // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
      // control characters.
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F) {
        return Joined(arguments) +
               " was refused with a message that is not one line of text: " + Quoted(error);
      }
    }
    return "";
  }
  if (options.help || options.version) return "";
  const std::string problem = OutOfLimits(options);
  if (!problem.empty()) return Joined(arguments) + " was accepted, but " + problem;

  const std::vector<std::string> again = WrittenOut(options);
  CaptureOptions reread;
  if (!Parse(again, &reread, &error) || !Same(options, reread)) {
    return Joined(arguments) + " reads back differently as " + Joined(again);
  }
  return "";
}

}  // namespace capture_fuzz
