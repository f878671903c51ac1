// The quoting of what a message repeats from the command line or the environment: one line, no
// byte that steers the terminal, and no longer than a message should be.
#include "hosts/native/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kQuote = "'";

TEST(Quoted, ShowsPrintableTextAsItIsAndEscapesTheRest) {
  const struct {
    std::string text, quoted;
  } kCases[] = {
      {"", "''"},
      {"out.png", "'out.png'"},
      {"two words", "'two words'"},
      {"no\nsuch", "'no\\x0Asuch'"},
      {"\x1B[2J\x1B]0;title\x07", "'\\x1B[2J\\x1B]0;title\\x07'"},
      {"\x7F", "'\\x7F'"},
      {std::string("a\0b", 3), "'a\\x00b'"},
      {"gr\xC3\xBC\xC3\x9F", "'gr\xC3\xBC\xC3\x9F'"},                        // ü and ß
      {"\xE2\x80\xA6 \xF0\x9F\x98\x80", "'\xE2\x80\xA6 \xF0\x9F\x98\x80'"},  // … and an emoji
      {"\xC2\xA0", "'\xC2\xA0'"},             // U+00A0, the first printable past the C1 controls
      {"\xC2\x9Bm", "'\\xC2\\x9Bm'"},         // U+009B, the C1 CSI, in UTF-8: CSI m
      {"\x9Bm", "'\\x9Bm'"},                  // CSI as one byte, which is not UTF-8
      {"\xC3", "'\\xC3'"},                    // a sequence cut short
      {"\xC3(", "'\\xC3('"},                  // a lead byte without its continuation
      {"\xC0\xAF", "'\\xC0\\xAF'"},           // an overlong '/'
      {"\xED\xA0\x80", "'\\xED\\xA0\\x80'"},  // a surrogate
      {"\xF4\x90\x80\x80", "'\\xF4\\x90\\x80\\x80'"},  // past U+10FFFF
  };
  for (const auto& c : kCases) EXPECT_EQ(Quoted(c.text), c.quoted) << c.quoted;
}

TEST(Quoted, ShortensLongTextInTheMiddleAndSaysItsLength) {
  const std::string longest(kMostQuotedCharacters, 'x');
  EXPECT_EQ(Quoted(longest), kQuote + longest + kQuote);
  const std::string digits = "0123456789";
  std::string text;
  while (text.size() < 1000) text += digits;
  const std::string quoted = Quoted(text);
  EXPECT_EQ(quoted,
            kQuote + text.substr(0, 64) + "..." + text.substr(text.size() - 33) + "' (1000 bytes)");
  EXPECT_EQ(Quoted(longest + "y"),
            kQuote + std::string(64, 'x') + "..." + std::string(32, 'x') + "y' (101 bytes)");
}

TEST(Quoted, ShortensByWhatIsShownAndNeverSplitsACharacter) {
  // Escaped bytes count as the four characters they show as.
  const std::string escapes(1000, '\x1B');
  std::string shown;
  for (int i = 0; i < 16; ++i) shown += "\\x1B";
  EXPECT_EQ(Quoted(escapes), kQuote + shown + "..." + shown.substr(0, 32) + "' (1000 bytes)");
  // A three-byte character is one character shown, and stays whole.
  std::string ellipses;
  for (int i = 0; i < 200; ++i) ellipses += "\xE2\x80\xA6";
  const std::string quoted = Quoted(ellipses);
  EXPECT_EQ(quoted, kQuote + ellipses.substr(0, 64 * 3) + "..." + ellipses.substr(0, 33 * 3) +
                        "' (600 bytes)");
}

}  // namespace
