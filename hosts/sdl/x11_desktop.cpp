#include "hosts/sdl/x11_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <vector>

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

bool OfferIcons(SDL_Window* window, std::span<const IconImage> icons) {
  Display* display = X11DisplayOf(window);
  const ::Window x11_window = X11WindowOf(window);
  if (display == nullptr || x11_window == None) return false;
  // Each size as its width, its height and its pixels as 0xAARRGGBB, in a long each (format 32).
  std::vector<unsigned long> property;
  for (const IconImage& icon : icons) {
    property.push_back(static_cast<unsigned long>(icon.side));
    property.push_back(static_cast<unsigned long>(icon.side));
    for (int i = 0; i < icon.side * icon.side; ++i) {
      const std::uint8_t* rgb = icon.rgb + 3 * i;
      property.push_back(0xFF000000UL | static_cast<unsigned long>(rgb[0]) << 16 |
                         static_cast<unsigned long>(rgb[1]) << 8 | rgb[2]);
    }
  }
  XChangeProperty(display, x11_window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(property.data()),
                  static_cast<int>(property.size()));
  XFlush(display);
  return true;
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

bool OfferIcons(SDL_Window*, std::span<const IconImage>) {
  return false;
}

#endif

}  // namespace pc::sdl
