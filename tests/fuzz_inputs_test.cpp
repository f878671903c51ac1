// The inputs kept beside the fuzz targets, seeds and past finds alike, run through the same checks
// in every build, so that a fault once found stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/capture_options_check.h"
#include "fuzz/draw_harness.h"
#ifdef ZORVA_KEY_FUZZ
#include "fuzz/key_reader_check.h"
#endif

namespace {

using Input = std::vector<std::uint8_t>;

// Every input kept for the target: its corpus and its regressions.
std::vector<std::pair<std::string, Input>> KeptInputs(const std::string& target) {
  std::vector<std::pair<std::string, Input>> inputs;
  for (const std::string folder : {"corpus/", "regressions/"}) {
    const std::filesystem::path path = std::string(ZORVA_FUZZ_DIR) + "/" + folder + target;
    if (!std::filesystem::is_directory(path)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      std::ifstream in(entry.path(), std::ios::binary);
      inputs.emplace_back(folder + entry.path().filename().string(),
                          Input(std::istreambuf_iterator<char>(in), {}));
    }
  }
  return inputs;
}

TEST(FuzzInputs, DrawingStaysInsideItsSurfaces) {
  const auto inputs = KeptInputs("draw");
  ASSERT_GE(inputs.size(), 6u);
  draw_fuzz::DrawingHarness harness;
  for (const auto& [name, data] : inputs) {
    EXPECT_EQ(harness.Check(data.data(), data.size()), "") << name;
  }
}

TEST(FuzzInputs, CaptureCommandLinesAreSound) {
  const auto inputs = KeptInputs("capture_options");
  ASSERT_GE(inputs.size(), 6u);
  for (const auto& [name, data] : inputs) {
    EXPECT_EQ(capture_fuzz::CheckCaptureOptions(data.data(), data.size()), "") << name;
  }
}

#ifdef ZORVA_KEY_FUZZ
TEST(FuzzInputs, TerminalKeyReadingIsSound) {
  const auto inputs = KeptInputs("key_reader");
  ASSERT_GE(inputs.size(), 6u);
  for (const auto& [name, data] : inputs) {
    EXPECT_EQ(key_fuzz::CheckKeyReading(data.data(), data.size()), "") << name;
  }
}
#endif

}  // namespace
