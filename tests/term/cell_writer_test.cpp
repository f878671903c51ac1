// The bytes that bring the terminal's cells up to date: everything once, then only what changed,
// with the cursor moved to each run of changes and colours sent only where they are new and
// shown.
#include "hosts/term/cell_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using pc::term::Cell;
using pc::term::CellArea;
using pc::term::CellWriter;
using pc::term::Colours;

constexpr std::uint32_t kUpper = 0x2580;  // ▀
constexpr std::uint32_t kSpace = pc::term::kSpace;
constexpr std::uint32_t kFull = pc::term::kFullBlock;

std::string Write(CellWriter& writer, const std::vector<Cell>* shown,
                  const std::vector<Cell>& cells, CellArea area) {
  std::vector<char> out;
  writer.Write(shown != nullptr ? shown->data() : nullptr, cells.data(), area, &out);
  EXPECT_LE(out.size(), CellWriter::MaxBytes(area.columns * area.rows));
  return std::string(out.data(), out.size());
}

TEST(CellWriter, WritesEverythingFirstThenOnlyWhatChanged) {
  CellWriter writer(Colours::kTrueColour);
  const CellArea area = {4, 2, 3, 2};  // three cells wide at column 5, two high from row 3
  const std::vector<Cell> first = {{kUpper, 0xFF0000, 0x0000FF}, {kUpper, 0xFF0000, 0x0000FF},
                                   {kSpace, 0x00FF00, 0x00FF00}, {kFull, 0x102030, 0x102030},
                                   {kUpper, 0xFF0000, 0x0000FF}, {kUpper, 0xFF0000, 0x0000FF}};
  EXPECT_EQ(Write(writer, nullptr, first, area),
            "\x1B[3;5H\x1B[38;2;255;0;0;48;2;0;0;255m\u2580\u2580"
            "\x1B[48;2;0;255;0m "                          // a space: its background alone
            "\x1B[4;5H\x1B[38;2;16;32;48m\u2588"           // a full block: its foreground alone
            "\x1B[38;2;255;0;0;48;2;0;0;255m\u2580\u2580"  // both again
  );
  std::vector<Cell> second = first;
  second[2] = {kUpper, 0xFF0000, 0x0000FF};  // the pen's own colours: no colour sent
  second[5] = {kSpace, 0x000000, 0x000000};
  EXPECT_EQ(Write(writer, &first, second, area),
            "\x1B[3;7H\u2580"
            "\x1B[4;7H\x1B[48;2;0;0;0m ");
  EXPECT_EQ(Write(writer, &second, second, area), "") << "nothing changed";
}

TEST(CellWriter, SkipsUnchangedCellsOfARowByMovingForward) {
  CellWriter writer(Colours::k256);
  const CellArea area = {0, 0, 4, 1};
  const std::vector<Cell> before(4, Cell{kUpper, 17, 18});
  std::vector<Cell> after = before;
  after[0].foreground = 19;
  after[3].background = 20;
  EXPECT_EQ(Write(writer, &before, after, area),
            "\x1B[1;1H\x1B[38;5;19;48;5;18m\u2580"
            "\x1B[2C\x1B[38;5;17;48;5;20m\u2580");
}

TEST(CellWriter, SixteenColoursUseTheBrightCodesAboveSeven) {
  CellWriter writer(Colours::k16);
  const std::vector<Cell> cells = {{kUpper, 1, 9}, {kUpper, 15, 0}};
  EXPECT_EQ(Write(writer, nullptr, cells, {0, 0, 2, 1}),
            "\x1B[1;1H\x1B[31;101m\u2580\x1B[97;40m\u2580");
}

TEST(CellWriter, ForgetMakesItSendTheCursorAndColoursAgain) {
  CellWriter writer(Colours::k256);
  const std::vector<Cell> cells = {{kUpper, 1, 2}};
  const std::string all = Write(writer, nullptr, cells, {0, 0, 1, 1});
  writer.Forget();
  EXPECT_EQ(Write(writer, nullptr, cells, {0, 0, 1, 1}), all);
}

TEST(CellWriter, TheLongestCellsFitTheBytesItAsksFor) {
  CellWriter writer(Colours::kTrueColour);
  // Every cell changes both colours and needs a cursor move of its own, at far rows and columns.
  const CellArea area = {9990, 9990, 3, 3};
  std::vector<Cell> before(9), after(9);
  for (int i = 0; i < 9; ++i) {
    before[i] = {0x1FB3B, 0xFFFFFF, 0xFFFFFE};
    after[i] = {i % 2 == 0 ? 0x1FB3Bu : kSpace, 0xFEFEFE, 0xFDFDFD};
  }
  for (const Cell* shown : std::initializer_list<const Cell*>{nullptr, before.data()}) {
    // Empty, it gets no more storage than the writer asks for: AddressSanitizer would see a byte
    // written past that.
    std::vector<char> out;
    writer.Write(shown, after.data(), area, &out);
    EXPECT_LE(out.size(), CellWriter::MaxBytes(9));
  }
}

TEST(CellWriter, AppendsToWhatTheOutputHolds) {
  CellWriter writer(Colours::k256);
  const std::vector<Cell> cells = {{kUpper, 1, 2}, {kSpace, 3, 3}};
  const std::string alone = Write(writer, nullptr, cells, {0, 0, 2, 1});
  writer.Forget();
  std::vector<char> out = {'a', 'b', 'c'};
  writer.Write(nullptr, cells.data(), {0, 0, 2, 1}, &out);
  EXPECT_EQ(std::string(out.data(), out.size()), "abc" + alone);
}

}  // namespace
