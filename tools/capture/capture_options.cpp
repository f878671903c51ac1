/*
 * Declares the capture tool's options once, as a table that serves both its help and its parser,
 * and turns argv into a CaptureOptions. ParseCaptureOptions looks each argument up in
 * kCaptureProgram, takes the next argument as its value where the table names one, and switches on
 * the entry's id to store it. Rules that concern a single value are checked as it is read; those
 * that need several options wait until the loop has ended, so the options may come in any order.
 * The first problem stops the parse with its text in error.
 */
#include "tools/capture/capture_options.h"

#include <cstring>

#include "core/console.h"
#include "core/program.h"
#include "hosts/native/quoted.h"
#include "platform/emulated/machine.h"
#include "runtime/run_error.h"

namespace {

using command_line::Entry;
using command_line::Option;
using command_line::Section;
using command_line::Use;

// The table stores these as plain integers through Id, and the parser's switch casts them back, so
// a new option needs an enumerator, a table row and a case.
enum class CaptureOption {
  kFrames,
  kStep,
  kOutput,
  kScale,
  kAspect,
  kJobs,
  kHeap,
  kBreakAt,
  kHelp,
  kVersion
};

constexpr int Id(CaptureOption option) {
  return static_cast<int>(option);
}

// The help states these limits in words.
static_assert(kMaxScale == 8 && kMaxJobs == 64 && kMaxFrameNumber == 999'999'999);
static_assert(pc::emulated::kMaxHeapBytes == 532'480);

// A null value name marks an option that stands by itself; with any other the parser consumes the
// following argument. The limits in the texts are typed by hand, which is why the assertions above
// tie them to the constants.
constexpr Option kOptions[] = {
    {Id(CaptureOption::kFrames), "--frames", nullptr, "A[..B]", Use::kRequired,
     "the frames to capture, counted from 0: frame A, or A to B"},
    {Id(CaptureOption::kStep), "--step", nullptr, "N", Use::kOptional,
     "take every N-th of them: A, A + N, ..."},
#ifdef _WIN32
    // The Windows build writes what Windows itself can encode: raw frames and PNG.
    {Id(CaptureOption::kOutput), "-o", nullptr, "OUT", Use::kRequired,
     "the file to write, in the format its extension names: .raw or .png (GIF and video are "
     "made by zorva-capture on Linux); with a range of frames, .png (or no extension) names a "
     "folder of pictures. With -o - the frames go as .raw to standard output, for a pipe"},
#else
    {Id(CaptureOption::kOutput), "-o", nullptr, "OUT", Use::kRequired,
     "the file to write, in the format its extension names: .raw, .png, .gif, .mp4 or .webm; "
     "with a range of frames, .png (or no extension) names a folder of pictures. With -o - "
     "the frames go as .raw to standard output, for a pipe; a device or a FIFO is written in "
     "place"},
#endif
    {Id(CaptureOption::kScale), "--scale", nullptr, "K", Use::kOptional,
     "draw each pixel as a K x K block, K from 1 to 8"},
    {Id(CaptureOption::kAspect), "--aspect", nullptr, nullptr, Use::kOptional,
     "draw each pixel 5 wide and 6 high first (1600 x 1200), the 4:3 shape of a VGA monitor"},
#ifdef _WIN32
    {Id(CaptureOption::kJobs), "--jobs", nullptr, "N", Use::kOptional,
     "N from 1 to 64, taken as on Linux, where it encodes N frames at once; here the pictures "
     "are written one at a time"},
#else
    {Id(CaptureOption::kJobs), "--jobs", nullptr, "N", Use::kOptional,
     "encode N frames at once, N from 1 to 64 (default: one for each core)"},
#endif
    {Id(CaptureOption::kHeap), "--heap", nullptr, "BYTES", Use::kOptional,
     "the memory DOS leaves for the heap, at most 532480 (the default); below 64000 the "
     "program stops with run-time error 203"},
    {Id(CaptureOption::kBreakAt), "--break-at", nullptr, "N", Use::kOptional,
     "press Ctrl-Break during frame N"},
    {Id(CaptureOption::kHelp), "--help", "-h", nullptr, Use::kAlone, command_line::kHelpDoes},
    {Id(CaptureOption::kVersion), "--version", nullptr, nullptr, Use::kAlone,
     command_line::kVersionDoes},
};

#ifndef _WIN32
constexpr Entry kSignals[] = {
    {"SIGTERM, SIGHUP, SIGINT, SIGQUIT",
     "end the capture: the processes it started end with it, no file it was writing is left, "
     "and it ends as the signal does"},
    {"SIGKILL",
     "the same, but where the file system cannot make files without a name (FAT, NFS), its "
     "files under temporary names are left"},
};

constexpr Entry kEnvironment[] = {
    command_line::kVariable87,
    {"PATH", "where ffmpeg is looked for, for .mp4 and .webm"},
};
#else
constexpr Entry kEnvironment[] = {command_line::kVariable87};
#endif

// The codes are given as the named constants, not as typed numbers, so this list follows them when
// one changes.
constexpr Entry kExitStatus[] = {
    command_line::ExitCodeEntry<kEndExitCode>(
        "the program ended normally, at the Escape held after the last frame"),
    command_line::ExitCodeEntry<command_line::kUsageExitCode>(
        "a bad command line, or an output that cannot be written, the help's among them"),
    command_line::ExitCodeEntry<kHeapOverflowError>(
        "the program stopped with a run-time error: too little heap (--heap)"),
    command_line::ExitCodeEntry<kBreakExitCode>(
        "a Ctrl-Break was noted during the run (--break-at)"),
};

#ifdef _WIN32
constexpr Section kSections[] = {{"Environment", kEnvironment}, {"Exit status", kExitStatus}};
#else
constexpr Section kSections[] = {
    {"Signals", kSignals}, {"Environment", kEnvironment}, {"Exit status", kExitStatus}};
#endif

// A non-negative decimal number up to limit, digits only.
bool ParseNumber(const char* text, std::uint64_t limit, std::uint32_t* value) {
  // Without this test an empty text would pass through the loop untouched and count as 0.
  if (*text == '\0') return false;
  std::uint64_t result = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    result = result * 10 + static_cast<std::uint64_t>(*c - '0');
    // Checking after each digit, not at the end, keeps a long text from overflowing: with limits
    // that fit 32 bits, result * 10 + 9 stays far inside 64 bits. With limit 64, "100" goes 1, 10,
    // 100 and is refused at the third digit. Leading zeros do no harm: "007" is 7.
    if (result > limit) return false;
  }
  *value = static_cast<std::uint32_t>(result);
  return true;
}

// A whole number from 1 to limit, as the value of the option name; error says so where it is not.
bool ParsePositive(const char* name, const char* value, std::uint32_t limit, std::uint32_t* number,
                   std::string* error) {
  // ParseNumber accepts 0 and has stored it by the time it is refused here, so number means
  // nothing after a false return.
  if (ParseNumber(value, limit, number) && *number > 0) return true;
  *error = std::string(name) + " takes a whole number from 1 to " + std::to_string(limit);
  return false;
}

// "12" gives first and last frame 12; "3..9" gives 3 and 9. A missing end, as in "..9" or "3..",
// fails because ParseNumber refuses an empty text. Whether the range runs backwards is left to the
// caller, which has its own message for that.
bool ParseFrames(const char* text, CaptureOptions* options) {
  const char* dots = std::strstr(text, "..");
  if (dots == nullptr) {
    if (!ParseNumber(text, kMaxFrameNumber, &options->first_frame)) return false;
    options->last_frame = options->first_frame;
    return true;
  }
  // ParseNumber reads up to the terminating null, so the part before the dots needs a copy of its
  // own; the part after them already ends with the argument.
  const std::string first(text, dots);
  return ParseNumber(first.c_str(), kMaxFrameNumber, &options->first_frame) &&
         ParseNumber(dots + 2, kMaxFrameNumber, &options->last_frame);
}

}  // namespace

