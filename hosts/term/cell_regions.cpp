/*
 * Scales the VGA frame to colour sums, one for each region of each cell, exactly and in integers.
 * Resize works out which pixels a region takes and how much of each; Sum then applies these
 * weights to a frame, first down the rows into band_colours_, then along the columns. The sums are
 * not divided by the weights.
 */
#include "hosts/term/cell_regions.h"

#include <algorithm>

#include "platform/vga.h"

namespace pc::term {

CellRegions::CellRegions(int column_parts, std::span<const int> band_edges)
    : column_parts_(column_parts), bands_(static_cast<int>(band_edges.size()) - 1) {
  std::copy(band_edges.begin(), band_edges.end(), edges_);
  band_colours_.resize(3 * kScreenWidth);
}

// Regions are numbered band by band. With two column parts and edges 0, 2, 4, 6, region 3 is in
// band 1 and has area 2; width is left out because column parts are equally wide.
int CellRegions::RegionArea(int region) const {
  const int band = region / column_parts_;
  return edges_[band + 1] - edges_[band];
}

void CellRegions::Spans(int inputs, int units, std::span<const int> ranges,
                        std::vector<Span>* spans, std::vector<std::uint32_t>* weights) {
  // Input i covers [i units, (i + 1) units) and unit u covers [u inputs, (u + 1) inputs) of the
  // same line: each output takes of each input the length the two have in common.
  spans->clear();
  weights->clear();
  const std::int64_t input_length = units;
  // For 200 inputs on 150 units, the range 0 to 1 covers 0 to 200 in lengths of 150: inputs 0 and
  // 1, with weights 150 and 50. A range's weights add up to its width times inputs.
  for (std::size_t o = 0; o + 1 < ranges.size(); o += 2) {
    const std::int64_t begin = std::int64_t{ranges[o]} * inputs;
    const std::int64_t end = std::int64_t{ranges[o + 1]} * inputs;
    const int first = static_cast<int>(begin / input_length);
    // end is exclusive; without the - 1, a range ending on an input's edge would gain an input of
    // weight 0, which at the picture's end lies outside it.
    const int last = static_cast<int>((end - 1) / input_length);
    spans->push_back({first, last - first + 1, static_cast<int>(weights->size())});
    for (int i = first; i <= last; ++i) {
      const std::int64_t from = std::max(begin, i * input_length);
      const std::int64_t to = std::min(end, (i + 1) * input_length);
      weights->push_back(static_cast<std::uint32_t>(to - from));
    }
  }
}

void CellRegions::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  std::vector<int> ranges;
  const int parts = columns * column_parts_;
  for (int part = 0; part < parts; ++part) {
    ranges.push_back(part);
    ranges.push_back(part + 1);
  }
  Spans(kScreenWidth, parts, ranges, &column_spans_, &column_weights_);
  ranges.clear();
  for (int row = 0; row < rows; ++row) {
    for (int band = 0; band < bands_; ++band) {
      // Edges count sixths of a cell's height: row 2 with edges 3 and 6 gives the range 15 to 18.
      // Sum indexes the spans in this order, bands within rows.
      ranges.push_back(6 * row + edges_[band]);
      ranges.push_back(6 * row + edges_[band + 1]);
    }
  }
  Spans(kScreenHeight, 6 * rows, ranges, &band_spans_, &band_weights_);
  sums_.assign(static_cast<std::size_t>(columns) * rows * regions_a_cell(), {});
}

void CellRegions::Sum(const std::uint32_t* pixels) {
  std::uint32_t* reds = band_colours_.data();
  std::uint32_t* greens = reds + kScreenWidth;
  std::uint32_t* blues = greens + kScreenWidth;
  const int regions = regions_a_cell();
  for (int row = 0; row < rows_; ++row) {
    for (int band = 0; band < bands_; ++band) {
      // The band's rows, weighted, into one row of colours.
      const Span& rows = band_spans_[row * bands_ + band];
      std::fill(band_colours_.begin(), band_colours_.end(), 0u);
      for (int i = 0; i < rows.count; ++i) {
        const std::uint32_t weight = band_weights_[rows.weights + i];
        const std::uint32_t* line = pixels + (rows.first + i) * kScreenWidth;
        for (int x = 0; x < kScreenWidth; ++x) {
          reds[x] += weight * ((line[x] >> 16) & 0xFF);
          greens[x] += weight * ((line[x] >> 8) & 0xFF);
          blues[x] += weight * (line[x] & 0xFF);
        }
      }
      // That row's columns, weighted, into the band's region of each cell.
      RegionSum* out =
          sums_.data() + static_cast<std::size_t>(row) * columns_ * regions + band * column_parts_;
      // out stands at this band's first region in the row's first cell; a step of regions reaches
      // the same band in the next cell.
      for (int column = 0; column < columns_; ++column) {
        for (int part = 0; part < column_parts_; ++part) {
          const Span& span = column_spans_[column * column_parts_ + part];
          RegionSum sum = {0, 0, 0};
          for (int i = 0; i < span.count; ++i) {
            const std::uint32_t weight = column_weights_[span.weights + i];
            // The products fit 32 bits: with edges from 0 to 6, a sum is at most 255 × 6 × 200 ×
            // 320 = 97920000.
            sum.red += weight * reds[span.first + i];
            sum.green += weight * greens[span.first + i];
            sum.blue += weight * blues[span.first + i];
          }
          out[column * regions + part] = sum;
        }
      }
    }
  }
}

}  // namespace pc::term
