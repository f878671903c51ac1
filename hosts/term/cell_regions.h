#pragma once
// The colour sums of the parts of each cell that its symbols tell apart: the cells split into
// column parts (1 or 2) and bands of rows (edges in sixths of a cell's height), and each region's
// red, green and blue summed over the frame's pixels with the share of each pixel that falls in
// it, exactly, in integers. Every region's weight is kUnitWeight for each unit of its area (a
// column part by a sixth of the cell's height), whatever the canvas's size.
#include <cstdint>
#include <span>
#include <vector>

namespace pc::term {

// The weight of a unit of area: a column part takes 320 of each frame row's weight, a sixth of a
// cell row 200 of each frame column's, so that a frame pixel's shares always add up to the same.
inline constexpr std::uint32_t kUnitWeight = 320 * 200;

struct RegionSum {
  std::uint32_t red, green, blue;
};

class CellRegions {
 public:
  // The bands' edges in sixths, from 0 to 6, rising: {0, 3, 6} for two halves.
  CellRegions(int column_parts, std::span<const int> band_edges);

  // Makes it columns × rows cells; columns and rows above 0.
  void Resize(int columns, int rows);

  int regions_a_cell() const { return column_parts_ * bands_; }
  // Units of area of region r of a cell (the regions of a band left to right, band by band).
  int RegionArea(int region) const;

  // Sums the 320 × 200 frame of 0xAARRGGBB pixels into every cell's regions: cell (x, y)'s
  // region r is at sums()[(y * columns + x) * regions_a_cell() + r]. Allocates nothing.
  void Sum(const std::uint32_t* pixels);
  const RegionSum* sums() const { return sums_.data(); }

 private:
  // What each output span (a column part, or a band) takes of the frame's columns or rows: its
  // first, and a weight for each from there.
  struct Span {
    int first;
    int count;
    int weights;  // the index of its first weight in the weights vector
  };
  // The spans of outputs over inputs (frame columns or rows) cut into units equal parts, output
  // o taking the units from ranges[2 o] to ranges[2 o + 1].
  static void Spans(int inputs, int units, std::span<const int> ranges, std::vector<Span>* spans,
                    std::vector<std::uint32_t>* weights);

  int column_parts_;
  int bands_;
  int edges_[7];
  int columns_ = 0, rows_ = 0;
  std::vector<Span> column_spans_, band_spans_;
  std::vector<std::uint32_t> column_weights_, band_weights_;
  // One band's colours for each frame column: all the reds, then the greens, then the blues.
  std::vector<std::uint32_t> band_colours_;
  std::vector<RegionSum> sums_;
};

}  // namespace pc::term
