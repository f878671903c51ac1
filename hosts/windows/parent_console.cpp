#include "hosts/windows/parent_console.h"

#include <atomic>
#include <cstdio>

namespace pc::windows {

namespace {

std::atomic<bool> g_break{false};
std::atomic<bool> g_end_requested{false};

// Runs on a thread of its own that the system starts: it only notes the event.
BOOL WINAPI NoteConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      g_break = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      g_end_requested = true;
      // The process ends when this returns: the demo gets a moment to end itself first.
      Sleep(2000);
      return TRUE;
    default:
      return FALSE;
  }
}

bool IsUsable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

ParentConsole::ParentConsole() : handle_(GetStdHandle(STD_ERROR_HANDLE)), owned_(false) {
  if (AttachConsole(ATTACH_PARENT_PROCESS) != 0) {
    HANDLE console =
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (IsUsable(console)) {
      handle_ = console;
      owned_ = true;
      // The program's standard output goes there too, unless it was given one.
      if (!IsUsable(GetStdHandle(STD_OUTPUT_HANDLE))) {
        [[maybe_unused]] std::FILE* reopened = std::freopen("CONOUT$", "w", stdout);
      }
    }
  }
  SetConsoleCtrlHandler(NoteConsoleEvent, TRUE);
}

ParentConsole::~ParentConsole() {
  SetConsoleCtrlHandler(NoteConsoleEvent, FALSE);
  if (owned_) CloseHandle(handle_);
}

void ParentConsole::Write(char c) {
  if (!IsUsable(handle_)) return;
  DWORD written = 0;
  WriteFile(handle_, &c, 1, &written, nullptr);
}

bool ParentConsole::TakeBreak() {
  return g_break.exchange(false);
}

bool ParentConsole::EndRequested() {
  return g_end_requested;
}

}  // namespace pc::windows
