// Where the output on its way stops at the end of a run: never in the middle of a sequence, a
// character or an image, whatever the number of bytes the terminal took.
#include "hosts/term/sound_cut.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using pc::term::CutAfterWritten;
using pc::term::SoundCut;

struct CutCase {
  const char* name;
  std::string_view output;
  std::size_t written;
  std::size_t keep;
  std::string_view ending;
};

// The cell output of two cells, a sixel image and a kitty image in two chunks.
constexpr std::string_view kCells = "\x1B[3;5H\x1B[38;5;196;48;5;21m\u2584 \x1B[5n";
constexpr std::string_view kSixel =
    "\x1B[1;1H\x1B"
    "7\x1BP0;1q\"1;1;4;6#0;2;0;0;0#0~~~~\x1B\\\x1B"
    "8";
constexpr std::string_view kKitty =
    "\x1B[1;9H\x1B_Ga=T,f=32,s=4,v=3,m=1,i=7031,p=1,q=2,C=1\x1B\\\x1B_Gm=1;AAAA\x1B\\"
    "\x1B_Gm=0;AAAA\x1B\\";
constexpr std::string_view kKittyEnd = "\x1B_Gm=0;\x1B\\";

const CutCase kCases[] = {
    {"nothing written: nothing kept", kCells, 0, 0, ""},
    {"all written", kCells, kCells.size(), kCells.size(), ""},
    {"between sequences", kCells, 6, 6, ""},
    {"after the ESC of a move", kCells, 1, 6, ""},
    {"in the middle of a colour", kCells, 12, 25, ""},
    {"in a half block's UTF-8", kCells, 26, 28, ""},
    {"in the status request", kCells, 31, kCells.size(), ""},
    {"in a sixel image", kSixel, 20, 20, "\x1B\\"},
    {"at the ESC of a sixel image's end", kSixel, 39, 39, "\\"},
    {"after a sixel image, in the cursor's restore", kSixel, 41, 42, ""},
    {"in a kitty image's first command", kKitty, 20, 20, "\x1B\\"},
    {"in a kitty image's chunk that is not the last", kKitty, 60, 60, "\x1B\\\x1B_Gm=0;\x1B\\"},
    {"between a kitty image's chunks", kKitty, 63, 63, kKittyEnd},
    {"in a kitty image's last chunk", kKitty, 72, 72, "\x1B\\"},
};

TEST(SoundCut, StopsBetweenSequencesAndEndsWhatIsBegun) {
  for (const CutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.written, c.output.size());
    const SoundCut cut = CutAfterWritten(c.output, c.written);
    EXPECT_EQ(cut.keep, c.keep);
    EXPECT_GE(cut.keep, c.written);
    EXPECT_EQ(cut.Ending(), c.ending);
  }
}

// Whatever the terminal took, what it gets ends outside every sequence: cut anywhere, the kept
// bytes and the ending scan back to the ground state, which a second cut of the whole shows.
TEST(SoundCut, EveryCutLeavesTheTerminalBetweenSequences) {
  for (const std::string_view output : {kCells, kSixel, kKitty}) {
    for (std::size_t written = 0; written <= output.size(); ++written) {
      SCOPED_TRACE(written);
      const SoundCut cut = CutAfterWritten(output, written);
      std::string sent(output.substr(0, cut.keep));
      sent += cut.Ending();
      sent += "x";  // one byte more: a cut before it must keep no more than the sent bytes
      const SoundCut again = CutAfterWritten(sent, sent.size() - 1);
      EXPECT_EQ(again.keep, sent.size() - 1);
      EXPECT_EQ(again.Ending(), "");
    }
  }
}

}  // namespace
