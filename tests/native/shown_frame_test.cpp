// The frame a window shows: taken from the emulated PC in mode 13h, left as it was in a text mode.
#include "hosts/native/shown_frame.h"

#include <gtest/gtest.h>

#include "platform/emulated/far_access.h"
#include "platform/pc.h"

namespace {

// The fixture is itself the Host that the machine calls back, so the required callbacks do
// nothing. shown_ outlives a second power-on within one test.
class ShownFrameTest : public ::testing::Test, public pc::emulated::Host {
 protected:
  void PowerOn(std::uint8_t mode) {
    // The call below is qualified because this member hides the free function of the same name.
    pc::emulated::MachineConfig config;
    config.initial_video_mode = mode;
    pc::emulated::PowerOn(config, *this);
  }
  void OnKeyboardPoll(std::uint32_t) override {}
  void OnConsoleText(char) override {}
  void OnStandardOutput(char) override {}

  pc::native::ShownFrame shown_;
};

TEST_F(ShownFrameTest, TakesTheIndicesTheDacAndTheColoursInMode13h) {
  PowerOn(pc::kGraphicsMode13h);
  FarPoke(pc::emulated::kFrameBufferSegment, 0, 5);
  FarPoke(pc::emulated::kFrameBufferSegment, kScreenPixels - 1, 7);
  // DAC levels run from 0 to 63, so full red must come out as 0xFF in pixels[0], under an opaque
  // alpha byte.
  pc::emulated::machine().dac[5] = {63, 0, 0};
  pc::emulated::machine().dac[7] = {0, 63, 32};
  shown_.Take();
  EXPECT_TRUE(shown_.graphics);
  EXPECT_EQ(shown_.indices[0], 5);
  EXPECT_EQ(shown_.indices[kScreenPixels - 1], 7);
  EXPECT_EQ(shown_.dac[7].blue, 32);
  EXPECT_EQ(shown_.pixels[0], 0xFFFF0000u);
  // The mask drops the blue byte, leaving the widening of level 32 unpinned.
  EXPECT_EQ(shown_.pixels[kScreenPixels - 1] & 0xFFFFFF00u, 0xFF00FF00u);
  EXPECT_EQ(shown_.colours[7], shown_.pixels[kScreenPixels - 1]);
}

TEST_F(ShownFrameTest, KeepsTheLastFrameButNotesATextMode) {
  PowerOn(pc::kGraphicsMode13h);
  FarPoke(pc::emulated::kFrameBufferSegment, 0, 9);
  shown_.Take();
  // Index 9 must survive this power-on, since Take in a text mode only clears graphics.
  PowerOn(0x03);
  shown_.Take();
  EXPECT_FALSE(shown_.graphics);
  EXPECT_EQ(shown_.indices[0], 9);
}

}  // namespace
