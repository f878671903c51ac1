#include "core/cell_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/banner.h"
#include "core/compose.h"
#include "core/fixed_frame.h"
#include "core/wave_tables.h"
#include "tests/surface_fixture.h"

namespace {

constexpr int kCycleFrames = 246 * 100 / 2;  // the counters' periods, 246 and 100, meet here

// Another form of the frame's bulk steps, composing frame (scroll, phase); false where this
// processor has none.
struct OtherForm {
  const char* name;
  bool (*compose)(std::int16_t scroll, std::int16_t phase);
};
const OtherForm kOtherForms[] = {{"Vector",
                                  [](std::int16_t scroll, std::int16_t phase) {
                                    const CellKernels* vector = VectorCellKernels();
                                    if (vector != nullptr) ComposeFrame(scroll, phase, *vector);
                                    return vector != nullptr;
                                  }},
                                 {"FixedPoint", [](std::int16_t scroll, std::int16_t phase) {
                                    ComposeFrame(scroll, phase, kFixedCellKernels);
                                    return true;
                                  }}};
void PrintTo(const OtherForm& form, std::ostream* os) {
  *os << form.name;
}

// The other forms against the plain ones, on the frames the program composes, with the tables of
// the given numeric path.
class FrameFormsTest : public SurfaceFixture,
                       public ::testing::WithParamInterface<std::tuple<OtherForm, NumericPath>> {
 protected:
  void SetUp() override {
    const NumericPath path = std::get<1>(GetParam());
    if (path == NumericPath::kHardware && !kHasHardwareExtended)
      GTEST_SKIP() << "no 80-bit extended type on this host";
    SurfaceFixture::SetUp();
    BuildTablesOn(path);
    LoadRomFont(FontGlyphs);
    std::memset(BannerBits, 0, sizeof BannerBits);
    BuildBannerBits(BannerText);
    BackBuffer = kSurfaceA;
    ClearSurface(BackBuffer, 0);
    if (!std::get<0>(GetParam()).compose(0, 0)) GTEST_SKIP() << "no such form on this processor";
  }
  void TearDown() override { std::memset(BannerBits, 0, sizeof BannerBits); }

  // Composes frame n on both forms and reports the first byte of the picture or of the colour
  // field where they differ.
  void ExpectSameFrame(int n) {
    const auto scroll = static_cast<std::int16_t>(n % 246);
    const auto phase = static_cast<std::int16_t>(n % 100);
    ComposeFrame(scroll, phase, kPlainCellKernels);
    const std::vector<std::uint8_t> picture(SurfaceBytes(BackBuffer),
                                            SurfaceBytes(BackBuffer) + kSurfaceBytes);
    std::uint8_t field[kFieldColumns][kFieldRows];
    std::memcpy(field, ColourField, sizeof field);
    std::get<0>(GetParam()).compose(scroll, phase);
    const std::uint8_t* composed = SurfaceBytes(BackBuffer);
    if (std::memcmp(composed, picture.data(), kSurfaceBytes) != 0) {
      const int i = FirstDifference(composed, picture.data(), kSurfaceBytes);
      FAIL() << "frame " << n << ", pixel (" << i % kSurfaceWidth << ", " << i / kSurfaceWidth
             << "): " << int{composed[i]} << " instead of " << int{picture[i]};
    }
    if (std::memcmp(ColourField, field, sizeof field) != 0) {
      const int i = FirstDifference(&ColourField[0][0], &field[0][0], sizeof field);
      FAIL() << "frame " << n << ", cell (" << i / kFieldRows << ", " << i % kFieldRows << ")";
    }
  }

  // The hash of each frame of a cycle, picture and colour field, composed by compose frame after
  // frame from a cleared picture and field: whatever one frame leaves behind meets the next on
  // the same form, as in the running program, and not the plain forms' work.
  std::vector<std::uint64_t> CycleHashes(
      const std::function<void(std::int16_t, std::int16_t)>& compose) {
    ClearSurface(BackBuffer, 0);
    std::memset(ColourField, 0, sizeof ColourField);
    std::vector<std::uint64_t> hashes(kCycleFrames);
    for (int n = 0; n < kCycleFrames; ++n) {
      compose(static_cast<std::int16_t>(n % 246), static_cast<std::int16_t>(n % 100));
      hashes[n] = Fold(Fold(kFoldStart, SurfaceBytes(BackBuffer), kSurfaceBytes),
                       &ColourField[0][0], sizeof ColourField);
    }
    return hashes;
  }

  static constexpr std::uint64_t kFoldStart = 14695981039346656037u;
  static std::uint64_t Fold(std::uint64_t hash, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, 8);
      hash = (hash ^ word) * 1099511628211u;
      hash ^= hash >> 29;
    }
    for (std::size_t i = size / 8 * 8; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211u;
    return hash;
  }

  static int FirstDifference(const std::uint8_t* a, const std::uint8_t* b, int count) {
    int i = 0;
    while (i < count && a[i] == b[i]) ++i;
    return i;
  }
};

