#pragma once
// ZBENCH.EXE CYCLES [TICKS]: the demo's frames timed against the BIOS tick counter, on the PC or
// in DOSBox running CYCLES instructions an emulated millisecond, beside the floor: 64,000 bytes
// stored by REP STOSD into the BackBuffer, then moved to A000h by REP MOVSD. Each is timed over
// at least TICKS ticks (default 18, about a second), from the first tick edge after the first
// frame, and reported on the standard output as milliseconds and cycles a pass; then the frame's
// cost as a multiple of the floor's. Everything is integer arithmetic: the frames run on the
// numeric path variable 87 picks, and on the emulation path nothing may use the coprocessor.
#include <cstdint>

struct DosBench {
  std::uint32_t cycles_per_ms;
  std::uint32_t ticks;
};

// Set by the command line before the program starts; read at every poll.
extern DosBench g_bench;

inline constexpr std::uint8_t kBenchUsageExitCode = 2;
