// zorva-capture's pictures and animations read back with the libraries that read them elsewhere:
// libpng, giflib and the ffmpeg program, against the .raw capture of the same frames.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dac_colour.h"
#include "platform/vga.h"
#include "tests/capture_process.h"
#include "tools/capture/progress_line.h"
#include "tools/capture/vga_timing.h"

namespace {

namespace fs = std::filesystem;
using capture_process::Describe;
using capture_process::IsOneLine;
using capture_process::ReadFile;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kScreenPixels = kWidth * kHeight;
// A frame is 64,000 index bytes followed by 256 × 3 palette levels, 64,768 bytes in all, and the
// next frame follows directly.
constexpr int kRawFrameBytes = kScreenPixels + 768;

// The frames of a .raw capture: pixel indices and 6-bit palette levels.
struct RawFrame {
  // Both pointers look into the bytes that a RawFrames owns, so a RawFrame is usable only while
  // that object lives.
  const std::uint8_t* pixels;
  const std::uint8_t* levels;  // 256 × red, green, blue

  // Goes through this frame's own palette and widens the 6-bit level to 8 bits, which makes it
  // comparable with what the picture readers return.
  std::uint8_t Colour(int x, int y, int component) const {
    return DacLevelTo8Bit(levels[3 * pixels[y * kWidth + x] + component]);
  }
};

// Holds the whole capture in memory, so the file itself can be deleted once this is built.
class RawFrames {
 public:
  explicit RawFrames(const fs::path& path) : bytes_(ReadFile(path)) {}
  // The division rounds down, so the bytes of an incomplete last frame do not count as a frame.
  std::size_t size() const { return bytes_.size() / kRawFrameBytes; }
  // n must be below size(); the index is not checked here.
  RawFrame operator[](std::size_t n) const {
    const auto* frame = reinterpret_cast<const std::uint8_t*>(bytes_.data()) + n * kRawFrameBytes;
    return {frame, frame + kScreenPixels};
  }

 private:
  std::string bytes_;
};

// Adds nothing to the shared fixture but a suite name. stderr_ belongs to the latest Capture, so
// it has to be looked at before the next one.
class CaptureFormatsTest : public capture_process::CaptureProcessTest {};

// ---- PNG

struct IndexedPng {
  // The picture as the file stores it. With a bit depth of 8 and a palette, pixels holds one
  // palette index per byte, row after row without padding.
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
};

// libpng's own reader, so that the indices come back exactly as stored. Nothing here needs
// destroying when libpng jumps out on an error.
bool ReadPngAsStored(const fs::path& path, IndexedPng* image) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool read = false;
  // libpng reports an error by jumping back here with a nonzero result. The block is then skipped,
  // read stays false, and the clean-up below still runs.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // The identity transform keeps palette indices as they are; an expanding one would turn them
    // into colours and hide a renumbered palette.
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    image->width = png_get_image_width(png, info);
    image->height = png_get_image_height(png, info);
    image->bit_depth = png_get_bit_depth(png, info);
    image->colour_type = png_get_color_type(png, info);
    png_colorp palette = nullptr;
    int entries = 0;
    // The palette belongs to libpng's structures, which are destroyed below, so its entries are
    // copied out.
    if (png_get_PLTE(png, info, &palette, &entries) != 0)
      image->palette.assign(palette, palette + entries);
    const png_bytepp rows = png_get_rows(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    for (png_uint_32 y = 0; y < image->height; ++y) {
      image->pixels.insert(image->pixels.end(), rows[y], rows[y] + row_bytes);
    }
    read = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return read;
}

TEST_F(CaptureFormatsTest, PngAtItsOwnSizeHoldsTheRawFrameBytesAndPalette) {
  for (const char* frame : {"0", "61", "245"}) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(Capture({"--frames", frame, "-o", "f.png"}), 0) << stderr_;
    // The PNG and the raw file come from two separate runs, so the comparison also relies on a
    // frame coming out the same each time.
    ASSERT_EQ(Capture({"--frames", frame, "-o", "f.raw"}), 0) << stderr_;
    const RawFrames raw(dir_ / "f.raw");
    ASSERT_EQ(raw.size(), 1u);
    IndexedPng png;
    ASSERT_TRUE(ReadPngAsStored(dir_ / "f.png", &png));
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bit_depth, 8);
    ASSERT_EQ(png.width, static_cast<png_uint_32>(kWidth));
    ASSERT_EQ(png.height, static_cast<png_uint_32>(kHeight));
    // Compares indices, not colours: if two palette entries share a colour, swapping them would
    // show only here.
    EXPECT_EQ(std::memcmp(png.pixels.data(), raw[0].pixels, kScreenPixels), 0);
    ASSERT_EQ(png.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
      const png_color colour = png.palette[i];
      // The raw file holds 6-bit DAC levels and the PNG 8-bit colours, so the levels are widened
      // before they are compared.
      EXPECT_EQ(colour.red, DacLevelTo8Bit(raw[0].levels[3 * i])) << "entry " << i;
      EXPECT_EQ(colour.green, DacLevelTo8Bit(raw[0].levels[3 * i + 1])) << "entry " << i;
      EXPECT_EQ(colour.blue, DacLevelTo8Bit(raw[0].levels[3 * i + 2])) << "entry " << i;
    }
  }
}

