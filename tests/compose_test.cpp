#include "core/compose.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/banner.h"
#include "core/cell_kernels.h"
#include "core/fixed_frame.h"
#include "core/wave_tables.h"
#include "draw/draw.h"
#include "platform/emulated/far_access.h"
#include "tests/cell_emboss.h"
#include "tests/golden.h"
#include "tests/surface_fixture.h"

namespace {

// The forms of the frame's bulk steps that every frame test runs on; the fixed-point form takes
// its own tables, so the tests that set the double tables by hand leave it out.
struct KernelForm {
  const char* name;
  const CellKernels* (*kernels)();
  bool fixed_point = false;
};
const KernelForm kKernelForms[] = {{"Plain", [] { return &kPlainCellKernels; }},
                                   {"Vector", VectorCellKernels}};
const KernelForm kAllForms[] = {{"Plain", [] { return &kPlainCellKernels; }},
                                {"Vector", VectorCellKernels},
                                {"FixedPoint", [] { return &kPlainCellKernels; }, true}};
std::string FormName(const ::testing::TestParamInfo<KernelForm>& info) {
  return info.param.name;
}
void PrintTo(const KernelForm& form, std::ostream* os) {
  *os << form.name;
}

// Composes into a cleared BackBuffer in the emulated PC's memory, with the tables built, on one
// form of the bulk steps; where this processor has no vector form, its tests are skipped.
class ComposeTest : public SurfaceFixture, public ::testing::WithParamInterface<KernelForm> {
 protected:
  void SetUp() override {
    kernels_ = GetParam().kernels();
    if (kernels_ == nullptr) GTEST_SKIP() << "no vector form on this processor";
    SurfaceFixture::SetUp();
    BuildTablesOn(NumericPath::kEmulation);
    std::memset(BannerBits, 0, sizeof BannerBits);
    BackBuffer = kSurfaceA;
    ClearSurface(BackBuffer, 0);
  }
  void TearDown() override { std::memset(BannerBits, 0, sizeof BannerBits); }

  static std::uint8_t Pixel(int x, int y) { return SurfaceBytes(BackBuffer)[y * 320 + x]; }
  void Compose(int scroll, int phase) const {
    const auto s = static_cast<std::int16_t>(scroll);
    const auto p = static_cast<std::int16_t>(phase);
    if (GetParam().fixed_point) {
      ComposeFrame(s, p, kFixedCellKernels);
    } else {
      ComposeFrame(s, p, *kernels_);
    }
  }

  // Composes each reference frame and reports the first pixels that differ from it.
  void ExpectReferenceFrames() const {
    for (const auto& [scroll, phase] : golden::kFrames) {
      const std::vector<std::uint8_t> reference = golden::Frame(scroll, phase);
      ASSERT_EQ(reference.size(), 64000u);
      Compose(scroll, phase);
      const std::uint8_t* frame = SurfaceBytes(BackBuffer);
      int mismatches = 0;
      for (int i = 0; i < 64000 && mismatches < 10; ++i) {
        if (frame[i] != reference[i]) {
          ++mismatches;
          ADD_FAILURE() << "frame (" << scroll << ", " << phase << ") pixel (" << i % 320 << ", "
                        << i / 320 << "): " << int{frame[i]} << " instead of " << int{reference[i]};
        }
      }
    }
  }

