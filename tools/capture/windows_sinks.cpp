/*
 * Chooses the sink for a capture from the output path's extension and the frame range, and opens
 * it. The sinks are templates from picture_sinks, fitted here with two Windows pieces: NamedLater
 * for files and MakeFolder for folders. A NamedLater is opened, written through stream() and then
 * committed; one destroyed without Commit deletes its temporary file and leaves the final name
 * untouched. Failures come back as false or nullptr, with the reason in *error.
 */
#include "tools/capture/windows_sinks.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/native/quoted.h"
#include "tools/capture/capture_scale.h"
#include "tools/capture/picture_sinks.h"

namespace {

// Reads the thread's last error, so call it before another Win32 call can replace that.
std::string SystemReason() {
  char text[256] = "unknown error";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 GetLastError(), 0, text, sizeof text, nullptr);
  std::string reason = text;
  // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
  // is denied".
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
  // Commit clears stream_ on every path, so a stream still set here was never committed. It is
  // closed first because Windows will not delete a file that is open this way.
  ~NamedLater() {
    if (stream_ != nullptr && stream_ != stdout) {
      std::fclose(stream_);
      DeleteFileA(temporary_.c_str());
    }
  }

  bool Open(const std::string& path, std::string* error) {
    path_ = path;
    if (path == kStandardOutputName) {
      // In text mode every 0x0A byte of a picture would go out as two bytes, 0x0D 0x0A.
      _setmode(_fileno(stdout), _O_BINARY);
      stream_ = stdout;
      return true;
    }
    temporary_ = path + ".part" + std::to_string(GetCurrentProcessId());
    // The "x" makes the open fail if the temporary name exists. stream_ then stays null, so the
    // destructor does not delete a file this object did not create.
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
    // Closing writes out the last buffered bytes, so a full disk may show only here; the rename is
    // tried only after a clean close.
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

bool MakeFolder(const std::string& folder, std::string* error) {
  // An existing folder is accepted, but a plain file of that name gives the same error code, hence
  // the attribute check below. Only the last path component is created, so a missing parent fails.
  if (CreateDirectoryA(folder.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    *error = "cannot write " + Quoted(folder) + ": " + SystemReason();
    return false;
  }
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    *error = Quoted(folder) + " is not a folder";
    return false;
  }
  return true;
}

// The same bytes and pictures as the Linux zorva-capture's.
using RawSink = picture_sinks::RawSink<NamedLater>;
using PngFileSink = picture_sinks::PngFileSink<NamedLater>;
using PngFolderSink = picture_sinks::PngFolderSink<NamedLater, MakeFolder, '\\'>;

template <typename Sink, typename... Arguments>
std::unique_ptr<FrameSink> Opened(const std::string& path, std::string* error,
                                  Arguments... arguments) {
  auto sink = std::make_unique<Sink>(arguments...);
  if (!sink->Open(path, error)) return nullptr;
  return sink;
}

}  // namespace

std::unique_ptr<FrameSink> OpenWindowsFrameSink(const CaptureOptions& options, std::string* error) {
  const std::string extension = picture_sinks::Extension(options.output, "/\\");
  // A range such as 5..5 counts as a single frame.
  const bool range = options.last_frame != options.first_frame;
  const PictureScale scale = ScaleFor(options);
  const bool raw = options.output == kStandardOutputName || extension == ".raw";
  if (raw && scale.enlarged()) {
    *error = ".raw holds the frames as they are: --scale and --aspect do not apply";
    return nullptr;
  }
  if (raw) return Opened<RawSink>(options.output, error);
  if (extension == ".png" && !range) return Opened<PngFileSink>(options.output, error, scale);
  // Single-frame .png has already returned, so .png here means several frames. A single frame with
  // no extension falls through to the unknown format error.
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
