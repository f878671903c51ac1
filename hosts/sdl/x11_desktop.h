#pragma once
// What the window needs to know of an X11 desktop that SDL does not say.
#include <cstdint>
#include <span>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace pc::sdl {

// The exit code when the display goes away during the run (EX_IOERR of sysexits.h): none of 0,
// 203 and 255, which the program itself ends with, nor 69, no display at the start.
inline constexpr int kDisplayLostExitCode = 74;

// Whether a window manager runs on the window's X11 display. Without one, nothing carries out a
// request for full screen, so the window must be moved and sized itself. True on other desktops.
bool HasWindowManager(SDL_Window* window);

// From now on a lost X11 connection (the server ended, the network went) ends the process with
// one line on standard error and kDisplayLostExitCode, instead of Xlib's own message and exit
// code 1.
void EndOnDisplayLoss();

// From now on the window may be destroyed by another client (xdotool windowclose, xkill -id)
// without Xlib's default error handler ending the process at the next request on it: errors that
// name the window are dropped, and its destruction comes as an SDL_SYSWMEVENT that
// IsDestructionOf tells. Other errors go where they went before.
void SurviveWindowDestruction(SDL_Window* window);
bool IsDestructionOf(const SDL_SysWMmsg* message, SDL_Window* window);

// One size of the window's icon: side × side red, green, blue triples.
struct IconImage {
  int side;
  const std::uint8_t* rgb;
};

// Offers the window manager the icon at each of these sizes (_NET_WM_ICON), for it to take the
// one it shows at, where SDL 2 offers one size only. False where the window is not on X11.
bool OfferIcons(SDL_Window* window, std::span<const IconImage> icons);

// Takes the server's answers to every request made so far, while the errors that name the window
// are still dropped: for after SDL_DestroyWindow and before SDL_Quit, which gives Xlib back its
// default error handler before the connection's last answers come.
void SettleWindowRequests();

}  // namespace pc::sdl
