/*
 * Writes captured frames as an endlessly looping GIF, compressing them on several threads while
 * the file keeps frame order. Write copies each frame into a ring of jobs, a worker turns it into
 * image bytes, and the thread that calls Write or Finish appends the oldest result with its delay.
 * The mutex guards the job states and the counters that workers share. Open must succeed before
 * the first Write, and Finish drains the ring before it stops the workers and commits the file.
 */
#include "tools/capture/gif_sink.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "picture/colour_map.h"
#include "picture/picture_scale.h"
#include "platform/vga.h"
#include "tools/capture/capture_scale.h"
#include "tools/capture/output_file.h"
#include "tools/capture/vga_timing.h"

namespace {

constexpr std::int64_t kMaxGifDelay = 65535;  // centiseconds: the field has 16 bits
// Two pictures per worker are in flight, each compressed to at most about a byte and a half a
// pixel; this bounds their memory, so that the largest pictures get fewer workers.
constexpr std::int64_t kPixelsInFlight = std::int64_t{256} << 20;

std::string GifError(int code) {
  // giflib returns null for a code it doesn't know, and building a std::string from null is
  // undefined.
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "unknown giflib error";
}

int AppendToBuffer(GifFileType* gif, const GifByteType* bytes, int count) {
  // UserData is read at every call, so changing that pointer between images redirects the
  // encoder's output.
  auto* buffer = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  buffer->insert(buffer->end(), bytes, bytes + count);
  return count;
}

int WriteToFile(GifFileType* gif, const GifByteType* bytes, int count) {
  // A short count from fwrite goes back to giflib, which reports it as a write error.
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(count),
                                      static_cast<std::FILE*>(gif->UserData)));
}

// One frame on its way into the file: its pixels and colours in, its GIF image (descriptor,
// local colour map and compressed pixels) out.
struct GifJob {
  enum class State { kFree, kQueued, kDone };
  // Write sets kQueued, a worker sets kDone and WriteOldest sets kFree, each while holding the
  // sink's mutex.
  State state = State::kFree;
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kScreenWidth * kScreenHeight);
  std::uint8_t colour_map[kColourMapBytes] = {};
  std::vector<std::uint8_t> image;
  int gif_error = 0;  // the giflib error code where encoding failed
};

// Compression is most of a GIF's cost, and giflib keeps its state per file: so each worker
// thread compresses into a file of its own, whose bytes for each image are the very bytes the
// real file needs, and the sink copies them over in frame order.
class ImageEncoder {
 public:
  ImageEncoder(const ImageEncoder&) = delete;
  ImageEncoder& operator=(const ImageEncoder&) = delete;
  explicit ImageEncoder(const PictureScale& scale)
      : scale_(scale), row_(static_cast<std::size_t>(scale.width())) {}
  ~ImageEncoder() {
    if (gif_ == nullptr) return;
    // Closing emits the GIF trailer. UserData may still point at the last job's image, so the
    // trailer is sent to header_ instead.
    gif_->UserData = &header_;
    EGifCloseFile(gif_, nullptr);
  }

  bool Open(std::string* error) {
    int code = 0;
    gif_ = EGifOpen(&header_, AppendToBuffer, &code);
    // giflib needs a screen descriptor before it accepts images; these bytes land in header_ and
    // never reach the real file.
    if (gif_ == nullptr ||
        EGifPutScreenDesc(gif_, scale_.width(), scale_.height(), 8, 0, nullptr) == GIF_ERROR) {
      *error = "cannot start a GIF encoder: " + GifError(gif_ == nullptr ? code : gif_->Error);
      return false;
    }
    return true;
  }

