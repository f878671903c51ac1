#pragma once
// The DOS build's own frame steps, on a colour field that holds codes rather than colours where
// nothing but the spread reads it: each cell of rows 1..99 outside the banner's block keeps its
// band index (1..159) from one frame to the next, or holds a wave colour plus kWaveCodeOffset
// (160..192). Each frame makes the table of every code's colour as a word of four, the spread takes
// its words from there, and the band colours are never filled into the field, which cost two and
// a half instructions a cell. The banner's block, columns 8..48 of rows 73..100, and row 100 hold
// colours, taken from the table for the emboss and the inset.
//
// The wave colours are decided as PaintWavesFixed decides them, in 32-bit words, each code being
// the top byte of one subtraction; the mask's cells of a column are one run of rows, found once,
// and painted without a look at the mask.
#include <cstdint>

#include "core/cell_kernels.h"
#include "core/field_size.h"
#include "runtime/fixed48.h"

#if ZORVA_FIXED_POINT_ONLY && defined(__i386__)

// The waves lie in −1..1, so a wave colour, 81 − Round(S × 8.0), lies in 65..97.
inline constexpr int kWaveCodeOffset = 95;
inline constexpr int kCodeCount = 97 + kWaveCodeOffset + 1;
static_assert(65 + kWaveCodeOffset > kLastBandIndex && kCodeCount <= 256);

// The colour of each code, in all four bytes of a word.
struct CodeQuads {
  std::uint32_t of_code[kCodeCount];
};

// Makes the table from the band wave (read at 1..159) and brings the field up to date: the wave
// colours of rows 1..65 where mask is set or the sum is deep, the band colours of the banner's
// block and of row 100, band indices elsewhere.
void PaintCodedField(std::uint8_t (*field)[kFieldRows], const std::uint8_t (*mask)[kFieldRows],
                     const Fixed48* band_wave, const Fixed48* column_wave, const Fixed48* row_wave,
                     CodeQuads* quads);

// The emboss of the banner's pixels but the last, which covers row 100 alone, as
// EmbossBannerCells embosses them: columns holds a word of columns for each pixel row.
void EmbossCodedBlock(std::uint8_t (*field)[kFieldRows], const std::uint64_t* columns);

// The rows of cells 1..99 at picture rows 3..199 of the Surface segment, each at both its pixel
// rows (99 at row 199 alone), the inset's cells picked as spread_cells picks them; the two pixels
// right of the picture are left as they are.
void SpreadCodedField(const std::uint8_t (*field)[kFieldRows], const CodeQuads& quads,
                      std::uint16_t segment, std::uint8_t (*inset)[kInsetWidth]);

#endif
