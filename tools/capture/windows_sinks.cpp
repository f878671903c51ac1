#include "tools/capture/windows_sinks.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/native/quoted.h"
#include "picture/png_image.h"
#include "tools/capture/capture_scale.h"

namespace {

constexpr int kFrameBytes = 64000;

std::string Extension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::string SystemReason() {
  char text[256] = "unknown error";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 GetLastError(), 0, text, sizeof text, nullptr);
  std::string reason = text;
  while (!reason.empty() &&
         (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) {
    reason.pop_back();
  }
  return reason;
}

// A file that takes its name only once complete: written as NAME.partN beside it, then renamed
// over it. Standard output, for "-", is written in place, in binary.
class NamedLater {
 public:
  NamedLater() = default;
  NamedLater(const NamedLater&) = delete;
  NamedLater& operator=(const NamedLater&) = delete;
  ~NamedLater() {
    if (stream_ != nullptr && stream_ != stdout) {
      std::fclose(stream_);
      DeleteFileA(temporary_.c_str());
    }
  }

  bool Open(const std::string& path, std::string* error) {
    path_ = path;
    if (path == kStandardOutputName) {
      _setmode(_fileno(stdout), _O_BINARY);
      stream_ = stdout;
      return true;
    }
    temporary_ = path + ".part" + std::to_string(GetCurrentProcessId());
    stream_ = std::fopen(temporary_.c_str(), "wbx");
    if (stream_ == nullptr) {
      *error = "cannot write " + Named() + ": " + std::strerror(errno);
      return false;
    }
    return true;
  }
  std::FILE* stream() { return stream_; }
  std::string Named() const {
    return path_ == kStandardOutputName ? "standard output" : Quoted(path_);
  }
  bool Commit(std::string* error) {
    if (stream_ == stdout) {
      stream_ = nullptr;
      if (std::fflush(stdout) == 0) return true;
      *error = "cannot write standard output: " + std::string(std::strerror(errno));
      return false;
    }
    const bool closed = std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (!closed) {
      *error = "cannot write " + Named() + ": " + std::strerror(errno);
    } else if (MoveFileExA(temporary_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING) == 0) {
      *error = "cannot write " + Named() + ": " + SystemReason();
    } else {
      return true;
    }
    DeleteFileA(temporary_.c_str());
    return false;
  }

 private:
  std::string path_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
};

bool WritePngTo(NamedLater& file, const CapturedFrame& frame, const PictureScale& scale,
                std::string* error) {
  std::string reason;
  if (WritePng(frame, scale, file.stream(), &reason)) return true;
  *error = "cannot write " + file.Named() + ": " + reason;
  return false;
}

// Every frame's 64,000 pixel bytes, then its 256 palette entries as red, green, blue levels: the
// same bytes as the Linux zorva-capture's .raw.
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
  NamedLater file_;
};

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
  NamedLater file_;
};

// A folder of pictures, frame-NNNNN.png.
class PngFolderSink : public FrameSink {
 public:
  explicit PngFolderSink(const PictureScale& scale) : scale_(scale) {}
  bool Open(const std::string& folder, std::string* error) {
    folder_ = folder;
    if (CreateDirectoryA(folder.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
      *error = "cannot write " + Quoted(folder) + ": " + SystemReason();
      return false;
    }
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      *error = Quoted(folder) + " is not a folder";
      return false;
    }
    // Proves the folder writable before the run starts.
    NamedLater probe;
    return probe.Open(folder + "\\frame", error);
  }
  bool Write(const CapturedFrame& frame, std::string* error) override {
    char name[32];
    std::snprintf(name, sizeof name, "\\frame-%05u.png", static_cast<unsigned>(frame.number));
    NamedLater file;
    return file.Open(folder_ + name, error) && WritePngTo(file, frame, scale_, error) &&
           file.Commit(error);
  }
  bool Finish(std::string*) override { return true; }

 private:
  PictureScale scale_;
  std::string folder_;
};

template <typename Sink, typename... Arguments>
std::unique_ptr<FrameSink> Opened(const std::string& path, std::string* error,
                                  Arguments... arguments) {
  auto sink = std::make_unique<Sink>(arguments...);
  if (!sink->Open(path, error)) return nullptr;
  return sink;
}

}  // namespace

std::unique_ptr<FrameSink> OpenWindowsFrameSink(const CaptureOptions& options, std::string* error) {
  const std::string extension = Extension(options.output);
  const bool range = options.last_frame != options.first_frame;
  const PictureScale scale = ScaleFor(options);
  const bool raw = options.output == kStandardOutputName || extension == ".raw";
  if (raw && scale.enlarged()) {
    *error = ".raw holds the frames as they are: --scale and --aspect do not apply";
    return nullptr;
  }
  if (raw) return Opened<RawSink>(options.output, error);
  if (extension == ".png" && !range) return Opened<PngFileSink>(options.output, error, scale);
  if (extension == ".png" || (range && extension.empty())) {
    return Opened<PngFolderSink>(options.output, error, scale);
  }
  if (extension == ".gif" || extension == ".mp4" || extension == ".webm") {
    *error = "zorva-capture.exe writes .raw and .png only; " + extension.substr(1) +
             " is written by zorva-capture on Linux";
  } else {
    *error = "unknown output format " + Quoted(extension) + " (use .raw or .png)";
  }
  return nullptr;
}