 private:
  const CellKernels* kernels_ = nullptr;
};

TEST_P(ComposeTest, EmptyBannerFramesEqualTheReference) {
  REQUIRE_GOLDEN();
  ExpectReferenceFrames();
}

// A frame depends only on the counters: composing over an older frame changes nothing.
TEST_P(ComposeTest, FrameDoesNotDependOnThePreviousOne) {
  Compose(128, 50);
  const std::vector<std::uint8_t> fresh(SurfaceBytes(BackBuffer), SurfaceBytes(BackBuffer) + 64000);
  Compose(3, 97);
  Compose(128, 50);
  EXPECT_EQ(0, std::memcmp(fresh.data(), SurfaceBytes(BackBuffer), 64000));
}

TEST_P(ComposeTest, UnwrittenBordersStayBlackAndTheFrameEnclosesTheInset) {
  for (const auto& [phase, top] : {std::pair{0, 99}, std::pair{50, 149}, std::pair{99, 100}}) {
    ClearSurface(BackBuffer, 0);
    Compose(0, phase);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (y < 3 || x >= 318) {
          ASSERT_EQ(Pixel(x, y), 0) << x << "," << y;
        }
      }
    }
    const int bottom = top + 35;
    for (int x = 249; x <= 304; ++x) {
      EXPECT_EQ(Pixel(x, top), 0) << "top edge x " << x << " phase " << phase;
      EXPECT_EQ(Pixel(x, bottom), 0) << "bottom edge x " << x << " phase " << phase;
    }
    for (int y = top; y <= bottom; ++y) {
      EXPECT_EQ(Pixel(249, y), 0) << "left edge y " << y;
      EXPECT_EQ(Pixel(304, y), 0) << "right edge y " << y;
    }
    // Inset corners show cells (1, 2) and (106, 100).
    EXPECT_EQ(Pixel(250, top + 1), ColourField[1][2]);
    EXPECT_EQ(Pixel(303, bottom - 1), ColourField[106][100]);
  }
}

// Row 199 shows cell row 99; cell row 100 shows only in the inset.
TEST_P(ComposeTest, LargePictureShowsEachCellAsOverlappingBlocks) {
  Compose(17, 83);
  for (int y = 3; y < 200; ++y) {
    for (int x = 0; x < 318; ++x) {
      const int h = x / 3 + 1;
      const int j = (y - 1) / 2;
      const int bob = 83 - 50;
      const bool under_inset = x >= 249 && x <= 304 && y >= 149 - bob && y <= 184 - bob;
      if (!under_inset) {
        ASSERT_EQ(Pixel(x, y), ColourField[h][j]) << x << "," << y;
      }
    }
  }
}

// The picture goes out in whole Surface rows; the pixels it never draws keep what they hold, here
// a colour that no step draws.
TEST_P(ComposeTest, PixelsOutsideThePictureKeepWhatTheyHold) {
  ClearSurface(BackBuffer, 200);
  for (const auto& [scroll, phase] : {std::pair{0, 0}, std::pair{245, 99}}) {
    Compose(scroll, phase);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        if (y < 3 || x >= 318) {
          ASSERT_EQ(Pixel(x, y), 200) << x << "," << y;
        }
      }
    }
  }
}

// The frame as the real PC composes it, where no segment can be written as near memory: the
// terrain goes out in strips through a buffer, each carrying the two pixels right of the picture
// with what they hold.
class StripPathTest : public ComposeTest {
 protected:
  void SetUp() override {
    ComposeTest::SetUp();
    pc::emulated::g_near_views = false;
  }
  void TearDown() override {
    pc::emulated::g_near_views = true;
    ComposeTest::TearDown();
  }
};

TEST_P(StripPathTest, EmptyBannerFramesEqualTheReference) {
  REQUIRE_GOLDEN();
  ExpectReferenceFrames();
}

// Both paths compose every frame of a cycle, with the demo's banner, into Surfaces that start with
// the same bytes, none of them 0, and keep them through the cycle: each frame leaves the same
// Surface on both, down to the pixels the picture never covers.
TEST_P(StripPathTest, EveryFrameOfACycleEqualsTheInPlaceOne) {
  LoadRomFont(FontGlyphs);
  BuildBannerBits(BannerText);
  for (const Surface surface : {kSurfaceA, kSurfaceB}) {
    for (int i = 0; i < kSurfaceBytes; ++i)
      SurfaceBytes(surface)[i] = static_cast<std::uint8_t>(i % 251 + 1);
  }
  constexpr int kCycleFrames = 246 * 100 / 2;  // the counters' periods, 246 and 100, meet here
  for (int n = 0; n < kCycleFrames; ++n) {
    pc::emulated::g_near_views = true;
    BackBuffer = kSurfaceA;
    Compose(n % 246, n % 100);
    pc::emulated::g_near_views = false;
    BackBuffer = kSurfaceB;
    Compose(n % 246, n % 100);
    const std::uint8_t* in_place = SurfaceBytes(kSurfaceA);
    const std::uint8_t* strips = SurfaceBytes(kSurfaceB);
    if (std::memcmp(in_place, strips, kSurfaceBytes) != 0) {
      int i = 0;
      while (in_place[i] == strips[i]) ++i;
      FAIL() << "frame " << n << ", pixel (" << i % kSurfaceWidth << ", " << i / kSurfaceWidth
             << "): " << int{strips[i]} << " instead of " << int{in_place[i]};
    }
  }
}

