#include "tools/capture/sink_factory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "hosts/native/quoted.h"
#include "picture/png_image.h"
#include "tools/capture/capture_scale.h"
#include "tools/capture/gif_sink.h"
#include "tools/capture/output_file.h"
#include "tools/capture/video_sink.h"

namespace {

constexpr int kFrameBytes = 64000;

std::string Extension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool WriteFailed(const std::string& path, std::string* error) {
  *error = "cannot write " + Quoted(path) + ": " + std::strerror(errno);
  return false;
}

// A picture into file, or one line that names it and why it could not be written.
bool WritePngTo(OutputFile& file, const CapturedFrame& frame, const PictureScale& scale,
                std::string* error) {
  std::string reason;
  if (WritePng(frame, scale, file.stream(), &reason)) return true;
  *error = "cannot write " + file.Named() + ": " + reason;
  return false;
}

// Every frame's 64,000 pixel bytes, then its 256 palette entries as red, green, blue levels.
class RawSink : public FrameSink {
 public:
  bool Open(const std::string& path, std::string* error) { return file_.Open(path, error); }
  bool Write(const CapturedFrame& frame, std::string* error) override {
    std::uint8_t palette[256 * 3];
    for (int i = 0; i < 256; ++i) {
      palette[3 * i] = frame.palette[i].red;
      palette[3 * i + 1] = frame.palette[i].green;
      palette[3 * i + 2] = frame.palette[i].blue;
    }
    if (std::fwrite(frame.pixels, 1, kFrameBytes, file_.stream()) != kFrameBytes ||
        std::fwrite(palette, 1, sizeof palette, file_.stream()) != sizeof palette) {
      *error = "cannot write " + file_.Named() + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  bool Finish(std::string* error) override { return file_.Commit(error); }

 private:
  OutputFile file_;
};

// One picture in one file.
class PngFileSink : public FrameSink {
 public:
  explicit PngFileSink(const PictureScale& scale) : scale_(scale) {}
  bool Open(const std::string& path, std::string* error) { return file_.Open(path, error); }
  bool Write(const CapturedFrame& frame, std::string* error) override {
    return WritePngTo(file_, frame, scale_, error);
  }
  bool Finish(std::string* error) override { return file_.Commit(error); }

 private:
  PictureScale scale_;
  OutputFile file_;
};

// A folder of pictures, frame-NNNNN.png, each complete before it takes its name.
class PngFolderSink : public FrameSink {
 public:
  explicit PngFolderSink(const PictureScale& scale) : scale_(scale) {}
  bool Open(const std::string& folder, std::string* error) {
    folder_ = folder;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return WriteFailed(folder, error);
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      *error = Quoted(folder) + " is not a folder";
      return false;
    }
    // Proves the folder writable before the run starts.
    OutputFile probe;
    return probe.Open(folder + "/frame", error);
  }
  bool Write(const CapturedFrame& frame, std::string* error) override {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05u.png", static_cast<unsigned>(frame.number));
    OutputFile file;
    return file.Open(folder_ + name, error) && WritePngTo(file, frame, scale_, error) &&
           file.Commit(error);
  }
  bool Finish(std::string*) override { return true; }

 private:
  PictureScale scale_;
  std::string folder_;
};

}  // namespace

std::unique_ptr<FrameSink> OpenFrameSink(const CaptureOptions& options, std::string* error) {
  const std::string extension = Extension(options.output);
  const bool range = options.last_frame != options.first_frame;
  const PictureScale scale = ScaleFor(options);
  if (options.output == kStandardOutputName) {
    // Only .raw, the one format that names none: the extension is what chooses the others.
    if (scale.enlarged()) {
      *error = "-o - writes the frames as .raw, as they are: --scale and --aspect do not apply";
      return nullptr;
    }
    if (isatty(STDOUT_FILENO)) {
      *error = "-o - would write the frames' bytes to the terminal; send them to a pipe or a file";
      return nullptr;
    }
    auto sink = std::make_unique<RawSink>();
    if (sink->Open(options.output, error)) return sink;
  } else if (extension == ".raw") {
    if (scale.enlarged()) {
      *error = ".raw holds the frames as they are: --scale and --aspect do not apply";
      return nullptr;
    }
    auto sink = std::make_unique<RawSink>();
    if (sink->Open(options.output, error)) return sink;
  } else if (extension == ".png" && !range) {
    auto sink = std::make_unique<PngFileSink>(scale);
    if (sink->Open(options.output, error)) return sink;
  } else if (extension == ".png" || (range && extension.empty())) {
    auto sink = std::make_unique<PngFolderSink>(scale);
    if (sink->Open(options.output, error)) return sink;
  } else if (extension == ".gif") {
    return OpenGifSink(options, error);
  } else if (IsVideoExtension(extension)) {
    return OpenVideoSink(options, extension, error);
  } else {
    *error =
        "unknown output format " + Quoted(extension) + " (use .raw, .png, .gif, .mp4 or .webm)";
  }
  return nullptr;
}