// Command-line options together with the block of output pixels that one source pixel must become
// under them.
struct Enlargement {
  std::vector<std::string> options;
  int block_width, block_height;
};

// With --aspect a pixel becomes 5 × 6, and --scale multiplies that: 10 × 12 gives 3200 × 2400. The
// GIF test picks entries 1 and 2 by index, so the order matters.
const Enlargement kEnlargements[] = {
    {{"--scale", "2"}, 2, 2},
    {{"--scale", "3"}, 3, 3},
    {{"--aspect"}, 5, 6},
    {{"--aspect", "--scale", "2"}, 10, 12},
};

// Every output pixel (x, y) shows source pixel (x / block width, y / block height).
template <typename ColourAt>
void ExpectBlocks(const RawFrame& frame, const Enlargement& enlargement, ColourAt colour_at) {
  // colour_at(x, y, c) returns the 8-bit component c of an output pixel, with 0, 1 and 2 for red,
  // green and blue.
  const int width = kWidth * enlargement.block_width;
  const int height = kHeight * enlargement.block_height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        // With 5 × 6 blocks, output pixel (7, 13) must show source pixel (1, 2), as both divisions
        // round down.
        const int expected =
            frame.Colour(x / enlargement.block_width, y / enlargement.block_height, c);
        // A failed ASSERT leaves this function at the first wrong pixel, which avoids a message
        // for each of the millions that may follow; the calling test itself goes on.
        ASSERT_EQ(colour_at(x, y, c), expected) << "pixel " << x << "," << y;
      }
    }
  }
}

TEST_F(CaptureFormatsTest, EnlargedPngIsRgbWithEachPixelABlock) {
  // One raw capture serves as the reference for all the enlargements.
  ASSERT_EQ(Capture({"--frames", "130", "-o", "f.raw"}), 0) << stderr_;
  const RawFrames raw(dir_ / "f.raw");
  for (const Enlargement& enlargement : kEnlargements) {
    std::vector<std::string> arguments = {"--frames", "130", "-o", "big.png"};
    arguments.insert(arguments.end(), enlargement.options.begin(), enlargement.options.end());
    SCOPED_TRACE(arguments.back());
    ASSERT_EQ(Capture(arguments), 0) << stderr_;
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, (dir_ / "big.png").c_str()), 0);
    // At this point format still describes the file; further down it is overwritten with the
    // layout wanted for the output.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLORMAP, 0u) << "an RGB picture";
    ASSERT_EQ(image.width, static_cast<png_uint_32>(kWidth * enlargement.block_width));
    ASSERT_EQ(image.height, static_cast<png_uint_32>(kHeight * enlargement.block_height));
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE works from the format just set, so the buffer can only be sized after that
    // assignment.
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the 3 × (y × width + x) lookup below
    // depends on.
    ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
    ExpectBlocks(raw[0], enlargement, [&](int x, int y, int c) {
      return rgb[3 * (static_cast<std::size_t>(y) * image.width + x) + c];
    });
  }
}

