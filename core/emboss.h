#pragma once
// The emboss's rule for one cell of the colour field: where the banner has a pixel, the cell
// colour div 6 rows above turns grey, and the grey runs on into the row below it.
#include <cstdint>

#include "core/field_size.h"

// The banner can raise cells only in these columns, from this row down.
inline constexpr int kFirstBannerColumn = 8;
inline constexpr int kLastBannerColumn = 48;
inline constexpr int kFirstBannerRow = 84;

// A colour as the emboss greys it: blue 1..32 to 98..129, red 33..64 to 32 and so on to 129.
constexpr std::uint8_t GreyedByRule(std::uint8_t colour) {
  if (colour >= 33 && colour <= 64) colour = 32;
  if (colour >= 1 && colour <= 32) colour = static_cast<std::uint8_t>(colour + 97);
  return colour;
}

// The number of rows the emboss lifts a cell of this colour by, colour div 6: for a byte,
// (171 colour) >> 10, which the compiler would otherwise leave to a division instruction.
constexpr int Lift(std::uint8_t colour) {
  return static_cast<int>(colour * 171u >> 10);
}
static_assert(
    [] {
      for (int colour = 0; colour <= 255; ++colour) {
        if (Lift(static_cast<std::uint8_t>(colour)) != colour / 6) return false;
      }
      return true;
    }(),
    "the lift's multiplication differs from its division");

#if ZORVA_FIXED_POINT_ONLY
// The DOS build takes the grey and the lift from tables of 256 bytes, one instruction each: the
// grey rule's two comparisons of a range and their branches, and the lift's multiplication,
// which GCC tuned for the 386 makes five of shifts and adds.
struct ColourTable {
  std::uint8_t of_colour[256];
};
template <typename Rule>
constexpr ColourTable ColourTableOf(Rule rule) {
  ColourTable table{};
  for (int colour = 0; colour < 256; ++colour)
    table.of_colour[colour] = static_cast<std::uint8_t>(rule(static_cast<std::uint8_t>(colour)));
  return table;
}
inline constexpr ColourTable kGreys = ColourTableOf(GreyedByRule);
inline constexpr ColourTable kLifts = ColourTableOf(Lift);
inline std::uint8_t Greyed(std::uint8_t colour) {
  return kGreys.of_colour[colour];
}
#else
inline std::uint8_t Greyed(std::uint8_t colour) {
  return GreyedByRule(colour);
}
#endif

// Rows t and t + 1 of a column as the emboss of a cell whose colour lifts it to row t leaves them.
inline void EmbossTarget(std::uint8_t* column, int t) {
  const std::uint8_t grey = Greyed(column[t]);
  column[t] = grey;
  // With the font's banner this never reaches row 101: row 100 carries no banner pixel.
  if (t + 1 < kFieldRows) column[t + 1] = column[t + 1] < 100 ? grey : column[t + 1];
}