TEST_P(FrameFormsTest, BothFormsComposeEveryFrameOfACycleAlike) {
  for (int n = 0; n < kCycleFrames; ++n) {
    ExpectSameFrame(n);
    if (HasFatalFailure()) return;
  }
}

// Each form on its own through the whole cycle, frame after frame, hashed against the plain forms
// doing the same: a form that leaves a pixel or a cell as the frame before left it, or that
// carries anything of its own from frame to frame, shows here.
TEST_P(FrameFormsTest, EachFormAloneComposesTheWholeCycleAsThePlainFormsDo) {
  const std::vector<std::uint64_t> plain = CycleHashes([](std::int16_t scroll, std::int16_t phase) {
    ComposeFrame(scroll, phase, kPlainCellKernels);
  });
  const std::vector<std::uint64_t> composed =
      CycleHashes([](std::int16_t scroll, std::int16_t phase) {
        std::get<0>(GetParam()).compose(scroll, phase);
      });
  const auto differ = std::mismatch(plain.begin(), plain.end(), composed.begin());
  EXPECT_TRUE(differ.first == plain.end()) << "from frame " << differ.first - plain.begin();
  // Every frame of the cycle differs from the others, so the hashes do see the frames.
  EXPECT_EQ(std::set<std::uint64_t>(plain.begin(), plain.end()).size(), plain.size());
}

// With every flag of the banner set, cells at rows 84, 85 and 100 are embossed too, and in every
// column the lifts of the two rows of a pixel both agree and differ somewhere.
TEST_P(FrameFormsTest, BothFormsEmbossAFullBannerAlike) {
  std::memset(BannerBits, 1, sizeof BannerBits);
  for (int n = 0; n < kCycleFrames; n += 41) {
    ExpectSameFrame(n);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FrameFormsTest,
    ::testing::Combine(::testing::ValuesIn(kOtherForms),
                       ::testing::Values(NumericPath::kEmulation, NumericPath::kHardware)),
    [](const ::testing::TestParamInfo<std::tuple<OtherForm, NumericPath>>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == NumericPath::kHardware ? "Hardware" : "Emulation");
    });

// Where every processor of the target has vector forms, the frame takes them: otherwise the
// comparisons above would skip them and pass.
TEST(CellKernels, EveryArm64AndWebAssemblySimdProcessorHasTheVectorForms) {
#if defined(__aarch64__) || defined(__wasm_simd128__)
  EXPECT_NE(VectorCellKernels(), nullptr);
#else
  GTEST_SKIP() << "vector forms here depend on the processor";
#endif
}

using Spread = decltype(CellKernels::spread_cells);

// A spread writes the rows it is asked for, in them only the picture's columns, on either form,
// whether it takes a whole picture or a strip of a few rows.
TEST(CellKernels, SpreadsWriteOnlyTheRowsAndColumnsAskedFor) {
  std::vector<Spread> spreads = {kPlainCellKernels.spread_cells, kFixedCellKernels.spread_cells};
  if (const CellKernels* vector = VectorCellKernels()) spreads.push_back(vector->spread_cells);
  for (int h = 1; h < kFieldColumns; ++h) {
    for (int j = 1; j < kFieldRows; ++j) ColourField[h][j] = static_cast<std::uint8_t>(h * 7 + j);
  }
  constexpr std::uint8_t kUntouched = 0xEE;
  struct Case {
    int first, pixel_rows;
  };
  for (const Case c : {Case{1, 197}, Case{1, 8}, Case{97, 5}, Case{40, 1}, Case{60, 64}}) {
    std::vector<std::uint8_t> plain;
    for (const Spread spread : spreads) {
      std::vector<std::uint8_t> pixels((c.pixel_rows + 1) * kSurfaceWidth, kUntouched);
      std::uint8_t inset[kInsetHeight][kInsetWidth] = {};
      spread(ColourField, c.first, c.pixel_rows, pixels.data(), inset);
      for (int y = 0; y <= c.pixel_rows; ++y) {
        for (int x = 0; x < kSurfaceWidth; ++x) {
          const std::uint8_t pixel = pixels[y * kSurfaceWidth + x];
          if (y == c.pixel_rows || x >= 318) {
            ASSERT_EQ(pixel, kUntouched) << "first " << c.first << ", (" << x << ", " << y << ")";
          } else {
            ASSERT_EQ(pixel, ColourField[x / 3 + 1][c.first + y / 2])
                << "first " << c.first << ", (" << x << ", " << y << ")";
          }
        }
      }
      for (int j = c.first; j <= c.first + (c.pixel_rows - 1) / 2; ++j) {
        if (j % 3 != 2) continue;
        std::uint8_t expected[kInsetWidth];
        PickInsetRow(ColourField, j, expected);
        EXPECT_EQ(0, std::memcmp(inset[j / 3], expected, kInsetWidth)) << "inset row of " << j;
      }
      if (spread == spreads[0]) plain = pixels;
      EXPECT_EQ(pixels, plain) << "first " << c.first;
    }
  }
}

}  // namespace