TEST_F(CaptureFormatsTest, AspectPictureIsTheSmallestLossless4To3Size) {
  ASSERT_EQ(Capture({"--frames", "3", "--aspect", "-o", "a.png"}), 0) << stderr_;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, (dir_ / "a.png").c_str()), 0);
  // Only the header is needed. This releases the reader's state and leaves width and height in the
  // structure.
  png_image_free(&image);
  // Showing 320 × 200 at 4:3 needs pixels 6/5 as high as they are wide. The smallest whole-number
  // block of that shape is 5 × 6, hence 1600 × 1200.
  EXPECT_EQ(image.width, 1600u);
  EXPECT_EQ(image.height, 1200u);
}

// ---- GIF

class GifReader {
 public:
  // Decodes the whole file at once. If that fails, the handle is closed and set to null, so ok()
  // reports it and the destructor does not close it again.
  explicit GifReader(const fs::path& path) {
    int error = 0;
    gif_ = DGifOpenFileName(path.c_str(), &error);
    if (gif_ != nullptr && DGifSlurp(gif_) != GIF_OK) {
      DGifCloseFile(gif_, &error);
      gif_ = nullptr;
    }
  }
  ~GifReader() {
    int error = 0;
    if (gif_ != nullptr) DGifCloseFile(gif_, &error);
  }
  // A copy would close the same giflib handle a second time.
  GifReader(const GifReader&) = delete;
  GifReader& operator=(const GifReader&) = delete;

  // Needs ok() to be true, as do Delay and LoopCount.
  const GifFileType* operator->() const { return gif_; }
  bool ok() const { return gif_ != nullptr; }
  // The picture's delay in centiseconds, or -1 when it has no graphics control block.
  int Delay(int image) const {
    GraphicsControlBlock timing{};
    return DGifSavedExtensionToGCB(gif_, image, &timing) == GIF_OK ? timing.DelayTime : -1;
  }
  // The NETSCAPE2.0 loop count, or -1 where the file does not loop.
  int LoopCount() const {
    // giflib attaches extension blocks to the picture they precede, so a loop count at the head of
    // the file is found with the first picture. The file must hold at least one.
    const SavedImage& first = gif_->SavedImages[0];
    // The name and its data are two consecutive blocks, so they are examined in pairs and the
    // search stops one short of the end.
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
      const ExtensionBlock& block = first.ExtensionBlocks[i];
      const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 &&
          data.Bytes[0] == 1) {
        // The count is 16 bits, low byte first; 0 stands for endless looping.
        return data.Bytes[1] | data.Bytes[2] << 8;
      }
    }
    return -1;
  }

 private:
  GifFileType* gif_ = nullptr;
};

// One run to check. The frame range must be options[1], because the test parses it from there, and
// step must repeat what --step says, or 1 without it.
struct GifCase {
  std::vector<std::string> options;
  int frames;  // raw frames 0..frames-1 captured alongside
  int step;
  Enlargement enlargement;
};