  void Encode(GifJob* job) {
    // Clearing keeps the vector's capacity, so a reused job seldom has to allocate again.
    job->image.clear();
    gif_->UserData = &job->image;
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) {
      colours[i] = {job->colour_map[3 * i], job->colour_map[3 * i + 1], job->colour_map[3 * i + 2]};
    }
    ColorMapObject* map = GifMakeMapObject(256, colours);
    bool ok = map != nullptr &&
              EGifPutImageDesc(gif_, 0, 0, scale_.width(), scale_.height(), false, map) == GIF_OK;
    // giflib copied the map for the image descriptor, so this one can go at once; freeing a null
    // map does nothing.
    GifFreeMapObject(map);
    for (int y = 0; ok && y < kScreenHeight; ++y) {
      // Each source row is widened once and then put block_height times: with blocks 6 high, one
      // row yields six identical lines.
      WidenRow(job->pixels.data() + y * kScreenWidth, scale_.block_width, row_.data());
      for (int repeat = 0; ok && repeat < scale_.block_height; ++repeat) {
        ok = EGifPutLine(gif_, row_.data(), scale_.width()) == GIF_OK;
      }
    }
    // Without a map giflib was never asked to write, so gif_->Error would not hold the reason; the
    // out-of-memory code is given instead.
    job->gif_error = ok ? 0 : (map == nullptr ? E_GIF_ERR_NOT_ENOUGH_MEM : gif_->Error);
  }

 private:
  PictureScale scale_;
  GifFileType* gif_ = nullptr;
  std::vector<std::uint8_t> header_;  // the encoder file's own header, not needed
  std::vector<GifPixelType> row_;
};

class GifSink : public FrameSink {
 public:
  ~GifSink() override {
    // Workers use the jobs, encoders and mutex, so they are joined before those members are
    // destroyed. After a complete Finish both steps here find nothing to do.
    StopWorkers();
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  }

  bool Open(const CaptureOptions& options, std::string* error) {
    // Checked before the file is opened, so that every delay computed later fits the 16-bit field.
    if (LongestPictureCentiseconds(options.step) > kMaxGifDelay) {
      *error = "--step " + std::to_string(options.step) +
               " is too large for a GIF, whose pictures last at most 655.35 s";
      return false;
    }
    path_ = options.output;
    step_ = options.step;
    jobs_wanted_ = options.jobs;
    scale_ = ScaleFor(options);
    if (!file_.Open(path_, error)) return false;
    int code = 0;
    gif_ = EGifOpen(file_.stream(), WriteToFile, &code);
    if (gif_ == nullptr) return Failed(code, error);
    // Extensions need GIF89a, and the version is written along with the screen descriptor, so it
    // must be chosen first.
    EGifSetGifVersion(gif_, true);
    // Sub-block number 1 followed by a 16-bit loop count, where 0 means repeat without end.
    static const GifByteType kLoopForever[] = {1, 0, 0};
    // No global colour map is given, since each image brings its own 256 colours.
    if (EGifPutScreenDesc(gif_, scale_.width(), scale_.height(), 8, 0, nullptr) == GIF_ERROR ||
        EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
      return Failed(gif_->Error, error);
    }
    return StartWorkers(error);
  }

