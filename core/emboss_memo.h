#pragma once
// The banner's emboss, remembered. Before the emboss, the cells it reaches (rows 74..100 of
// columns 8..48) hold band colours alone, which depend on the frame only through entries 16..79 of
// the band table, and these only through the phase; so what the emboss makes of them comes again
// every 100 frames. It is kept, for each phase, with the band entries and the banner it came from,
// and given back while both are the same.
#include <cstdint>

#include "core/banner_columns.h"
#include "core/field_size.h"

// Whether slot holds the emboss of these band colours and this banner; if so, it is put into the
// banner's columns of field, rows 69..100.
bool RecallEmboss(int slot, const std::uint8_t* band, const BannerColumns& banner,
                  std::uint8_t (*field)[kFieldRows]);
// Keeps in slot the banner's columns of field, rows 69..100, as the emboss of band and banner.
void RememberEmboss(int slot, const std::uint8_t* band, const BannerColumns& banner,
                    const std::uint8_t (*field)[kFieldRows]);
