/*
 * Probes the Wayland display over a short connection of its own before SDL starts, and later asks
 * SDL's connection, found through the window, whether it has failed. Built without
 * ZORVA_WAYLAND_CLIENT, both questions get the answer that lets the run go on, while the function
 * that ends the process stays the same.
 */
#include "hosts/sdl/wayland_desktop.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "hosts/sdl/x11_desktop.h"

#if defined(ZORVA_WAYLAND_CLIENT)
#include <wayland-client.h>
#endif

namespace pc::sdl {

#if defined(ZORVA_WAYLAND_CLIENT)

namespace {

// Static, so that the text handed out through *problem outlives the call; a later failing probe
// overwrites it.
char g_problem[160];

void NoteGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}

void ForgetGlobal(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {NoteGlobal, ForgetGlobal};

// SDL 2.30.0 makes its input store whether or not there is a seat.
bool SdlStartsWithoutSeat() {
  // Asks the library loaded at run time, which can differ from the headers this was built with.
  SDL_version version;
  SDL_GetVersion(&version);
  return SDL_VERSIONNUM(version.major, version.minor, version.patch) >= SDL_VERSIONNUM(2, 30, 0);
}

}  // namespace

bool WaylandCanStart(const char** problem) {
  if (SdlStartsWithoutSeat()) return true;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return true;
  bool has_seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &has_seat);
  // The compositor answers the roundtrip after it has announced its globals, so has_seat is
  // settled here.
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered || has_seat) return true;
  SDL_version version;
  SDL_GetVersion(&version);
  std::snprintf(g_problem, sizeof g_problem,
                "no input seat (no keyboard or pointer), without which SDL %d.%d.%d cannot start",
                version.major, version.minor, version.patch);
  *problem = g_problem;
  return false;
}

bool WaylandDisplayLost(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WAYLAND) {
    return false;
  }
  return wl_display_get_error(info.info.wl.display) != 0;
}

#else

bool WaylandCanStart(const char**) {
  return true;
}

bool WaylandDisplayLost(SDL_Window*) {
  return false;
}

#endif

void EndForLostWaylandDisplay() {
  constexpr char kLine[] = "zorva: the Wayland display went away; the run ends here\n";
  (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
  // _exit skips atexit handlers and static destructors, which could still reach for the lost
  // connection.
  _exit(kDisplayLostExitCode);
}

}  // namespace pc::sdl
