#include "tools/capture/video_sink.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tools/capture/output_file.h"
#include "tools/capture/picture_scale.h"
#include "tools/capture/vga_timing.h"

namespace {

constexpr int kPipeBytes = 1 << 20;

struct VideoFormat {
  const char* extension;
  const char* muxer;
  std::vector<const char*> encoder;
};

// Both keep every pixel's colour (4:4:4, lossless) and tag the BT.601 conversion that ffmpeg's
// scaler makes, so that players do not take a large picture for BT.709.
const VideoFormat kVideoFormats[] = {
    {".mp4",
     "mp4",
     {"-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-movflags", "+faststart"}},
    {".webm",
     "webm",
     {"-c:v", "libvpx-vp9", "-lossless", "1", "-deadline", "realtime", "-cpu-used", "8", "-row-mt",
      "1"}},
};

const VideoFormat* FormatFor(const std::string& extension) {
  for (const VideoFormat& format : kVideoFormats) {
    if (extension == format.extension) return &format;
  }
  return nullptr;
}

// The path of an executable file of that name in a folder of PATH; empty where there is none.
std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = folders.find(':', start);
    std::string folder = folders.substr(start, end - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

class VideoSink : public FrameSink {
 public:
  ~VideoSink() override { EndFfmpeg(); }

  bool Open(const CaptureOptions& options, const VideoFormat& format, std::string* error) {
    ffmpeg_ = FindProgram("ffmpeg");
    if (ffmpeg_.empty()) {
      *error = std::string("writing ") + format.extension +
               " needs the ffmpeg program, which is not on PATH; install it (on Debian or "
               "Ubuntu: apt-get install ffmpeg)";
      return false;
    }
    path_ = options.output;
    format_ = &format;
    step_ = options.step;
    scale_ = ScaleFor(options);
    row_.resize(static_cast<std::size_t>(scale_.width()) * 3);
    return file_.Open(path_, error);
  }

  bool Write(const CapturedFrame& frame, std::string* error) override {
    if (pipe_ == nullptr && !StartFfmpeg(error)) return false;
    std::uint8_t colour_map[kColourMapBytes];
    ColourMapOf(frame.palette, colour_map);
    for (int y = 0; y < kFrameHeight; ++y) {
      WidenRowToRgb(frame.pixels + y * kFrameWidth, colour_map, scale_.block_width, row_.data());
      for (int repeat = 0; repeat < scale_.block_height; ++repeat) {
        if (std::fwrite(row_.data(), 1, row_.size(), pipe_) != row_.size()) {
          *error = "ffmpeg stopped taking frames (" + std::string(std::strerror(errno)) + ")";
          return false;
        }
      }
    }
    return true;
  }

  bool Finish(std::string* error) override {
    const int status = EndFfmpeg();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      *error = "ffmpeg could not make '" + path_ + "' (" +
               (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                  : std::string("stopped by a signal")) +
               ")";
      return false;
    }
    return file_.Commit(error);
  }

 private:
  // Started at the first frame, so that a run that ends before it leaves nothing to clean up.
  bool StartFfmpeg(std::string* error) {
    const std::string size = std::to_string(scale_.width()) + "x" + std::to_string(scale_.height());
    const std::string rate =
        std::to_string(kVgaDotsPerSecond) + "/" + std::to_string(kVgaDotsPerFrame * step_);
    const std::string& temporary = file_.HandOver();
    std::vector<const char*> arguments = {
        "ffmpeg",     "-hide_banner", "-loglevel",
        "error",      "-nostdin",     "-y",
        "-f",         "rawvideo",     "-pix_fmt",
        "rgb24",      "-video_size",  size.c_str(),
        "-framerate", rate.c_str(),   "-i",
        "pipe:0",     "-vf",          "scale=out_color_matrix=bt601:out_range=tv,format=yuv444p"};
    arguments.insert(arguments.end(), format_->encoder.begin(), format_->encoder.end());
    for (const char* tag : {"-colorspace", "smpte170m", "-color_range", "tv", "-f"}) {
      arguments.push_back(tag);
    }
    arguments.push_back(format_->muxer);
    arguments.push_back(temporary.c_str());
    arguments.push_back(nullptr);

    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    // The tool's standard output carries the program's; ffmpeg has nothing to add there.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid_, ffmpeg_.c_str(), &actions, nullptr,
                                    const_cast<char* const*>(arguments.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    if (spawned != 0) {
      pid_ = 0;
      close(ends[1]);
      *error = "cannot start '" + ffmpeg_ + "': " + std::strerror(spawned);
      return false;
    }
    // A frame or more at a time, rather than the pipe's few pages, saves most of the switches
    // between this process and ffmpeg.
    fcntl(ends[1], F_SETPIPE_SZ, kPipeBytes);
    pipe_ = fdopen(ends[1], "wb");
    if (pipe_ == nullptr || std::setvbuf(pipe_, nullptr, _IOFBF, kPipeBytes) != 0) {
      if (pipe_ == nullptr) close(ends[1]);
      *error = std::string("cannot start ffmpeg: ") + std::strerror(errno);
      return false;
    }
    return true;
  }

  // Closes the pipe, so that ffmpeg completes the file, and waits for it; gives its wait status.
  int EndFfmpeg() {
    if (pipe_ != nullptr) std::fclose(pipe_);
    pipe_ = nullptr;
    int status = 0;
    if (pid_ > 0) {
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
    }
    pid_ = 0;
    return status;
  }

  std::string ffmpeg_;
  std::string path_;
  const VideoFormat* format_ = nullptr;
  std::int64_t step_ = 1;
  PictureScale scale_;
  std::vector<std::uint8_t> row_;
  OutputFile file_;
  pid_t pid_ = 0;
  std::FILE* pipe_ = nullptr;
};

}  // namespace

bool IsVideoExtension(const std::string& extension) {
  return FormatFor(extension) != nullptr;
}

std::unique_ptr<FrameSink> OpenVideoSink(const CaptureOptions& options,
                                         const std::string& extension, std::string* error) {
  auto sink = std::make_unique<VideoSink>();
  if (!sink->Open(options, *FormatFor(extension), error)) return nullptr;
  return sink;
}
