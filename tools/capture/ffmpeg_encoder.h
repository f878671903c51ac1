#pragma once
// The ffmpeg program as an encoder: pictures piped to it as RGB at the VGA's pace, a video file
// out. .mp4 is H.264 and .webm is VP9, both lossless in 4:4:4, so every colour comes back within
// one level of 255 of the frame's (the rounding of the conversion to YUV).
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "picture/picture_scale.h"
#include "tools/capture/frame_sink.h"
#include "tools/capture/output_file.h"

struct VideoFormat {
  const char* extension;
  const char* muxer;
  std::vector<const char*> encoder;    // how the pictures are encoded
  std::vector<const char*> finishing;  // how the complete file is laid out
};

// The format of that extension; nullptr where it names none.
const VideoFormat* VideoFormatFor(const std::string& extension);

// The path of ffmpeg in a folder of PATH; empty where it is not there.
std::string FindFfmpeg();
// The one line that says so, for a video of that extension.
std::string FfmpegMissing(const char* extension);

// Runs ffmpeg with those arguments (after its name) to its end, the passed descriptors as 3, 4,
// ...; gives its wait status, or -1 where it could not be started, with error set.
int RunFfmpeg(const std::string& ffmpeg, const std::vector<const char*>& arguments,
              const std::vector<int>& passed, std::string* error);

// A wait status as words: "exit code 1".
std::string DescribeStatus(int status);

class FfmpegEncoder {
 public:
  FfmpegEncoder(std::string ffmpeg, const VideoFormat& format, const PictureScale& scale,
                std::int64_t step);
  FfmpegEncoder(const FfmpegEncoder&) = delete;
  FfmpegEncoder& operator=(const FfmpegEncoder&) = delete;
  ~FfmpegEncoder() { End(); }

  // Starts ffmpeg writing the video to file, laid out as a complete file or as a part of one.
  bool Start(const OutputFile& file, bool complete_file, std::string* error);
  bool started() const { return pipe_ != nullptr; }
  bool Write(const CapturedFrame& frame, std::string* error);
  // Closes the pipe, so that ffmpeg completes the file, and waits for it; gives its wait status.
  int End();

 private:
  std::string ffmpeg_;
  const VideoFormat& format_;
  PictureScale scale_;
  std::int64_t step_;
  std::vector<std::uint8_t> row_;
  pid_t pid_ = 0;
  std::FILE* pipe_ = nullptr;
};