TEST_F(CaptureFormatsTest, GifHoldsEveryFrameWithItsColoursAndTheVgaPace) {
  const GifCase cases[] = {
      {{"--frames", "0..29"}, 30, 1, {{}, 1, 1}},
      {{"--frames", "1..29", "--step", "4"}, 30, 4, {{}, 1, 1}},
      {{"--frames", "10..12", "--aspect"}, 13, 1, kEnlargements[2]},
      {{"--frames", "0..1", "--scale", "3"}, 2, 1, kEnlargements[1]},
  };
  for (const GifCase& test : cases) {
    std::vector<std::string> arguments = test.options;
    arguments.insert(arguments.end(), {"-o", "a.gif"});
    arguments.insert(arguments.end(), test.enlargement.options.begin(),
                     test.enlargement.options.end());
    SCOPED_TRACE(Describe(arguments));
    ASSERT_EQ(Capture(arguments), 0) << stderr_;
    // The raw capture starts at frame 0 whatever range the GIF covers, so raw[k] is frame k of the
    // demo.
    ASSERT_EQ(Capture({"--frames", "0.." + std::to_string(test.frames - 1), "-o", "f.raw"}), 0);
    const RawFrames raw(dir_ / "f.raw");
    const GifReader gif(dir_ / "a.gif");
    ASSERT_TRUE(gif.ok());

    // stoi stops at the first dot, so "10..12" gives 10 here and the text after the dots gives 12.
    const int first = std::stoi(test.options[1]);
    const int last = std::stoi(test.options[1].substr(test.options[1].find("..") + 2));
    // Both ends count: 1..29 in steps of 4 is 28 / 4 + 1 = 8 pictures, frames 1, 5 and so on up to
    // 29.
    const int pictures = (last - first) / test.step + 1;
    const int width = kWidth * test.enlargement.block_width;
    const int height = kHeight * test.enlargement.block_height;
    ASSERT_EQ(gif->ImageCount, pictures);
    EXPECT_EQ(gif->SWidth, width);
    EXPECT_EQ(gif->SHeight, height);
    EXPECT_EQ(gif->SColorMap, nullptr) << "each picture brings its own colours";
    EXPECT_EQ(gif.LoopCount(), 0) << "loops for ever";

    double shown_seconds = 0;
    for (int n = 0; n < pictures; ++n) {
      SCOPED_TRACE("picture " + std::to_string(n));
      const SavedImage& image = gif->SavedImages[n];
      ASSERT_EQ(image.ImageDesc.Width, width);
      ASSERT_EQ(image.ImageDesc.Height, height);
      const ColorMapObject* map = image.ImageDesc.ColorMap;
      ASSERT_NE(map, nullptr);
      ASSERT_EQ(map->ColorCount, 256);
      const RawFrame frame = raw[first + n * test.step];
      ExpectBlocks(frame, test.enlargement, [&](int x, int y, int c) {
        // Looks the colour up in the picture's own map, so the GIF may number its colours
        // differently from the raw frame.
        const GifColorType colour = map->Colors[image.RasterBits[y * width + x]];
        return c == 0 ? colour.Red : c == 1 ? colour.Green : colour.Blue;
      });
      // The time shown so far stays within half a centisecond of the VGA's.
      shown_seconds += gif.Delay(n) / 100.0;
      // A frame lasts about 1.427 centiseconds, so single delays have to mix 1 and 2. Checking the
      // running total catches a drift that checking each delay alone would miss.
      const double vga_seconds = (n + 1) * test.step / kVgaFramesPerSecond;
      EXPECT_LE(std::abs(shown_seconds - vga_seconds), 0.005 + 1e-9);
    }
  }
}

TEST(VgaTimingTest, PictureStartsAreTheVgaTimesRounded) {
  for (const int step : {1, 2, 3, 7, 246}) {
    std::int64_t longest = 0;
    for (int n = 0; n < 20000; ++n) {
      // A frame is 7184/5035 centiseconds. The denominator is odd, so no start falls exactly on a
      // half and the way ties round cannot matter.
      const double exact = 100.0 * n * step / kVgaFramesPerSecond;
      ASSERT_EQ(PictureStartCentiseconds(n, step), std::llround(exact)) << step << " " << n;
      longest = std::max(longest,
                         PictureStartCentiseconds(n + 1, step) - PictureStartCentiseconds(n, step));
    }
    // The rounding pattern repeats after at most 5035 pictures, so the 20,000 tried above include
    // the longest one there is.
    EXPECT_EQ(LongestPictureCentiseconds(step), longest) << "step " << step;
  }
}

// ---- Video

bool HaveFfmpeg() {
  // The shell also returns a nonzero status when it cannot find the program.
  return std::system("ffmpeg -version > /dev/null 2>&1") == 0;
}