const command_line::Program kCaptureProgram = {
    "zorva-capture",
    "Runs the zorva demo on a PC without a screen and writes the frames it shows. Frame N is "
    "what the screen shows after the N-th present; Escape is held at the poll after the last "
    "frame asked for, so the program then ends as a user would end it. The program's standard "
    "output goes to standard output (to standard error with -o -), its text screen to standard "
    "error.",
    kOptions,
    kSections,
#ifdef _WIN32
    nullptr,  // no manual pages on Windows: the package's text says where the guide is
#else
    "1 zorva-capture",
#endif
};

// Starts from fresh options, so nothing the caller had in them survives. An option given twice
// keeps its later value. After a false return the options may be partly filled and only error is
// of use.
bool ParseCaptureOptions(int argc, const char* const* argv, std::uint32_t default_heap_bytes,
                         std::uint32_t max_heap_bytes, CaptureOptions* options,
                         std::string* error) {
  *options = CaptureOptions{};
  options->heap_bytes = default_heap_bytes;
  bool has_frames = false;
  for (int i = 1; i < argc; ++i) {
    const char* const argument = argv[i];
    const Option* option = command_line::FindOption(kCaptureProgram, argument);
    if (option == nullptr) {
      *error = "unknown option " + Quoted(argument);
      return false;
    }
    const char* value = nullptr;
    if (option->value != nullptr) {
      if (i + 1 == argc) {
        *error = std::string(argument) + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like: "-o -" relies on this, and "-o --step"
      // names an output called --step.
      value = argv[++i];
    }
    switch (static_cast<CaptureOption>(option->id)) {
      case CaptureOption::kHelp:
        options->help = true;
        // Returning at once skips the checks after the loop, so help needs neither --frames nor
        // -o. Arguments before it have already been checked, and those after it are not read.
        return true;
      case CaptureOption::kVersion:
        options->version = true;
        return true;
      case CaptureOption::kAspect:
        options->aspect = true;
        break;
      case CaptureOption::kFrames:
        if (!ParseFrames(value, options)) {
          *error = "--frames takes A or A..B, whole numbers from 0 to 999999999";
          return false;
        }
        // The frame numbers are unsigned: a backwards range would wrap around in the subtraction
        // after the loop.
        if (options->last_frame < options->first_frame) {
          *error = "--frames A..B needs B >= A";
          return false;
        }
        has_frames = true;
        break;
      case CaptureOption::kOutput:
        options->output = value;
        break;
      case CaptureOption::kScale: {
        std::uint32_t scale = 0;
        if (!ParsePositive(option->name, value, kMaxScale, &scale, error)) return false;
        options->scale = static_cast<int>(scale);
        break;
      }
      case CaptureOption::kJobs: {
        std::uint32_t jobs = 0;
        if (!ParsePositive(option->name, value, kMaxJobs, &jobs, error)) return false;
        options->jobs = static_cast<int>(jobs);
        break;
      }
      case CaptureOption::kStep:
        // A step of 0 must be refused, since the remainder after the loop divides by it.
        if (!ParsePositive(option->name, value, kMaxFrameNumber, &options->step, error))
          return false;
        break;
      case CaptureOption::kHeap:
        // Unlike the counts above, 0 is accepted here, so ParseNumber is called directly.
        if (!ParseNumber(value, max_heap_bytes, &options->heap_bytes)) {
          *error =
              "--heap takes a whole number of bytes from 0 to " + std::to_string(max_heap_bytes);
          return false;
        }
        break;
      case CaptureOption::kBreakAt:
        if (!ParseNumber(value, kMaxFrameNumber, &options->break_frame)) {
          *error = "--break-at takes a frame number from 0 to 999999999";
          return false;
        }
        // Frame 0 is a valid place for the break, so the number alone could not tell whether one
        // was asked for.
        options->has_break = true;
        break;
    }
  }
  if (!has_frames) {
    *error = "--frames is missing";
    return false;
  }
  // The run ends at the last frame the steps reach.
  options->last_frame -= (options->last_frame - options->first_frame) % options->step;
  // This catches an empty name given with -o as well as an absent option.
  if (options->output.empty()) {
    *error = "-o OUT is missing";
    return false;
  }
  // The comparison uses the shortened range: --frames 10..20 --step 4 reaches 10, 14 and 18, the
  // last frame becomes 20 - 10 % 4 = 18, and --break-at 19 is refused although it lies within the
  // range as typed.
  if (options->has_break && options->break_frame > options->last_frame) {
    *error = "--break-at must not come after the last captured frame";
    return false;
  }
  return true;
}