// Small fixtures for the colour rule: the tables are set by hand around one cell.
class ColourRuleTest : public ComposeTest {
 protected:
  // Makes the wave sum at (h, j) for scroll 0 equal sum, and ColumnWave at the cell's band index
  // equal band.
  static void SetCell(int h, int j, std::uint8_t mask, double sum, double band, int phase) {
    RippleMask[h][j] = mask;
    ColumnWaveWork[h] = sum;
    RowWaveWork[j] = 0.0;
    ColumnWave[(h + 10) * (j + 10) / 80 + phase] = band;
  }
};

TEST_P(ColourRuleTest, PicksBandOrWaveColour) {
  struct Case {
    const char* what;
    int h, j;
    std::uint8_t mask;
    double sum, band;
    int phase;
    int expected;
  };
  const Case cases[] = {
      {"rows from 66 always band", 20, 70, 1, -1.9, 0.5, 0, 16 + 32},
      {"sum × 16 = −31 is band", 20, 10, 0, -1.9375, 0.25, 3, 8 + 32},
      {"a deeper sum is wave, 97", 20, 10, 0, -1.9376, 0.25, 3, 81 + 16},
      {"mask set: wave even when high", 20, 10, 1, 0.75, 0.25, 0, 81 - 6},
      {"wave: 0.5 rounds to even 0", 30, 20, 1, 0.0625, 0.0, 0, 81},
      {"wave: 1.5 rounds to even 2", 30, 20, 1, 0.1875, 0.0, 0, 79},
      {"wave: −1 keeps its low byte", 30, 20, 1, 10.25, 0.0, 0, 255},
      {"band: 300 keeps its low byte", 30, 70, 0, 0.0, 8.65625, 0, 44},
  };
  for (const Case& c : cases) {
    BuildTablesOn(NumericPath::kEmulation);
    SetCell(c.h, c.j, c.mask, c.sum, c.band, c.phase);
    Compose(0, c.phase);
    EXPECT_EQ(ColourField[c.h][c.j], c.expected) << c.what;
  }
}

TEST_P(ColourRuleTest, BandIndexFollowsCellAndPhase) {
  for (int phase : {0, 7, 99}) {
    BuildTablesOn(NumericPath::kEmulation);
    ColumnWave[1 + phase] = 10.0 / 31;    // (11 × 11) div 80 = 1 for cell (1, 1)
    ColumnWave[159 + phase] = 20.0 / 31;  // (116 × 110) div 80 = 159 for cell (106, 100)
    Compose(0, phase);
    EXPECT_EQ(ColourField[1][1], 42) << phase;
    EXPECT_EQ(ColourField[106][100], 52) << phase;
  }
}