  bool Write(const CapturedFrame& frame, std::string* error) override {
    // A full ring makes the caller wait for its oldest frame. With 4 workers there are 8 jobs, so
    // the ninth Write first puts frame 0 into the file and then reuses jobs_[0].
    if (queued_ - written_ == jobs_.size() && !WriteOldest(error)) return false;
    GifJob& job = jobs_[queued_ % jobs_.size()];
    // The slot is free and not yet counted in queued_, so no worker can touch it and the copy
    // needs no lock.
    std::memcpy(job.pixels.data(), frame.pixels, job.pixels.size());
    ColourMapOf(frame.palette, job.colour_map);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job.state = GifJob::State::kQueued;
      ++queued_;
    }
    work_queued_.notify_one();
    return true;
  }

  bool Finish(std::string* error) override {
    while (written_ < queued_) {
      if (!WriteOldest(error)) return false;
    }
    // Only after the ring is drained, because a stopping worker leaves queued frames unencoded.
    StopWorkers();
    const int closed = EGifCloseFile(gif_, nullptr);
    // The close released the handle; clearing it keeps the destructor from closing it again.
    gif_ = nullptr;
    if (closed == GIF_ERROR) return WriteFailed(error);
    return file_.Commit(error);
  }

 private:
  bool Failed(int code, std::string* error) {
    *error = "cannot write '" + path_ + "': " + GifError(code);
    return false;
  }
  bool WriteFailed(std::string* error) {
    *error = "cannot write '" + path_ + "': " + std::strerror(errno);
    return false;
  }

  bool StartWorkers(std::string* error) {
    const std::int64_t pixels = std::int64_t{scale_.width()} * scale_.height();
    const std::int64_t threads =
        jobs_wanted_ != 0 ? jobs_wanted_
                          : std::max<std::int64_t>(1, std::thread::hardware_concurrency());
    // At 16,000,000 pixels a picture, 268,435,456 / 16,000,000 / 2 gives 8 workers, or fewer if
    // threads is lower. Small pictures reach the thread limit, and huge ones still get one worker.
    const std::int64_t workers = std::clamp<std::int64_t>(kPixelsInFlight / pixels / 2, 1, threads);
    // Sized once and never resized, since workers hold pointers to its elements.
    jobs_ = std::vector<GifJob>(static_cast<std::size_t>(2 * workers));
    for (std::int64_t i = 0; i < workers; ++i) {
      encoders_.push_back(std::make_unique<ImageEncoder>(scale_));
      if (!encoders_.back()->Open(error)) return false;
    }
    // Threads start only when every encoder has opened, so a failure above leaves none running.
    for (auto& encoder : encoders_) workers_.emplace_back(&GifSink::Work, this, encoder.get());
    return true;
  }

  void StopWorkers() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Set under the mutex, so a worker between testing its condition and going to sleep cannot
      // miss the wake-up.
      stopping_ = true;
    }
    work_queued_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
  }

  void Work(ImageEncoder* encoder) {
    for (;;) {
      GifJob* job = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        work_queued_.wait(lock, [&] { return stopping_ || taken_ < queued_; });
        if (stopping_) return;
        // Taking the index under the lock gives each frame to exactly one worker; encoding then
        // runs unlocked, in parallel with the others.
        job = &jobs_[taken_++ % jobs_.size()];
      }
      encoder->Encode(job);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        job->state = GifJob::State::kDone;
      }
      work_done_.notify_all();
    }
  }

  // Waits for the oldest frame not yet in the file and writes it: its timing, then its image.
  bool WriteOldest(std::string* error) {
    GifJob& job = jobs_[written_ % jobs_.size()];
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Waits for this one job, so a later frame that finishes sooner stays in the ring until its
      // turn.
      work_done_.wait(lock, [&] { return job.state == GifJob::State::kDone; });
      // The image is still read below, which is sound because only Write refills a free slot, and
      // it runs on this same thread.
      job.state = GifJob::State::kFree;
    }
    if (job.gif_error != 0) return Failed(job.gif_error, error);
    const auto n = static_cast<std::int64_t>(written_);
    GraphicsControlBlock timing{};
    timing.DisposalMode = DISPOSE_DO_NOT;
    timing.TransparentColor = NO_TRANSPARENT_COLOR;
    // The difference of two start times keeps rounding from adding up: starts of 0, 1 and 3
    // centiseconds give delays of 1 and 2.
    timing.DelayTime = static_cast<int>(PictureStartCentiseconds(n + 1, step_) -
                                        PictureStartCentiseconds(n, step_));
    GifByteType extension[4];
    EGifGCBToExtension(&timing, extension);
    // giflib's output callback and the direct fwrite share one stream, so the timing block lands
    // just before its image.
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR ||
        std::fwrite(job.image.data(), 1, job.image.size(), file_.stream()) != job.image.size()) {
      return WriteFailed(error);
    }
    ++written_;
    return true;
  }

  std::string path_;
  std::int64_t step_ = 1;
  int jobs_wanted_ = 0;
  PictureScale scale_;
  OutputFile file_;
  GifFileType* gif_ = nullptr;

  // Frame n goes through jobs_[n % size]: queued by Write, taken by a worker, written in order.
  std::vector<GifJob> jobs_;
  // These count up without wrapping to the ring size: written_ <= taken_ <= queued_ holds between
  // writes, and queued_ - written_ never exceeds jobs_.size().
  std::uint64_t queued_ = 0;
  std::uint64_t taken_ = 0;
  std::uint64_t written_ = 0;
  std::vector<std::unique_ptr<ImageEncoder>> encoders_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable work_queued_;
  std::condition_variable work_done_;
  bool stopping_ = false;
};

}  // namespace

std::unique_ptr<FrameSink> OpenGifSink(const CaptureOptions& options, std::string* error) {
  auto sink = std::make_unique<GifSink>();
  // On failure the sink's destructor joins any workers and closes what was opened.
  if (!sink->Open(options, error)) return nullptr;
  return sink;
}
