#include "tools/capture/video_sink.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "platform/vga.h"
#include "tools/capture/capture_run.h"
#include "tools/capture/capture_scale.h"
#include "tools/capture/ending_signals.h"
#include "tools/capture/ffmpeg_encoder.h"
#include "tools/capture/output_file.h"
#include "tools/capture/vga_timing.h"

namespace {

// Fewer pictures than this to a part, and starting another process costs more than it saves.
constexpr std::uint32_t kPicturesPerPart = 200;
// Each part has an encoder of its own, with its own memory.
constexpr unsigned kMaxParts = 8;

using Counter = std::atomic<std::uint64_t>;
static_assert(Counter::is_always_lock_free, "the parts count their frames in shared memory");

// One video made by one ffmpeg as the frames come.
class VideoSink : public FrameSink {
 public:
  VideoSink(const std::string& ffmpeg, const VideoFormat& format, const CaptureOptions& options)
      : path_(options.output), encoder_(ffmpeg, format, ScaleFor(options), options.step) {}

  bool Open(std::string* error) { return file_.Open(path_, error); }

  bool Write(const CapturedFrame& frame, std::string* error) override {
    // Started at the first frame, so that a run that ends before it has no ffmpeg to stop.
    if (!encoder_.started() && !encoder_.Start(file_, true, error)) return false;
    return encoder_.Write(frame, error);
  }

  bool Finish(std::string* error) override {
    const int status = encoder_.End();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      *error = "ffmpeg could not make '" + path_ + "' (" + DescribeStatus(status) + ")";
      return false;
    }
    return file_.Commit(error);
  }

 private:
  std::string path_;
  OutputFile file_;
  FfmpegEncoder encoder_;
};

// What a part's process hands its frames to: its own ffmpeg, counting them for the progress line.
class PartSink : public FrameSink {
 public:
  PartSink(FfmpegEncoder* encoder, const OutputFile& file, Counter* done)
      : encoder_(encoder), file_(file), done_(done) {}
  bool Write(const CapturedFrame& frame, std::string* error) override {
    if (!encoder_->started() && !encoder_->Start(file_, false, error)) return false;
    if (!encoder_->Write(frame, error)) return false;
    done_->fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  bool Finish(std::string*) override {
    const int status = encoder_->End();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  FfmpegEncoder* encoder_;
  const OutputFile& file_;
  Counter* done_;
};

// Each part is a process that runs the program itself from the start, as the frames of one run
// of it come one after another and the emulation is far faster than the encoders; the tool's
// own run, which ends with the program's output and exit code, hands them nothing.
class PartedVideoSink : public FrameSink {
 public:
  PartedVideoSink(std::string ffmpeg, const VideoFormat& format, const CaptureOptions& options)
      : ffmpeg_(std::move(ffmpeg)), format_(format), options_(options) {}

  ~PartedVideoSink() override {
    for (Part& part : parts_) {
      if (part.pid > 0) waitpid(part.pid, &part.status, 0);
    }
    if (done_ != nullptr) munmap(done_, parts_.size() * sizeof(Counter));
  }

  bool Open(std::size_t part_count, std::string* error) {
    if (!file_.Open(options_.output, error) || !list_.Open(options_.output + "-parts", error)) {
      return false;
    }
    parts_ = std::vector<Part>(part_count);
    void* shared = mmap(nullptr, part_count * sizeof(Counter), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
      *error = std::string("cannot share memory with the parts: ") + std::strerror(errno);
      return false;
    }
    done_ = static_cast<Counter*>(shared);
    const std::uint32_t pictures = WantedFrames(options_);
    for (std::size_t k = 0; k < part_count; ++k) {
      Part& part = parts_[k];
      new (&done_[k]) Counter(0);
      if (!part.file.Open(options_.output + "-" + std::to_string(k), error)) return false;
      part.first_picture = static_cast<std::uint32_t>(pictures * k / part_count);
      part.last_picture = static_cast<std::uint32_t>(pictures * (k + 1) / part_count - 1);
    }
    // Whatever is buffered must not be written again by every part.
    std::fflush(stdout);
    std::fflush(stderr);
    for (std::size_t k = 0; k < part_count; ++k) {
      parts_[k].pid = StartBoundChild();
      if (parts_[k].pid == 0) _exit(MakePart(k));
      if (parts_[k].pid < 0) {
        *error = std::string("cannot start a part of the video: ") + std::strerror(errno);
        return false;
      }
    }
    return true;
  }

  bool Write(const CapturedFrame&, std::string*) override { return true; }

  std::uint64_t FramesDone(std::uint64_t) const override {
    std::uint64_t done = 0;
    for (std::size_t k = 0; k < parts_.size(); ++k)
      done += done_[k].load(std::memory_order_relaxed);
    return done;
  }

  bool Busy() override {
    bool busy = false;
    for (Part& part : parts_) {
      if (part.pid > 0 && waitpid(part.pid, &part.status, WNOHANG) == part.pid) part.pid = 0;
      busy = busy || part.pid > 0;
    }
    return busy;
  }

  bool Finish(std::string* error) override {
    // ffmpeg is handed every part, then the list, then the video, as descriptors 3, 4, ...
    std::vector<int> passed;
    std::string listing;
    for (Part& part : parts_) {
      if (part.pid > 0) waitpid(part.pid, &part.status, 0);
      part.pid = 0;
      if (!WIFEXITED(part.status) || WEXITSTATUS(part.status) != 0) {
        *error = "ffmpeg could not make a part of '" + options_.output + "'";
        return false;
      }
      // Told, not measured: the measured length of a part is off by up to a frame's rounding,
      // and each join would add that to every later frame's time.
      char duration[64];
      std::snprintf(duration, sizeof duration, "%.6f",
                    static_cast<double>(part.last_picture - part.first_picture + 1) *
                        static_cast<double>(options_.step * kVgaDotsPerFrame) / kVgaDotsPerSecond);
      const int descriptor = 3 + static_cast<int>(passed.size());
      listing += "file '" + QuotedForList(part.file.PathInChild(descriptor)) + "'\nduration " +
                 duration + "\n";
      passed.push_back(part.file.descriptor());
    }
    if (std::fputs(listing.c_str(), list_.stream()) < 0 || std::fflush(list_.stream()) != 0) {
      *error = "cannot write '" + options_.output + "': " + std::strerror(errno);
      return false;
    }
    const std::string list = list_.PathInChild(3 + static_cast<int>(passed.size()));
    passed.push_back(list_.descriptor());
    const std::string video = file_.PathInChild(3 + static_cast<int>(passed.size()));
    passed.push_back(file_.descriptor());
    std::vector<const char*> arguments = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                          "-f",           "concat",    "-safe", "0",        "-i",
                                          list.c_str(),   "-c",        "copy"};
    arguments.insert(arguments.end(), format_.finishing.begin(), format_.finishing.end());
    for (const char* argument : {"-f", format_.muxer, video.c_str()}) {
      arguments.push_back(argument);
    }
    const int status = RunFfmpeg(ffmpeg_, arguments, passed, error);
    if (status == -1 && !error->empty()) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      *error = "ffmpeg could not join the parts of '" + options_.output + "' (" +
               DescribeStatus(status) + ")";
      return false;
    }
    return file_.Commit(error);
  }