// Every row up to 65 can take the wave colour, through the mask or a trough, at either end of the
// rows and on either side of a boundary between groups of eight rows; the other rows of the
// column keep band colours (all below 64 here).
TEST_P(ColourRuleTest, WaveColourReachesEveryRowUpTo65) {
  constexpr int kH = 30;
  struct Case {
    const char* what;
    int row;
    std::uint8_t mask;
    double column_wave, row_wave;
    int expected;
  };
  const Case cases[] = {
      {"mask in row 65 alone", 65, 1, 0.25, 0.0, 81 - 2},
      {"mask in row 1", 1, 1, 0.25, 0.0, 81 - 2},
      {"mask in row 8", 8, 1, 0.25, 0.0, 81 - 2},
      {"mask in row 9", 9, 1, -0.25, 0.0, 81 + 2},
      {"trough in row 65 only", 65, 0, -0.95, -1.0, 81 + 16},
      {"trough in row 1 only", 1, 0, -0.95, -1.0, 81 + 16},
  };
  for (const Case& c : cases) {
    BuildTablesOn(NumericPath::kEmulation);
    ColumnWaveWork[kH] = c.column_wave;
    for (int j = 1; j <= 100; ++j) {
      RippleMask[kH][j] = 0;
      RowWaveWork[j] = 0.0;
    }
    RippleMask[kH][c.row] = c.mask;
    RowWaveWork[c.row] = c.row_wave;
    Compose(0, 0);
    EXPECT_EQ(ColourField[kH][c.row], c.expected) << c.what;
    for (int j = 1; j <= 100; ++j) {
      if (j != c.row) {
        EXPECT_LT(ColourField[kH][j], 64) << c.what << ", row " << j;
      }
    }
  }
}

// The emboss on a hand-set column: cell (9, 90) carries a banner pixel (c 1, b 7, r 3).
class EmbossTest : public ComposeTest {
 protected:
  static constexpr int kH = 9;
  static constexpr int kJ = 90;
  void SetUp() override {
    ComposeTest::SetUp();
    BannerBits[1][7][3] = 1;
  }
};

TEST_P(EmbossTest, RaisesTheCellAboveAndRunsItDown) {
  struct Case {
    int own;  // colour of (kH, kJ); own / 6 rows up is the target t
    int target, below;
    int expected_target, expected_below;
  };
  const Case cases[] = {
      {32, 40, 98, 129, 129},                           // red becomes white, copied onto 98
      {32, 10, 99, 107, 107},                           // blue becomes grey, copied onto 99
      {32, 10, 100, 107, 100},                          // not copied onto 100
      {32, 0, 50, 0, 0},                                // 0 is left alone, and still copied
      {32, 65, 120, 65, 120},                           // 65 is left alone; 120 is not overwritten
      {32, 97, 5, 97, 97},     {63, 32, 64, 129, 129},  // v = 10
  };
  for (const Case& c : cases) {
    const int t = kJ - c.own / 6;
    ColourField[kH][kJ] = static_cast<std::uint8_t>(c.own);
    ColourField[kH][t] = static_cast<std::uint8_t>(c.target);
    ColourField[kH][t + 1] = static_cast<std::uint8_t>(c.below);
    Emboss(kH, kJ);
    EXPECT_EQ(ColourField[kH][t], c.expected_target) << "own " << c.own << " target " << c.target;
    EXPECT_EQ(ColourField[kH][t + 1], c.expected_below) << "own " << c.own << " below " << c.below;
  }
}

// With v = 0 the target is the cell itself and the copy lands on the next row.
TEST_P(EmbossTest, SmallColourRaisesItselfAndTheRowBelow) {
  ColourField[kH][kJ] = 5;
  ColourField[kH][kJ + 1] = 70;
  Emboss(kH, kJ);
  EXPECT_EQ(ColourField[kH][kJ], 102);
  EXPECT_EQ(ColourField[kH][kJ + 1], 102);
}

TEST_P(EmbossTest, OnlyCellsWithABannerPixelAreTouched) {
  std::memset(BannerBits, 0, sizeof BannerBits);
  // Every flag the frame can reach set, except that r = 0 and 8, b = 8 and c = 6 are never set.
  for (int c = 1; c <= 5; ++c) {
    for (int b = 1; b <= 7; ++b) {
      for (int r = 1; r <= 7; ++r) BannerBits[c][b][r] = 1;
    }
  }
  for (int h : {7, 8, 16, 24, 32, 40, 48, 49}) {
    for (int j = 70; j <= 100; ++j) ColourField[h][j] = 20;
    for (int j = 70; j <= 100; ++j) Emboss(h, j);
    for (int j = 70; j <= 100; ++j) EXPECT_EQ(ColourField[h][j], 20) << h << "," << j;
  }
  for (int j : {83, 84, 85, 100}) {
    for (int row = 70; row <= 100; ++row) ColourField[9][row] = 20;
    Emboss(9, j);
    for (int row = 70; row <= 100; ++row) EXPECT_EQ(ColourField[9][row], 20) << j << "," << row;
  }
  ColourField[9][86] = 20;
  Emboss(9, 86);
  EXPECT_EQ(ColourField[9][83], 117);
}