// A long video is made in parts, each by a process of its own, and joined: --jobs 3 cuts these
// eight frames into parts of two or three, and the joins must not show.
TEST_F(CaptureFormatsTest, VideoKeepsTheFramesColoursAndPace) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  ASSERT_EQ(Capture({"--frames", "0..11", "-o", "f.raw"}), 0) << stderr_;
  const RawFrames raw(dir_ / "f.raw");
  // The frames are already in memory, and the file would otherwise appear in the Files() check
  // below.
  fs::remove(dir_ / "f.raw");
  // MP4 keeps the VGA's rate as its time base; WebM counts milliseconds, rounded once in the part
  // and once in the whole.
  const struct {
    const char* name;
    double time_tolerance;
  } formats[] = {{"v.mp4", 2e-6}, {"v.webm", 0.001 + 1e-6}};
  for (const auto& [name, time_tolerance] : formats) {
    for (const char* jobs : {"1", "3"}) {
      SCOPED_TRACE(std::string(name) + " in " + jobs + " part(s)");
      ASSERT_EQ(Capture({"--frames", "4..11", "--jobs", jobs, "-o", name}), 0) << stderr_;
      EXPECT_EQ(stderr_, "ZORVA demoja.\n");
      EXPECT_EQ(Files(), std::vector<std::string>{name}) << "the parts are gone";
      // The decoded data goes to aside_, whose contents do not show up in Files() on the next
      // pass.
      const fs::path video = dir_ / name, decoded = aside_ / "decoded.rgb",
                     times = aside_ / "times";
      ASSERT_EQ(std::system(("ffmpeg -v error -i '" + video.string() +
                             "' -f rawvideo -pix_fmt rgb24 -y '" + decoded.string() + "'")
                                .c_str()),
                0);
      ASSERT_EQ(std::system(("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time "
                             "-of default=nw=1:nk=1 '" +
                             video.string() + "' > '" + times.string() + "'")
                                .c_str()),
                0);
      fs::remove(video);
      const std::string rgb = ReadFile(decoded);
      // Eight frames of 64,000 pixels at three bytes each: a frame lost or doubled at a join would
      // change the size.
      ASSERT_EQ(rgb.size(), 8u * kScreenPixels * 3);
      for (int n = 0; n < 8; ++n) {
        const RawFrame frame = raw[4 + n];
        int worst = 0;
        for (int i = 0; i < kScreenPixels; ++i) {
          for (int c = 0; c < 3; ++c) {
            // Plain char may be signed, in which case a level of 200 would read as -56 without the
            // cast.
            const int got = static_cast<std::uint8_t>(rgb[(n * kScreenPixels + i) * 3 + c]);
            worst = std::max(worst, std::abs(got - frame.Colour(i % kWidth, i / kWidth, c)));
          }
        }
        EXPECT_LE(worst, 2) << "frame " << n << ": colours within the YUV conversion's rounding";
      }
      std::istringstream lines(ReadFile(times));
      std::vector<double> starts;
      for (std::string line; std::getline(lines, line);) {
        starts.push_back(std::strtod(line.c_str(), nullptr));
      }
      ASSERT_EQ(starts.size(), 8u);
      for (int n = 0; n < 8; ++n) {
        // Times are taken relative to the first frame, so an offset at the start of the file does
        // not count, and an error that grows from frame to frame still shows.
        EXPECT_NEAR(starts[n] - starts[0], n / kVgaFramesPerSecond, time_tolerance)
            << "frame " << n;
      }
    }
  }
}

TEST_F(CaptureFormatsTest, VideoWithoutFfmpegSaysHowToInstallItBeforeRunning) {
  // With PATH naming an empty folder, ffmpeg cannot be found even where it is installed, so this
  // test needs no skip.
  const fs::path empty = aside_ / "no-programs";
  fs::create_directory(empty);
  for (const char* name : {"v.mp4", "v.webm"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Capture({.arguments = {"--frames", "0..3", "--jobs", "2", "-o", name},
                       .variables = {{"PATH", empty.string()}}}),
              2);
    EXPECT_TRUE(IsOneLine(stderr_)) << stderr_;
    EXPECT_NE(stderr_.find("needs the ffmpeg program"), std::string::npos) << stderr_;
    EXPECT_NE(stderr_.find("apt-get install ffmpeg"), std::string::npos) << stderr_;
    // A successful run prints this line to stderr, as the video test above expects, so its absence
    // shows that the check came first.
    EXPECT_EQ(stderr_.find("ZORVA demoja."), std::string::npos) << "the demo must not have run";
    EXPECT_TRUE(Files().empty());
  }
}

