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

::Window g_window = None;      // the window whose errors are dropped
Display* g_display = nullptr;  // its display
XErrorHandler g_next_handler = nullptr;

::Window X11WindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return None;
  }
  return info.info.x11.window;
}

// A request on a window that is gone fails with BadWindow, BadDrawable or an extension's like
// error, all naming the window; the run is ending by then, and the requests are only its drawing.
int OnError(Display* display, XErrorEvent* error) {
  if (g_window != None && error->resourceid == g_window) return 0;
  return g_next_handler != nullptr ? g_next_handler(display, error) : 0;
}

}  // namespace

void SurviveWindowDestruction(SDL_Window* window) {
  g_window = X11WindowOf(window);
  if (g_window == None) return;
  g_display = X11DisplayOf(window);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  XErrorHandler previous = XSetErrorHandler(OnError);
  if (previous != OnError) g_next_handler = previous;
}

bool IsDestructionOf(const SDL_SysWMmsg* message, SDL_Window* window) {
  if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = message->msg.x11.event;
  return event.type == DestroyNotify && event.xdestroywindow.window == X11WindowOf(window);
}

void SettleWindowRequests() {
  if (g_display != nullptr) XSync(g_display, False);
}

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

void SurviveWindowDestruction(SDL_Window*) {}

bool IsDestructionOf(const SDL_SysWMmsg*, SDL_Window*) {
  return false;
}

void SettleWindowRequests() {}

#endif

}  // namespace pc::sdl
