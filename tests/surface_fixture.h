#pragma once
// Surfaces placed in the emulated PC's memory, for tests of the drawing unit and the frame.
#include <gtest/gtest.h>

#include <cstdint>

#include "draw/draw.h"
#include "platform/emulated/far_access.h"

class SurfaceFixture : public ::testing::Test {
 protected:
  static constexpr Surface kSurfaceA = 0x2000;
  static constexpr Surface kSurfaceB = 0x3000;

  void SetUp() override { StartDrawingUnit(); }

  static std::uint8_t* SurfaceBytes(Surface surface) { return pc::emulated::Linear(surface, 0); }
};
