#pragma once
// The VGA in mode 13h: 320 × 200 pixels of one byte each, shown 70.086 times a second, a
// 25.175 MHz dot clock over 800 × 449 dots a frame. Every layer and host takes these from here.
#include <cstdint>

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;

inline constexpr std::int64_t kVgaDotsPerSecond = 25'175'000;
inline constexpr std::int64_t kVgaDotsPerFrame = 800 * 449;
inline constexpr double kVgaFramesPerSecond =
    static_cast<double>(kVgaDotsPerSecond) / kVgaDotsPerFrame;
