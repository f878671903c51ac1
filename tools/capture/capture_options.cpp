#include "tools/capture/capture_options.h"

#include <cstring>

#include "tools/capture/quoted.h"

namespace {

// A non-negative decimal number up to limit, digits only.
bool ParseNumber(const char* text, std::uint64_t limit, std::uint32_t* value) {
  if (*text == '\0') return false;
  std::uint64_t result = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return false;
    result = result * 10 + static_cast<std::uint64_t>(*c - '0');
    if (result > limit) return false;
  }
  *value = static_cast<std::uint32_t>(result);
  return true;
}

bool ParseFrames(const char* text, CaptureOptions* options) {
  const char* dots = std::strstr(text, "..");
  if (dots == nullptr) {
    if (!ParseNumber(text, kMaxFrameNumber, &options->first_frame)) return false;
    options->last_frame = options->first_frame;
    return true;
  }
  const std::string first(text, dots);
  return ParseNumber(first.c_str(), kMaxFrameNumber, &options->first_frame) &&
         ParseNumber(dots + 2, kMaxFrameNumber, &options->last_frame);
}

}  // namespace

bool ParseCaptureOptions(int argc, const char* const* argv, std::uint32_t default_heap_bytes,
                         std::uint32_t max_heap_bytes, CaptureOptions* options,
                         std::string* error) {
  *options = CaptureOptions{};
  options->heap_bytes = default_heap_bytes;
  bool has_frames = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--help" || option == "-h") {
      options->help = true;
      return true;
    }
    if (option == "--aspect") {
      options->aspect = true;
      continue;
    }
    const bool takes_value = option == "--frames" || option == "-o" || option == "--heap" ||
                             option == "--break-at" || option == "--scale" || option == "--step" ||
                             option == "--jobs";
    if (!takes_value) {
      *error = "unknown option " + Quoted(option);
      return false;
    }
    if (i + 1 == argc) {
      *error = option + " needs a value";
      return false;
    }
    const char* value = argv[++i];
    if (option == "--frames") {
      if (!ParseFrames(value, options)) {
        *error = "--frames takes A or A..B, whole numbers from 0 to 999999999";
        return false;
      }
      if (options->last_frame < options->first_frame) {
        *error = "--frames A..B needs B >= A";
        return false;
      }
      has_frames = true;
    } else if (option == "-o") {
      options->output = value;
    } else if (option == "--scale") {
      std::uint32_t scale = 0;
      if (!ParseNumber(value, kMaxScale, &scale) || scale == 0) {
        *error = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale);
        return false;
      }
      options->scale = static_cast<int>(scale);
    } else if (option == "--jobs") {
      std::uint32_t jobs = 0;
      if (!ParseNumber(value, kMaxJobs, &jobs) || jobs == 0) {
        *error = "--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs);
        return false;
      }
      options->jobs = static_cast<int>(jobs);
    } else if (option == "--step") {
      if (!ParseNumber(value, kMaxFrameNumber, &options->step) || options->step == 0) {
        *error = "--step takes a whole number from 1 to 999999999";
        return false;
      }
    } else if (option == "--heap") {
      if (!ParseNumber(value, max_heap_bytes, &options->heap_bytes)) {
        *error = "--heap takes a whole number of bytes from 0 to " + std::to_string(max_heap_bytes);
        return false;
      }
    } else {
      if (!ParseNumber(value, kMaxFrameNumber, &options->break_frame)) {
        *error = "--break-at takes a frame number from 0 to 999999999";
        return false;
      }
      options->has_break = true;
    }
  }
  if (!has_frames) {
    *error = "--frames is missing";
    return false;
  }
  // The run ends at the last frame the steps reach.
  options->last_frame -= (options->last_frame - options->first_frame) % options->step;
  if (options->output.empty()) {
    *error = "-o OUT is missing";
    return false;
  }
  if (options->has_break && options->break_frame > options->last_frame) {
    *error = "--break-at must not come after the last captured frame";
    return false;
  }
  return true;
}