// Within a frame each cell's emboss follows right after its colour. Cells (9, 88) to (9, 91) share
// band index 23, set to colour 5: the emboss of (9, 90) raises the cell itself (5 div 6 = 0) and
// copies the grey onto (9, 91), whose own colour then replaces the copy before its emboss raises
// it in turn. Every other cell of the column keeps the colour it has without the banner.
TEST_P(EmbossTest, ComposeFrameEmbossesEachCellRightAfterItsColour) {
  ColumnWave[23] = -27.0 / 31;  // band colour 5
  std::memset(BannerBits, 0, sizeof BannerBits);
  Compose(0, 0);
  std::uint8_t plain[101];
  std::memcpy(plain, ColourField[kH], sizeof plain);
  ASSERT_EQ(plain[kJ], 5);
  ASSERT_EQ(plain[kJ + 1], 5);

  BannerBits[1][7][3] = 1;
  Compose(0, 0);
  for (int j = 1; j <= 100; ++j) {
    const int expected = j == kJ || j == kJ + 1 ? 5 + 97 : plain[j];
    EXPECT_EQ(ColourField[kH][j], expected) << "row " << j;
  }
}

// The frame embosses the banner in its own order; in the rule's, each cell of rows 84..100 of the
// banner's columns, column by column and down each column, takes its band colour and then its
// emboss. Frames of the demo's banner and of one with every flag set, which also reaches rows
// 84, 85 and 100, are embossed both ways from the same colours.
TEST_P(EmbossTest, BannerIsEmbossedAsCellByCellInTheRulesOrder) {
  LoadRomFont(FontGlyphs);
  std::uint8_t banner[sizeof BannerBits] = {};
  for (const bool full : {false, true}) {
    std::memset(BannerBits, 0, sizeof BannerBits);
    if (full) {
      std::memset(BannerBits, 1, sizeof BannerBits);
    } else {
      BuildBannerBits(BannerText);
    }
    std::memcpy(banner, BannerBits, sizeof banner);
    for (int n = 0; n < 12300; n += 37) {
      std::memset(BannerBits, 0, sizeof BannerBits);
      Compose(n % 246, n % 100);
      std::uint8_t expected[kFieldColumns][kFieldRows];
      std::memcpy(expected, ColourField, sizeof expected);
      std::memcpy(BannerBits, banner, sizeof banner);
      Compose(n % 246, n % 100);
      // The rule's order, on the colours of the frame without the banner.
      std::uint8_t composed[kFieldColumns][kFieldRows];
      std::memcpy(composed, ColourField, sizeof composed);
      std::memcpy(ColourField, expected, sizeof expected);
      for (int h = 8; h <= 48; ++h) {
        for (int j = 84; j <= 100; ++j) {
          ColourField[h][j] = expected[h][j];
          Emboss(h, j);
        }
      }
      ASSERT_EQ(0, std::memcmp(composed, ColourField, sizeof composed))
          << (full ? "full banner" : "demo's banner") << ", frame " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ComposeTest, ::testing::ValuesIn(kAllForms), FormName);
INSTANTIATE_TEST_SUITE_P(Forms, StripPathTest, ::testing::ValuesIn(kAllForms), FormName);
INSTANTIATE_TEST_SUITE_P(Forms, ColourRuleTest, ::testing::ValuesIn(kKernelForms), FormName);
INSTANTIATE_TEST_SUITE_P(Forms, EmbossTest, ::testing::ValuesIn(kKernelForms), FormName);

}  // namespace