// An ffmpeg that fails, as one without the encoder would: the tool says so and leaves nothing,
// neither the video nor any part of it.
TEST_F(CaptureFormatsTest, FailingFfmpegLeavesNoFile) {
  const fs::path programs = aside_ / "programs";
  fs::create_directory(programs);
  // The temporary stream closes at the end of the statement, so the script is complete before
  // anything runs it. Its absolute /bin/sh works despite the replaced PATH.
  std::ofstream(programs / "ffmpeg") << "#!/bin/sh\nexit 1\n";
  // A newly written file has no execute permission, and without it the script could not be
  // started.
  fs::permissions(programs / "ffmpeg", fs::perms::owner_all);
  // One job and two are both tried because a video made in parts has more files to clean up.
  for (const char* jobs : {"1", "2"}) {
    SCOPED_TRACE(std::string("in ") + jobs + " part(s)");
    EXPECT_EQ(Capture({.arguments = {"--frames", "0..3", "--jobs", jobs, "-o", "v.mp4"},
                       .variables = {{"PATH", programs.string()}}}),
              2);
    EXPECT_NE(stderr_.find("zorva-capture: ffmpeg"), std::string::npos) << stderr_;
    EXPECT_TRUE(Files().empty());
  }
}

// ---- Bad input

// A GIF delay has 16 bits: 45,931 frames last at most 655.35 s, 45,932 may last longer.
TEST_F(CaptureFormatsTest, GifStepsUpToTheLongestDelayAreTaken) {
  ASSERT_EQ(Capture({"--frames", "0", "--step", "45931", "-o", "f.gif"}), 0) << stderr_;
  const GifReader gif(dir_ / "f.gif");
  ASSERT_TRUE(gif.ok());
  ASSERT_EQ(gif->ImageCount, 1);
  // 45,931 frames take 65,534.92 centiseconds, rounded to 65,535, the largest 16-bit value; one
  // frame more makes 65,536.34.
  EXPECT_EQ(gif.Delay(0), 65535);
  // Removed so that the empty folder at the end proves the rejected run wrote nothing.
  std::filesystem::remove(dir_ / "f.gif");
  EXPECT_EQ(Capture({"--frames", "0", "--step", "45932", "-o", "f.gif"}), 2);
  EXPECT_NE(stderr_.find("--step 45932 is too large for a GIF"), std::string::npos) << stderr_;
  EXPECT_TRUE(Files().empty());
}

TEST_F(CaptureFormatsTest, OutputOverAFolderFailsAtTheEndAndLeavesOnlyTheFolder) {
  for (const char* name : {"taken.gif", "taken.png", "taken.raw"}) {
    SCOPED_TRACE(name);
    // A folder already holding the output's name makes the final write fail.
    fs::create_directory(dir_ / name);
    EXPECT_EQ(Capture({"--frames", "2", "-o", name}), 2);
    EXPECT_NE(stderr_.find(std::string("cannot write '") + name), std::string::npos) << stderr_;
    EXPECT_EQ(Files(), std::vector<std::string>{name});
    // fs::remove deletes a folder only when it is empty, so this also fails if something was
    // written inside.
    fs::remove(dir_ / name);
  }
}

// ---- Progress

TEST(ProgressLineTest, SaysFramesDoneRateAndTimeLeft) {
  struct Case {
    std::uint64_t done, total;
    double elapsed_seconds;
    const char* line;
  };
  // No rate is shown before the first frame is done. The time left rounds up: 5001 frames at 4999
  // a second give 2 s. It uses the unrounded rate: 3 frames in 2 s is 1.5 a second, shown as 2,
  // and 7 / 1.5 = 4.67 gives 5 s, where the rounded rate would give 4.
  const Case cases[] = {
      {0, 12300, 1.5, "0 of 12300 frames"},
      {1000, 12300, 2.0, "1000 of 12300 frames, 500 frames/s, 23 s left"},
      {4999, 10000, 1.0, "4999 of 10000 frames, 4999 frames/s, 2 s left"},
      {12300, 12300, 4.1, "12300 of 12300 frames, 3000 frames/s, 0 s left"},
      {3, 10, 2.0, "3 of 10 frames, 2 frames/s, 5 s left"},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(FormatProgress(test.done, test.total, test.elapsed_seconds), test.line);
  }
}

}  // namespace
