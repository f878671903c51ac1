#pragma once
// Waiting for the window's next event without SDL_WaitEventTimeout on X11.
//
// While SDL_WaitEventTimeout waits, SDL's X11 driver answers every event it takes by sending the
// window a wake-up message over a second connection to the X server. A request on that connection
// is not ordered with the requests on the main one: a busy server can take the window's
// destruction at the end of the run first, then fail the wake-up with BadWindow, which Xlib's
// default error handler turns into exit code 1 after the program has ended. On X11 this waits on
// the display connection itself instead, which sends nothing; elsewhere SDL's own wait is used.
union SDL_Event;
struct SDL_Window;

namespace pc::sdl {

class EventWait {
 public:
  EventWait() = default;
  // Waits on the connection of the display that window is on.
  explicit EventWait(SDL_Window* window);

  // The next event, waiting up to timeout_ms for it; false when none came. A signal ends the
  // wait early, so that it is looked at.
  bool Next(SDL_Event* event, int timeout_ms);

 private:
  int x11_connection_ = -1;  // the X display's socket, or -1 to use SDL's wait
};

}  // namespace pc::sdl
