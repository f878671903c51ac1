#include "hosts/sdl/x11_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

namespace pc::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

Display* X11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  return info.info.x11.display;
}

// Xlib ends the process when this returns, so it never does. Only async-signal-safe calls: the
// connection is gone and Xlib's state with it.
int OnDisplayLost(Display*) {
  constexpr char kLine[] = "zorva: the X11 display went away; the run ends here\n";
  (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(kDisplayLostExitCode);
}

}  // namespace

bool HasWindowManager(SDL_Window* window) {
  Display* display = X11DisplayOf(window);
  if (display == nullptr) return true;
  // An EWMH window manager names its check window on the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, remaining = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &items, &remaining, &data) == Success &&
      type == XA_WINDOW && items == 1;
  if (data != nullptr) XFree(data);
  return found;
}

void EndOnDisplayLoss() {
  XSetIOErrorHandler(OnDisplayLost);
}

#else

bool HasWindowManager(SDL_Window*) {
  return true;
}

void EndOnDisplayLoss() {}

#endif

}  // namespace pc::sdl
