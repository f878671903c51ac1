/*
 * Picks the sink from the output's name and the frame range, and opens it before any frame is
 * captured. Raw and PNG sinks are built here over OutputFile, while GIF and video have openers of
 * their own. A sink is handed over only once its Open has succeeded; otherwise the caller gets
 * nullptr and the reason in error.
 */
#include "tools/capture/sink_factory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hosts/native/quoted.h"
#include "tools/capture/capture_scale.h"
#include "tools/capture/gif_sink.h"
#include "tools/capture/output_file.h"
#include "tools/capture/picture_sinks.h"
#include "tools/capture/video_sink.h"

namespace {

bool MakeFolder(const std::string& folder, std::string* error) {
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    *error = "cannot write " + Quoted(folder) + ": " + std::strerror(errno);
    return false;
  }
  // EEXIST also comes back for a plain file of that name, so what is there must be checked; stat
  // follows links, so a link to a folder will do.
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    *error = Quoted(folder) + " is not a folder";
    return false;
  }
  return true;
}

using RawSink = picture_sinks::RawSink<OutputFile>;
using PngFileSink = picture_sinks::PngFileSink<OutputFile>;
using PngFolderSink = picture_sinks::PngFolderSink<OutputFile, MakeFolder, '/'>;

}  // namespace

std::unique_ptr<FrameSink> OpenFrameSink(const CaptureOptions& options, std::string* error) {
  const std::string extension = picture_sinks::Extension(options.output, "/");
  const bool range = options.last_frame != options.first_frame;
  const PictureScale scale = ScaleFor(options);
  // Tested first, as "-" has no extension and a range would otherwise take it for a folder of
  // pictures.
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
    // When Open fails it has set error, and control falls through to the nullptr at the end.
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
