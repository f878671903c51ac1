#include "tools/capture/ffmpeg_encoder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "picture/colour_map.h"
#include "platform/vga.h"
#include "tools/capture/ending_signals.h"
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

// The descriptors a child of the tool may be handed, after its standard three.
constexpr int kMostPassed = 80;

// Starts ffmpeg with its standard input from input (or none), its standard output dropped (the
// tool's standard output carries the program's), and the descriptors passed as 3, 4, ... in
// their order. It dies with the tool (ending_signals.h).
pid_t Spawn(const std::string& ffmpeg, const std::vector<const char*>& arguments, int input,
            const std::vector<int>& passed, std::string* error) {
  std::vector<const char*> argv = {"ffmpeg"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  const int count = static_cast<int>(passed.size());
  if (count > kMostPassed) {
    *error = "cannot start '" + ffmpeg + "': too many files to hand it";
    return 0;
  }
  // The child tells through this why it could not become ffmpeg; it closes unread when it did.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    *error = "cannot start '" + ffmpeg + "': " + std::strerror(errno);
    return 0;
  }
  const pid_t pid = StartBoundChild();
  if (pid == 0) {
    // Between fork and exec: only calls that are async-signal-safe. Every descriptor moves above
    // the places it is going to first, so that none is overwritten before it has moved.
    const int above = 3 + count;
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    const int from_input = fcntl(input >= 0 ? input : null, F_DUPFD_CLOEXEC, above);
    const int to_null = fcntl(null, F_DUPFD_CLOEXEC, above);
    const int to_report = fcntl(report[1], F_DUPFD_CLOEXEC, above);
    int moved[kMostPassed];
    for (int i = 0; i < count; ++i) moved[i] = fcntl(passed[i], F_DUPFD_CLOEXEC, above);
    dup2(from_input, STDIN_FILENO);
    dup2(to_null, STDOUT_FILENO);
    for (int i = 0; i < count; ++i) dup2(moved[i], 3 + i);
    execve(ffmpeg.c_str(), const_cast<char* const*>(argv.data()), environ);
    const int problem = errno;
    [[maybe_unused]] const ssize_t told = write(to_report, &problem, sizeof problem);
    _exit(127);
  }
  int problem = pid < 0 ? errno : 0;
  close(report[1]);
  if (pid > 0 && read(report[0], &problem, sizeof problem) != sizeof problem) problem = 0;
  close(report[0]);
  if (problem != 0) {
    if (pid > 0) waitpid(pid, nullptr, 0);
    *error = "cannot start '" + ffmpeg + "': " + std::strerror(problem);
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
              const std::vector<int>& passed, std::string* error) {
  const pid_t pid = Spawn(ffmpeg, arguments, -1, passed, error);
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

bool FfmpegEncoder::Start(const OutputFile& file, bool complete_file, std::string* error) {
  const std::string path = file.PathInChild(3);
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
  pid_ = Spawn(ffmpeg_, arguments, ends[0], {file.descriptor()}, error);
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
