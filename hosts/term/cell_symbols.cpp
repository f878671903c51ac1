#include "hosts/term/cell_symbols.h"

#include <algorithm>
#include <array>
#include <bit>

namespace pc::term {

namespace {

// Halves: the upper and the lower half of the cell.
constexpr int kHalfEdges[] = {0, 3, 6};
constexpr Symbol kHalfSymbols[] = {{kSpace, 0}, {kLowerHalf, 0b10}};

// Quadrants: the top left, top right, bottom left and bottom right quarter.
constexpr Symbol kQuadrantSymbols[] = {
    {kSpace, 0},      {kLowerHalf, 0b1100}, {kRightHalf, 0b1010}, {0x259D, 0b0010},
    {0x2596, 0b0100}, {0x2597, 0b1000},     {0x259E, 0b0110},     {0x259F, 0b1110},
};

// Sextants: two columns of bands cut where the thirds and the halves of the cell's height are,
// so that both the sextants and the upper and lower half are made of whole regions.
constexpr int kSextantEdges[] = {0, 2, 3, 4, 6};

// The regions of sextant pattern p (bit 0 the top left sixth, bit 1 the top right, on to bit 5
// the bottom right): its middle sixths each take two bands.
constexpr std::uint8_t SextantRegions(int pattern) {
  std::uint8_t regions = 0;
  if (pattern & 1) regions |= 1 << 0;
  if (pattern & 2) regions |= 1 << 1;
  if (pattern & 4) regions |= (1 << 2) | (1 << 4);
  if (pattern & 8) regions |= (1 << 3) | (1 << 5);
  if (pattern & 16) regions |= 1 << 6;
  if (pattern & 32) regions |= 1 << 7;
  return regions;
}

// Unicode's sextants run from U+1FB00 in the order of their patterns, leaving out the empty and
// the full cell and the left and right halves (21 and 42), which are older blocks.
constexpr std::uint32_t SextantCodePoint(int pattern) {
  if (pattern == 42) return kRightHalf;
  return 0x1FB00 + pattern - 1 - (pattern > 21 ? 1 : 0) - (pattern > 42 ? 1 : 0);
}

constexpr auto kSextantSymbols = [] {
  std::array<Symbol, 33> symbols{};
  symbols[0] = {kSpace, 0};
  symbols[1] = {kLowerHalf, 0b11110000};
  symbols[2] = {kRightHalf, SextantRegions(42)};
  int next = 3;
  for (int pattern = 2; pattern < 64; pattern += 2) {
    if (pattern != 42) symbols[next++] = {SextantCodePoint(pattern), SextantRegions(pattern)};
  }
  return symbols;
}();

constexpr SymbolSet kSets[] = {
    {1, kHalfEdges, kHalfSymbols},
    {2, kHalfEdges, kQuadrantSymbols},
    {2, kSextantEdges, kSextantSymbols},
};

// A side's squares (below 2^58) times its area's scale below are wider than 64 bits.
__extension__ typedef unsigned __int128 Score;

// A multiple of every area a side of a cell can have (1 to 12 units), so that a side's sum of
// squares over its area is a whole number; and that number for each area (none for no area).
constexpr std::uint64_t kAreasMultiple = 27720;
constexpr auto kAreaScale = [] {
  std::array<std::uint64_t, 13> scale{};
  for (int area = 1; area <= 12; ++area) scale[area] = kAreasMultiple / area;
  return scale;
}();

// Every symbol leaves the top left region in the background, so that the sides' sums are
// needed for the masks of the other regions only.
constexpr bool TopLeftInTheBackground(const SymbolSet& set) {
  for (const Symbol& symbol : set.symbols) {
    if (symbol.foreground & 1) return false;
  }
  return true;
}
static_assert(TopLeftInTheBackground(kSets[0]) && TopLeftInTheBackground(kSets[1]) &&
              TopLeftInTheBackground(kSets[2]));

Rgb Mean(const std::uint32_t sums[3], int area) {
  const std::uint64_t weight = std::uint64_t{kUnitWeight} * static_cast<std::uint64_t>(area);
  const auto mean = [&](std::uint32_t sum) {
    return static_cast<std::uint8_t>((sum + weight / 2) / weight);
  };
  return {mean(sums[0]), mean(sums[1]), mean(sums[2])};
}

// The colour sums and area of some regions of a cell.
struct Side {
  std::uint32_t sums[3];
  int area;
};

// The sides of every mask of the count regions from first, mask 0 the empty one, each mask from
// the one without its lowest region.
void Sides(const RegionSum* regions, const int* areas, int first, int count, Side* sides) {
  sides[0] = {{0, 0, 0}, 0};
  for (int k = 1; k < (1 << count); ++k) {
    const Side& rest = sides[k & (k - 1)];
    const int region = first + std::countr_zero(static_cast<unsigned>(k));
    sides[k] = {{rest.sums[0] + regions[region].red, rest.sums[1] + regions[region].green,
                 rest.sums[2] + regions[region].blue},
                rest.area + areas[region]};
  }
}

}  // namespace

const SymbolSet& SymbolsOf(Symbols symbols) {
  switch (symbols) {
    case Symbols::kHalves:
      return kSets[0];
    case Symbols::kQuadrants:
      return kSets[1];
    case Symbols::kSextants:
      break;
  }
  return kSets[2];
}

CellChoice ChooseSymbol(const SymbolSet& set, const RegionSum* regions, const int* areas) {
  const int last = set.column_parts * (static_cast<int>(set.band_edges.size()) - 1) - 1;
  // A symbol's side as the sum of two: its regions 1 to 3, and 4 to 7 (a cell's region sums are
  // below 2^28).
  Side low[8], high[16];
  Sides(regions, areas, 1, std::min(last, 3), low);
  Sides(regions, areas, 4, std::max(last - 3, 0), high);
  const auto side_of = [&](std::uint8_t mask) {
    const Side& a = low[mask >> 1 & 7];
    const Side& b = high[mask >> 4];
    return Side{{a.sums[0] + b.sums[0], a.sums[1] + b.sums[1], a.sums[2] + b.sums[2]},
                a.area + b.area};
  };
  const Side others = side_of(static_cast<std::uint8_t>((2 << last) - 2));
  const std::uint32_t total[3] = {others.sums[0] + regions[0].red,
                                  others.sums[1] + regions[0].green,
                                  others.sums[2] + regions[0].blue};
  const int total_area = others.area + areas[0];

  // The error is the sum of the pixels' squares less each side's colour sums squared over its
  // area: the symbol whose sides' squares are the most leaves the least.
  Score best_score = 0;
  std::size_t best = 0;
  Side best_front = {{0, 0, 0}, 0};
  for (std::size_t s = 0; s < set.symbols.size(); ++s) {
    const Side front = side_of(set.symbols[s].foreground);
    std::uint64_t front_squares = 0, back_squares = 0;
    for (int c = 0; c < 3; ++c) {
      const std::uint64_t f = front.sums[c], b = total[c] - front.sums[c];
      front_squares += f * f;
      back_squares += b * b;
    }
    const Score score = static_cast<Score>(front_squares) * kAreaScale[front.area] +
                        static_cast<Score>(back_squares) * kAreaScale[total_area - front.area];
    if (s == 0 || score > best_score) {
      best_score = score;
      best = s;
      best_front = front;
    }
  }
  const std::uint32_t back[3] = {total[0] - best_front.sums[0], total[1] - best_front.sums[1],
                                 total[2] - best_front.sums[2]};
  const Rgb background = Mean(back, total_area - best_front.area);
  if (best == 0) return {kSpace, background, background};
  return {set.symbols[best].code_point, Mean(best_front.sums, best_front.area), background};
}

}  // namespace pc::term
