#pragma once
// What the window needs to know of a Wayland desktop that SDL does not say, or gets wrong.
struct SDL_Window;

namespace pc::sdl {

// Whether SDL's Wayland driver can start on the display that WAYLAND_DISPLAY names. SDL 2 before
// 2.30.0 crashes inside SDL_Init (a null input in Wayland_InitMouse) on a display without an
// input seat, as a headless compositor or a kiosk without a keyboard has; on such a display with
// such an SDL this is false, with *problem set to what the display lacks ("no input seat ...").
// True where the display cannot be reached (SDL_Init then says why) or SDL is a later one.
bool WaylandCanStart(const char** problem);

// Whether the window's Wayland connection has failed: the compositor ended or dropped the
// connection. SDL 2 then reports a request to quit, which is no user's.
bool WaylandDisplayLost(SDL_Window* window);

// Ends the process at once when the Wayland display is lost, as EndOnDisplayLoss does on X11:
// one line on standard error and kDisplayLostExitCode.
[[noreturn]] void EndForLostWaylandDisplay();

}  // namespace pc::sdl
