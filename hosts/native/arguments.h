#pragma once
// The native demo programs' command line: the demo takes no arguments, but each program answers
// --help and --version from its own table, and the rows that every such program's help shares.
#include <array>
#include <span>

#include "core/console.h"
#include "core/program.h"
#include "hosts/native/command_line.h"
#include "runtime/run_error.h"

namespace pc::native {

// Answers a command line that has arguments: the help or the version on standard output and 0,
// or for anything else, or a help or version that cannot be written, one line on standard error
// and command_line::kUsageExitCode.
int AnswerArguments(const command_line::Program& program, int argc, const char* const* argv);

// The options, the pace variable and the exit codes that every such program has.
enum class AloneOption { kHelp, kVersion };
inline constexpr command_line::Option kHelpAndVersion[] = {
    {static_cast<int>(AloneOption::kHelp), "--help", "-h", nullptr, command_line::Use::kAlone,
     command_line::kHelpDoes},
    {static_cast<int>(AloneOption::kVersion), "--version", nullptr, nullptr,
     command_line::Use::kAlone, command_line::kVersionDoes},
};
inline constexpr command_line::Entry kPaceVariable = {
    "ZORVA_FPS",
    "the pace in frames a second: a decimal number from 0.000001 (a frame in 11.6 days) up, "
    "or 0 for as fast as the computer goes (default 70.086, the VGA's in mode 13h)"};
inline constexpr command_line::Entry kUsageExit =
    command_line::ExitCodeEntry<command_line::kUsageExitCode>(
        "a bad command line, or a help or version that cannot be written");
inline constexpr command_line::Entry kHeapExit = command_line::ExitCodeEntry<kHeapOverflowError>(
    "the heap is too small for the back buffer (run-time error)");
inline constexpr command_line::Entry kBreakExit =
    command_line::ExitCodeEntry<kBreakExitCode>("a Ctrl-Break was noted during the run");

// The rows and the description that the window programs' help share (the SDL window's and
// the Windows one's; the Pause row is zorva-term's too).
inline constexpr command_line::Entry kFullScreenKeys = {"Alt+Enter, F11",
                                                        "toggle borderless full screen"};
inline constexpr command_line::Entry kPauseKey = {
    "Pause", "holds the demo on its frame, as the PC's BIOS did, until a key that types"};
inline constexpr command_line::Entry kBreakKeys = {
    "Ctrl+Break, Ctrl+Pause, Ctrl+Scroll Lock",
    "set the break flag: the demo goes on, and after Escape the farewell line is followed by "
    "\"^C\" and the exit code is 255"};
inline constexpr command_line::Entry kOtherKeys = {
    "other keys", "go to the PC's keyboard as scan codes of set 1 at port 60h"};
inline constexpr command_line::Entry kScaleVariable = {
    "ZORVA_SCALE",
    "sharp (the default: the largest 4:3 area, sharply scaled) or whole (whole multiples of "
    "320 x 200 only)"};
inline constexpr char kWindowDescription[] =
    "Plays the zorva demo in a window until Escape is held: 320 x 200 pixels in 256 colours as "
    "a VGA showed them in mode 13h, at 70.086 frames a second. The demo itself takes no "
    "arguments.";

// The sections of such a program's help after its options, in their order.
constexpr std::array<command_line::Section, 4> DemoSections(
    std::span<const command_line::Entry> keys, std::span<const command_line::Entry> signals,
    std::span<const command_line::Entry> environment,
    std::span<const command_line::Entry> exit_status) {
  return {{{"Keys", keys},
           {"Signals", signals},
           {"Environment", environment},
           {"Exit status", exit_status}}};
}

}  // namespace pc::native
