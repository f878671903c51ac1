// ZBENCH CYCLES [TICKS]
#include <cstdint>

#include "core/program.h"
#include "platform/dos/services.h"
#include "platform/dos/tool_services.h"
#include "platform/pc.h"
#include "tools/dos-bench/dos_bench.h"

// ticks keeps its 18 when TICKS is left out; the 0 is always replaced, since CYCLES is required.
DosBench g_bench = {0, 18};

namespace {

constexpr std::uint32_t kMaxNumber = 10'000'000;

// A decimal number from 1 to kMaxNumber at *text, then blanks; moves past them.
bool ParseNumber(const char** text, std::uint32_t* number) {
  const char* c = *text;
  std::uint32_t value = 0;
  if (*c < '0' || *c > '9') return false;
  for (; *c >= '0' && *c <= '9'; ++c) {
    value = value * 10 + static_cast<std::uint32_t>(*c - '0');
    // Testing after each digit keeps value from wrapping: it reaches at most 10,000,000 * 10 + 9.
    if (value > kMaxNumber) return false;
  }
  if (value == 0 || (*c != ' ' && *c != '\0')) return false;
  while (*c == ' ') ++c;
  *text = c;
  *number = value;
  return true;
}

}  // namespace

void pc::dos::ProgramMain() {
  char tail[128];
  ReadCommandTail(tail);
  const char* c = tail;
  // ParseNumber stops at the next word, so TICKS is read only if text remains, and the last test
  // refuses a third word, as in "3000 18 5".
  if (!ParseNumber(&c, &g_bench.cycles_per_ms) ||
      (*c != '\0' && !ParseNumber(&c, &g_bench.ticks)) || *c != '\0') {
    WriteText("ZBENCH: usage: ZBENCH CYCLES [TICKS]\r\n");
    Terminate(kBenchUsageExitCode);
  }
  ZorvaMain();
}
