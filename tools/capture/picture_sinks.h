#pragma once
// The raw and PNG sinks of both zorva-captures, over the file type that gives each output its
// name once complete: OutputFile on Linux, the Windows tool's own. A File has Open(path, error),
// stream(), Named() and Commit(error); a folder of pictures takes one File a frame.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "picture/captured_frame.h"
#include "picture/picture_scale.h"
#include "picture/png_image.h"
#include "tools/capture/frame_sink.h"

namespace picture_sinks {

inline constexpr int kFrameBytes = 64000;

// The extension of path's last name, in lower case, or "" where it has none; separators names
// the characters that part one name from the next.
std::string Extension(const std::string& path, const char* separators);

// A picture into file, or one line that names it and why it could not be written.
template <typename File>
bool WritePngTo(File& file, const CapturedFrame& frame, const PictureScale& scale,
                std::string* error) {
  std::string reason;
  if (WritePng(frame, scale, file.stream(), &reason)) return true;
  *error = "cannot write " + file.Named() + ": " + reason;
  return false;
}

// Every frame's 64,000 pixel bytes, then its 256 palette entries as red, green, blue levels.
template <typename File>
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
  File file_;
};

// One picture in one file.
template <typename File>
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
  File file_;
};

// A folder of pictures, frame-NNNNN.png, each complete before it takes its name. MakeFolder
// makes the folder or finds it there, and says why not; separator parts it from a name in it.
template <typename File, bool (*MakeFolder)(const std::string&, std::string*), char separator>
class PngFolderSink : public FrameSink {
 public:
  explicit PngFolderSink(const PictureScale& scale) : scale_(scale) {}
  bool Open(const std::string& folder, std::string* error) {
    folder_ = folder;
    if (!MakeFolder(folder, error)) return false;
    // Proves the folder writable before the run starts.
    File probe;
    return probe.Open(folder + separator + "frame", error);
  }
  bool Write(const CapturedFrame& frame, std::string* error) override {
    char name[32];
    std::snprintf(name, sizeof name, "%cframe-%05u.png", separator,
                  static_cast<unsigned>(frame.number));
    File file;
    return file.Open(folder_ + name, error) && WritePngTo(file, frame, scale_, error) &&
           file.Commit(error);
  }
  bool Finish(std::string*) override { return true; }

 private:
  PictureScale scale_;
  std::string folder_;
};

}  // namespace picture_sinks