 private:
  struct Part {
    OutputFile file;
    std::uint32_t first_picture = 0, last_picture = 0;
    pid_t pid = 0;
    int status = 0;
  };

  // The part's process: runs the program up to the part's last frame and encodes its frames.
  // Leaves by _exit, so that nothing of the tool's own is cleaned up twice.
  int MakePart(std::size_t k) {
    CaptureOptions options = options_;
    options.first_frame = options_.first_frame + parts_[k].first_picture * options_.step;
    options.last_frame = options_.first_frame + parts_[k].last_picture * options_.step;
    FfmpegEncoder encoder(ffmpeg_, format_, ScaleFor(options_), options_.step);
    PartSink sink(&encoder, parts_[k].file, &done_[k]);
    const CaptureRun run = RunCapture(options, &sink, nullptr, [](std::uint32_t) {});
    std::string error;
    const bool made =
        !run.write_failed && run.captured == WantedFrames(options) && sink.Finish(&error);
    return made ? 0 : 1;
  }

  // A path in the list is absolute, or relative to the list's own folder, the parts' folder; its
  // quotes escape as '\''.
  static std::string QuotedForList(const std::string& path) {
    const std::string name = path.starts_with('/') ? path : path.substr(path.rfind('/') + 1);
    std::string quoted;
    for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted;
  }

  std::string ffmpeg_;
  const VideoFormat& format_;
  CaptureOptions options_;
  OutputFile file_;
  OutputFile list_;
  std::vector<Part> parts_;
  Counter* done_ = nullptr;
};

std::size_t PartsFor(const CaptureOptions& options) {
  const std::uint32_t pictures = WantedFrames(options);
  if (options.jobs != 0) return std::min<std::uint32_t>(options.jobs, pictures);
  const unsigned cores = std::max(1u, std::min(kMaxParts, std::thread::hardware_concurrency()));
  return std::clamp<std::uint32_t>(pictures / kPicturesPerPart, 1, cores);
}

}  // namespace

bool IsVideoExtension(const std::string& extension) {
  return VideoFormatFor(extension) != nullptr;
}

std::unique_ptr<FrameSink> OpenVideoSink(const CaptureOptions& options,
                                         const std::string& extension, std::string* error) {
  const VideoFormat& format = *VideoFormatFor(extension);
  std::string ffmpeg = FindFfmpeg();
  if (ffmpeg.empty()) {
    *error = FfmpegMissing(format.extension);
    return nullptr;
  }
  const std::size_t parts = PartsFor(options);
  if (parts == 1) {
    auto sink = std::make_unique<VideoSink>(ffmpeg, format, options);
    if (!sink->Open(error)) return nullptr;
    return sink;
  }
  auto sink = std::make_unique<PartedVideoSink>(ffmpeg, format, options);
  if (!sink->Open(parts, error)) return nullptr;
  return sink;
}
