#include "hosts/windows/windows_pc.h"

#include <cstdio>
#include <string>

#include "core/program.h"
#include "hosts/native/key_map.h"
#include "hosts/native/pacing.h"
#include "hosts/windows/screenshot.h"
#include "platform/keyboard.h"
#include "platform/pc.h"

// Windows 10 1803's flag, which mingw-w64's headers may not name yet.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace pc::windows {

namespace {

constexpr wchar_t kWindowClass[] = L"zorva";
constexpr wchar_t kTitle[] = L"zorva";
constexpr wchar_t kPausedTitle[] = L"zorva (paused: press a key)";
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kFullscreenStyle = WS_POPUP;
// The smallest client area: 320 × 240, a 1× picture at 4:3.
constexpr int kMinimumWidth = kScreenWidth;
constexpr int kMinimumHeight = kScreenWidth * 3 / 4;
// The longest single wait, so that the console's Ctrl-C (noted on another thread) is seen soon.
constexpr double kLongestWaitSeconds = 0.1;
// Where the display's refresh rate is unknown.
constexpr double kDefaultRefreshSeconds = 1.0 / 60;
// The icon resource, as zorva.rc names it.
constexpr int kIconResource = 1;

double RefreshSeconds() {
  HDC screen = GetDC(nullptr);
  const int hertz = GetDeviceCaps(screen, VREFRESH);
  ReleaseDC(nullptr, screen);
  return hertz > 1 ? 1.0 / hertz : kDefaultRefreshSeconds;
}

bool Held(int virtual_key) {
  return GetKeyState(virtual_key) < 0;
}

bool On(int virtual_key) {
  return (GetKeyState(virtual_key) & 1) != 0;
}

// The window's size for a client area of this size, in the window's style.
SIZE WindowSizeFor(int client_width, int client_height, DWORD style) {
  RECT rect = {0, 0, client_width, client_height};
  AdjustWindowRectEx(&rect, style, FALSE, 0);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

WindowsPc::WindowsPc(double frames_per_second, view::Scaling scaling, ParentConsole& console)
    : scaling_(scaling), console_(console), pacer_(frames_per_second, RefreshSeconds()) {
  windowed_.length = sizeof windowed_;
}

WindowsPc::~WindowsPc() {
  if (window_ != nullptr) DestroyWindow(window_);
  if (timer_ != nullptr) CloseHandle(timer_);
}

bool WindowsPc::Open() {
  // A high-resolution timer where the system has one (Windows 10 1803 on), else an ordinary one.
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                  TIMER_ALL_ACCESS);
  if (timer_ == nullptr) timer_ = CreateWaitableTimerW(nullptr, FALSE, nullptr);
  if (timer_ == nullptr) return false;

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  window_class.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = kWindowClass;
  if (RegisterClassExW(&window_class) == 0) return false;

  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const view::Size client =
      view::InitialWindowSize({work.right - work.left, work.bottom - work.top});
  const SIZE size = WindowSizeFor(client.width, client.height, kWindowedStyle);
  const int x = work.left + (work.right - work.left - size.cx) / 2;
  const int y = work.top + (work.bottom - work.top - size.cy) / 2;
  window_ = CreateWindowExW(0, kWindowClass, kTitle, kWindowedStyle, x, y, size.cx, size.cy,
                            nullptr, nullptr, instance, this);
  if (window_ == nullptr) return false;
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  return true;
}

int WindowsPc::RunDemo(const emulated::MachineConfig& config) {
  const int exit_code = emulated::Run(config, *this, [] { ZorvaMain(); });
  Upload();  // the text screen the program ends on
  Show();
  return exit_code;
}

void WindowsPc::OnKeyboardPoll(std::uint32_t) {
  TakeConsoleEvents();
  const emulated::PollPlan plan = pacer_.Plan(Now());
  WaitUntil(plan.show_at);
  if (plan.present) {
    Upload();
    Show();
  }
  TakeMessages();
  TakeConsoleEvents();
  if (emulated::Paused() && !end_requested_) HoldWhilePaused();
  // Escape stays held, whatever keys come after the request to end.
  if (end_requested_) emulated::KeyDown(kEscapeMakeCode, kEscapeCharacter);
}

void WindowsPc::OnConsoleText(char c) {
  console_.Write(c);
}

void WindowsPc::OnStandardOutput(char c) {
  std::fputc(c, stdout);
}

void WindowsPc::TakeConsoleEvents() {
  if (ParentConsole::TakeBreak()) emulated::PressCtrlBreak();
  if (ParentConsole::EndRequested()) end_requested_ = true;
}

bool WindowsPc::TakeMessages() {
  woken_ = false;
  MSG message;
  // A key press ends the batch, so that the program sees it before a release that came with it.
  while (!woken_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
    DispatchMessageW(&message);
  }
  return woken_;
}

void WindowsPc::WaitUntil(double due) {
  for (;;) {
    TakeConsoleEvents();
    if (TakeMessages() || end_requested_) return;
    const double remaining = due - Now();
    if (remaining <= 0) return;
    const double wait = remaining < kLongestWaitSeconds ? remaining : kLongestWaitSeconds;
    LARGE_INTEGER relative;
    relative.QuadPart = -static_cast<LONGLONG>(wait * 1e7);  // in 100 ns, negative: from now
    if (SetWaitableTimer(timer_, &relative, 0, nullptr, nullptr, FALSE) == 0) return;
    MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

// The BIOS holds the program after a Pause until a key that types is pressed; the window stays
// live meanwhile, and a request to end ends the pause too.
void WindowsPc::HoldWhilePaused() {
  SetWindowTextW(window_, kPausedTitle);
  while (emulated::Paused() && !end_requested_) {
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(kLongestWaitSeconds * 1000),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    TakeMessages();
    TakeConsoleEvents();
  }
  SetWindowTextW(window_, kTitle);
}

void WindowsPc::Upload() {
  shown_.Take();
}

void WindowsPc::Show() {
  HDC dc = GetDC(window_);
  if (dc == nullptr) return;
  Paint(dc);
  ReleaseDC(window_, dc);
}

void WindowsPc::Paint(HDC dc) {
  RECT client{};
  GetClientRect(window_, &client);
  picture_.Paint(dc, {client.right, client.bottom}, shown_.graphics ? shown_.pixels : nullptr,
                 scaling_);
}

LRESULT CALLBACK WindowsPc::WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* host = reinterpret_cast<WindowsPc*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (host == nullptr || host->window_ != window) return DefWindowProcW(window, message, w, l);
  return host->Handle(message, w, l);
}

LRESULT WindowsPc::Handle(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_CLOSE:
      // Closing the window acts as Escape held: the program ends itself.
      end_requested_ = true;
      woken_ = true;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      Paint(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // Paint covers every pixel
    case WM_GETMINMAXINFO: {
      const SIZE least = WindowSizeFor(kMinimumWidth, kMinimumHeight, kWindowedStyle);
      auto* limits = reinterpret_cast<MINMAXINFO*>(l);
      limits->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(l);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (HandleKey(w, l, true)) woken_ = true;
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      HandleKey(w, l, false);
      return 0;
    case WM_SYSCHAR:
      return 0;  // no beep for Alt+key, and no menu
    default:
      return DefWindowProcW(window_, message, w, l);
  }
}

bool WindowsPc::HandleKey(WPARAM virtual_key, LPARAM flags, bool down) {
  int scan_code = static_cast<int>((flags >> 16) & 0xFF);
  bool extended = ((flags >> 24) & 1) != 0;
  const bool repeat = down && ((flags >> 30) & 1) != 0;
  // Windows reports Num Lock as 45h after E0h and Pause as 45h alone: the other way round from the
  // PC's keyboard, whose Pause is a sequence of its own.
  if (virtual_key == VK_NUMLOCK) extended = false;
  const int id = (extended ? 256 : 0) + scan_code;
  const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT), alt = Held(VK_MENU);
  if (!down) {
    if (window_keys_[id]) {
      window_keys_[id] = false;
      return false;
    }
    // Windows sends PrintScreen's release alone where the system keeps the press for itself.
    if (virtual_key == VK_SNAPSHOT) {
      SaveScreen(shift);
      return false;
    }
  } else if (virtual_key == VK_F11 || (alt && virtual_key == VK_RETURN)) {
    // Like a monitor's buttons, these keys belong to the window, not to the PC.
    window_keys_[id] = true;
    if (!repeat) ToggleFullscreen();
    return false;
  } else if (alt && virtual_key == VK_F4) {
    window_keys_[id] = true;
    end_requested_ = true;
    return true;
  } else if (virtual_key == VK_CANCEL ||
             (ctrl && (virtual_key == VK_PAUSE || virtual_key == VK_SCROLL))) {
    // Ctrl+Break (which Windows names VK_CANCEL) and Ctrl+Pause; Ctrl+Scroll Lock too, as on the
    // first PC keyboards.
    window_keys_[id] = true;
    if (!repeat) emulated::PressCtrlBreak();
    return false;
  } else if (virtual_key == VK_SNAPSHOT || (ctrl && virtual_key == VK_F5)) {
    window_keys_[id] = true;
    if (!repeat) SaveScreen(shift);
    return false;
  } else if (virtual_key == VK_PAUSE) {
    // Its bytes all come with the press, and none with the release; it does not repeat.
    window_keys_[id] = true;
    if (!repeat) emulated::PressPause();
    return false;
  }

  const native::PcKey* key = native::PcKeyForScanCode(scan_code, extended);
  if (key == nullptr) return false;
  const native::Modifiers modifiers = {shift, ctrl, alt, On(VK_CAPITAL), On(VK_NUMLOCK)};
  // An auto-repeat is the make code again, as the PC's keyboard repeats.
  native::SendKey(*key, down, modifiers);
  return down && !repeat;
}

void WindowsPc::SaveScreen(bool monitor_shape) {
  if (!shown_.graphics) {
    std::fprintf(stderr, "zorva: no screenshot: the screen shows no frame\n");
    return;
  }
  std::string error;
  const std::string folder = PicturesFolder(&error);
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::string name = folder.empty() ? ""
                                          : SaveScreenshot(folder, shown_.indices, shown_.dac,
                                                           monitor_shape, now, &error);
  if (name.empty()) {
    std::fprintf(stderr, "zorva: cannot save the screenshot: %s\n", error.c_str());
  } else {
    std::fprintf(stderr, "zorva: screenshot saved as %s in %s\n", name.c_str(), folder.c_str());
  }
  std::fflush(stderr);
}

// Borderless full screen: the window loses its frame and covers its monitor, then goes back to
// where it was.
void WindowsPc::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  if (fullscreen_) {
    GetWindowPlacement(window_, &windowed_);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& r = monitor.rcMonitor;
    SetWindowLongPtrW(window_, GWL_STYLE, kFullscreenStyle | WS_VISIBLE);
    SetWindowPos(window_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    SetWindowLongPtrW(window_, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
    SetWindowPlacement(window_, &windowed_);
    SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  ShowCursor(fullscreen_ ? FALSE : TRUE);
  Show();
}

double WindowsPc::Now() const {
  return native::SteadySeconds();
}

}  // namespace pc::windows
