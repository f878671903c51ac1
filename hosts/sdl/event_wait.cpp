/*
 * Waits for the window's next event, on X11 by polling the display's socket and elsewhere through
 * SDL. The constructor chooses the way once, and Next goes by the descriptor it stored.
 */
#include "hosts/sdl/event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

namespace pc::sdl {

EventWait::EventWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the version is filled in first.
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11) {
    x11_connection_ = ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
}

bool EventWait::Next(SDL_Event* event, int timeout_ms) {
  if (x11_connection_ < 0) return SDL_WaitEventTimeout(event, timeout_ms) != 0;
  // Polling pumps the connection dry, so whatever comes next arrives on the socket.
  if (SDL_PollEvent(event) != 0) return true;
  pollfd connection = {x11_connection_, POLLIN, 0};
  // A signal makes poll return -1 even under SA_RESTART, which counts as no event.
  if (poll(&connection, 1, timeout_ms) <= 0) return false;
  return SDL_PollEvent(event) != 0;
}

}  // namespace pc::sdl
