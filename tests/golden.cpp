/*
 * Reads reference data from text and raw files under ZORVA_GOLDEN_DIR, afresh on each call; a file
 * that cannot be opened gives an empty result, not an error.
 */
#include "tests/golden.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace golden {

std::string Directory() {
  return ZORVA_GOLDEN_DIR;
}

// Probes wave-tables.txt alone, which stands for the whole set.
bool Available() {
  struct stat info {};
  return stat((Directory() + "/wave-tables.txt").c_str(), &info) == 0;
}

namespace {

std::vector<std::string> DataLines(const std::string& name) {
  std::ifstream in(Directory() + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::vector<WaveRow> WaveTables() {
  std::vector<WaveRow> rows;
  for (const std::string& line : DataLines("wave-tables.txt")) {
    std::istringstream fields(line);
    std::string index, column, row;
    fields >> index >> column >> row;
    // The index read from the line is dropped, so p is the line's position among the data lines
    // and their order matters.
    rows.push_back({std::strtod(column.c_str(), nullptr), std::strtod(row.c_str(), nullptr)});
  }
  return rows;
}

std::vector<std::string> RippleMask() {
  return DataLines("ripple-mask.txt");
}

std::vector<std::uint8_t> Frame(int scroll, int phase) {
  char name[64];
  // Zero-padded: scroll 17 and phase 83 give /frames/compose-s017-p83.raw.
  std::snprintf(name, sizeof name, "/frames/compose-s%03d-p%02d.raw", scroll, phase);
  std::ifstream in(Directory() + name, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace golden
