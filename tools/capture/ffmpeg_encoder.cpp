#include "tools/capture/ffmpeg_encoder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "picture/colour_map.h"
#include "platform/vga.h"
#include "tools/capture/vga_timing.h"

namespace {

// A frame or more at a time, rather than the pipe's few pages, saves most of the switches between
// this process and ffmpeg: with the default, a long capture took twice as long.
constexpr int kPipeBytes = 1 << 20;

// Both tag the BT.601 conversion that ffmpeg's scaler makes, so that players do not take a large
// picture for BT.709.
const VideoFormat kVideoFormats[] = {
    {".mp4",
     "mp4",
     {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "0"},
     {"-movflags", "+faststart"}},
    {".webm",
     "webm",
     {"-c:v", "libvpx-vp9", "-lossless", "1", "-deadline", "realtime", "-cpu-used", "8", "-row-mt",
      "1"},
     {}},
};

// Starts ffmpeg with its standard input from input (or none), its standard output dropped: the
// tool's standard output carries the program's.
pid_t Spawn(const std::string& ffmpeg, const std::vector<const char*>& arguments, int input,
            std::string* error) {
  std::vector<const char*> argv = {"ffmpeg"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0) {
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, ffmpeg.c_str(), &actions, nullptr,
                                  const_cast<char* const*>(argv.data()), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    *error = "cannot start '" + ffmpeg + "': " + std::strerror(spawned);
    return 0;
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

const VideoFormat* VideoFormatFor(const std::string& extension) {
  for (const VideoFormat& format : kVideoFormats) {
    if (extension == format.extension) return &format;
  }
  return nullptr;
}

std::string FindFfmpeg() {
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/ffmpeg";
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

std::string FfmpegMissing(const char* extension) {
  return std::string("writing ") + extension +
         " needs the ffmpeg program, which is not on PATH; install it (on Debian or Ubuntu: "
         "apt-get install ffmpeg)";
}

int RunFfmpeg(const std::string& ffmpeg, const std::vector<const char*>& arguments,
              std::string* error) {
  const pid_t pid = Spawn(ffmpeg, arguments, -1, error);
  return pid == 0 ? -1 : Wait(pid);
}

std::string DescribeStatus(int status) {
  if (status == -1) return "it could not be waited for";
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  return "stopped by signal " + std::to_string(WTERMSIG(status));
}

FfmpegEncoder::FfmpegEncoder(std::string ffmpeg, const VideoFormat& format,
                             const PictureScale& scale, std::int64_t step)
    : ffmpeg_(std::move(ffmpeg)),
      format_(format),
      scale_(scale),
      step_(step),
      row_(static_cast<std::size_t>(scale.width()) * 3) {}

bool FfmpegEncoder::Start(const std::string& path, bool complete_file, std::string* error) {
  const std::string size = std::to_string(scale_.width()) + "x" + std::to_string(scale_.height());
  const std::string rate =
      std::to_string(kVgaDotsPerSecond) + "/" + std::to_string(kVgaDotsPerFrame * step_);
  std::vector<const char*> arguments = {"-hide_banner",
                                        "-loglevel",
                                        "error",
                                        "-nostdin",
                                        "-y",
                                        "-f",
                                        "rawvideo",
                                        "-pix_fmt",
                                        "rgb24",
                                        "-video_size",
                                        size.c_str(),
                                        "-framerate",
                                        rate.c_str(),
                                        "-i",
                                        "pipe:0",
                                        "-vf",
                                        "scale=out_color_matrix=bt601:out_range=tv,format=yuv444p"};
  arguments.insert(arguments.end(), format_.encoder.begin(), format_.encoder.end());
  if (complete_file) {
    arguments.insert(arguments.end(), format_.finishing.begin(), format_.finishing.end());
  }
  for (const char* argument :
       {"-colorspace", "smpte170m", "-color_range", "tv", "-f", format_.muxer, path.c_str()}) {
    arguments.push_back(argument);
  }

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
    return false;
  }
  pid_ = Spawn(ffmpeg_, arguments, ends[0], error);
  close(ends[0]);
  if (pid_ == 0) {
    close(ends[1]);
    return false;
  }
  fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
  pipe_ = fdopen(ends[1], "wb");
  if (pipe_ == nullptr) {
    close(ends[1]);
    *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
    return false;
  }
  std::setvbuf(pipe_, nullptr, _IOFBF, kPipeBytes);
  return true;
}

bool FfmpegEncoder::Write(const CapturedFrame& frame, std::string* error) {
  std::uint8_t colour_map[kColourMapBytes];
  ColourMapOf(frame.palette, colour_map);
  for (int y = 0; y < kScreenHeight; ++y) {
    WidenRowToRgb(frame.pixels + y * kScreenWidth, colour_map, scale_.block_width, row_.data());
    for (int repeat = 0; repeat < scale_.block_height; ++repeat) {
      if (std::fwrite(row_.data(), 1, row_.size(), pipe_) != row_.size()) {
        *error = "ffmpeg stopped taking frames (" + std::string(std::strerror(errno)) + ")";
        return false;
      }
    }
  }
  return true;
}

int FfmpegEncoder::End() {
  if (pipe_ != nullptr) std::fclose(pipe_);
  pipe_ = nullptr;
  const int status = pid_ > 0 ? Wait(pid_) : -1;
  pid_ = 0;
  return status;
}
