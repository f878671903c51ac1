#pragma once
// The windowed host: the emulated PC with its display in a desktop window and its keyboard at the
// window's keys, through SDL2. The program yields only at its keyboard poll, once a frame right
// after the present, so that is where this host works: it holds the poll until the frame is due,
// shows the frame where the display's refresh takes it (refresh_schedule.h), and turns the
// desktop's key events, window close and signals into what the PC's keyboard and Ctrl-Break
// would have done.
#include <SDL_scancode.h>

#include <cstdint>

#include "hosts/native/shown_frame.h"
#include "hosts/native/terminal_console.h"
#include "hosts/sdl/event_wait.h"
#include "hosts/sdl/refresh_schedule.h"
#include "hosts/sdl/wayland_picture.h"
#include "hosts/view/sharp_scale.h"
#include "hosts/view/view_geometry.h"
#include "platform/emulated/machine.h"
#include "platform/vga.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
union SDL_Event;
struct SDL_KeyboardEvent;

namespace pc::sdl {

// The picture's place in the window, by the rule that the page follows too.
using view::Area;
using view::kMaxScaledSide;
using view::Scaling;
using view::SharpScaler;
using view::Size;

class SdlPc : public emulated::Host {
 public:
  // vsync: show the newest due frame once a display refresh (ZORVA_VSYNC=on, the default), or
  // each frame as soon as it is composed.
  SdlPc(double frames_per_second, Scaling scaling, bool vsync, native::TerminalConsole& console);
  ~SdlPc() override;
  SdlPc(const SdlPc&) = delete;
  SdlPc& operator=(const SdlPc&) = delete;

  // Opens the window, black as the PC's text screen. On failure returns false and sets *problem
  // to a short reason.
  bool Open(const char** problem);

  // Runs the demo from process start to its end and returns its exit code.
  int RunDemo(const emulated::MachineConfig& config);

  // What the run showed, and how the window met the display's refresh.
  const RefreshSchedule& schedule() const { return schedule_; }

  void OnKeyboardPoll(std::uint32_t poll) override;
  void OnConsoleText(char c) override;
  void OnStandardOutput(char c) override;

 private:
  void OpenRenderer();
  // Whether the picture can be drawn here straight into memory that the display reads: the
  // window's surface, or on Wayland buffers of shared memory.
  bool DrawsInWindowMemory();
  DisplaySync SyncOfDisplay() const;
  // The window's picture: Upload takes the display as the machine shows it, Show draws the last
  // upload into the window; false where it could not reach the display.
  void Upload();
  bool Show();
  void ShowThroughRenderer();
  bool ShowOnWindowSurface();
  bool ShowOnWayland();
  // Where the picture goes in an output of this size; empty when there is none to show.
  Area PictureIn(Size output) const;
  // Makes prescaled_, or scaled_, one of this size; false when it cannot be had.
  bool UsePrescaled(int width, int height);
  bool UseScaledSurface(int width, int height);
  // Holds the poll until time due, handling events meanwhile; a key press or a request to end
  // cuts the wait short, so that even at a slow pace the program sees it at once.
  void WaitUntil(double due);
  // Holds the poll until the compositor asks for a picture, no later than give_up_at, handling
  // events meanwhile; whether it asked.
  bool WaitUntilAsked(double give_up_at);
  // Applies one event; true for a key press or a request to end.
  bool HandleEvent(const SDL_Event& event);
  bool HandleKey(const SDL_KeyboardEvent& key, bool down);
  void HandleSignals();
  void HoldWhilePaused();
  void SaveScreen(bool monitor_shape);
  void ToggleFullscreen();
  double Now() const;

  void SetIconFromFrame();

  double frames_per_second_;
  Scaling scaling_;
  bool vsync_;
  native::TerminalConsole& console_;
  RefreshSchedule schedule_;
  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  EventWait events_;
  // With a renderer that draws on the graphics processor, frame_ (320×200) is drawn into
  // prescaled_ at whole multiples by nearest neighbour, and the renderer scales prescaled_ smoothly
  // into place. Without one (renderer_ is null), scaler_ does it all into the window's surface,
  // or on Wayland into wayland_'s buffers.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;
  int prescaled_width_ = 0, prescaled_height_ = 0;
  SharpScaler scaler_;
  WaylandPicture wayland_;
  SDL_Surface* scaled_ = nullptr;  // the scaler's picture, for a window surface of another layout
  bool end_requested_ = false;     // Escape is held from now on
  bool covers_display_ = false;    // full screen made by hand, without a window manager
  Area windowed_ = {0, 0, 0, 0};   // where the window was before that
  bool icon_set_ = false;
  std::uint32_t last_poll_ = 0;  // the number of the frame just finished
  // The keys, by scancode, whose press the window took, so that it takes their release.
  bool window_keys_[SDL_NUM_SCANCODES] = {};
  // The frame on the screen: the picture of the last upload.
  native::ShownFrame shown_;
};

}  // namespace pc::sdl
