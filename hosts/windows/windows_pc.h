#pragma once
// zorva.exe's host: the emulated PC with its display in a Win32 window and its keyboard at the
// window's keys. As on Linux, all of its work is done in the program's keyboard poll, once a
// frame: it holds the poll until the frame is due (FramePacer, on a high-resolution waitable
// timer), taking the window's messages meanwhile, shows the frame through the DAC, and turns key
// messages (whose lParam carries the set 1 scan code), the window's closing and the console's
// Ctrl-C into what the PC's keyboard and Ctrl-Break would have done.
#include <windows.h>

#include <cstdint>

#include "hosts/native/shown_frame.h"
#include "hosts/view/view_geometry.h"
#include "hosts/windows/parent_console.h"
#include "hosts/windows/window_picture.h"
#include "platform/emulated/frame_pacer.h"
#include "platform/emulated/machine.h"
#include "platform/vga.h"

namespace pc::windows {

class WindowsPc : public emulated::Host {
 public:
  WindowsPc(double frames_per_second, view::Scaling scaling, ParentConsole& console);
  ~WindowsPc() override;
  WindowsPc(const WindowsPc&) = delete;
  WindowsPc& operator=(const WindowsPc&) = delete;

  // Opens the window, black as the PC's text screen; false where it cannot be opened.
  bool Open();

  // Runs the demo from process start to its end and returns its exit code.
  int RunDemo(const emulated::MachineConfig& config);

  void OnKeyboardPoll(std::uint32_t poll) override;
  void OnConsoleText(char c) override;
  void OnStandardOutput(char c) override;

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);
  // Applies a key message; true for a press that the program should see at once.
  bool HandleKey(WPARAM virtual_key, LPARAM flags, bool down);
  // Takes the waiting messages; true where a key was pressed or the end was asked for.
  bool TakeMessages();
  // Holds the poll until the time due, taking messages meanwhile; a key press or a request to
  // end cuts the wait short.
  void WaitUntil(double due);
  void HoldWhilePaused();
  void TakeConsoleEvents();
  void Upload();
  void Show();
  void Paint(HDC dc);
  void SaveScreen(bool monitor_shape);
  void ToggleFullscreen();
  double Now() const;

  view::Scaling scaling_;
  ParentConsole& console_;
  emulated::FramePacer pacer_;
  HWND window_ = nullptr;
  HANDLE timer_ = nullptr;
  WindowPicture picture_;
  bool woken_ = false;          // a key press or a request to end came while taking messages
  bool end_requested_ = false;  // Escape is held from now on
  bool fullscreen_ = false;
  WINDOWPLACEMENT windowed_ = {};  // where the window was before full screen
  // The keys, by scan code and extended bit, whose press the window took for itself, so that it
  // takes their release too.
  bool window_keys_[512] = {};
  // The frame on the screen: the picture of the last upload.
  native::ShownFrame shown_;
};

}  // namespace pc::windows
