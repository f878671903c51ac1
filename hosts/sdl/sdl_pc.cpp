#include "hosts/sdl/sdl_pc.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include "core/program.h"
#include "hosts/native/key_map.h"
#include "hosts/native/pacing.h"
#include "hosts/native/quoted.h"
#include "hosts/native/signals.h"
#include "hosts/sdl/screenshot.h"
#include "hosts/sdl/wayland_desktop.h"
#include "hosts/sdl/x11_desktop.h"
#include "picture/colour_map.h"
#include "picture/icon_picture.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "platform/vga.h"

namespace pc::sdl {

namespace {

constexpr char kTitle[] = "zorva";
constexpr double kDefaultRefreshSeconds = 1.0 / 60;
// SDL waits for events in whole milliseconds; the last stretch before a frame is due is slept
// exactly instead, and no single wait is longer, so that signals are noticed soon.
constexpr double kExactSleepSeconds = 0.002;
constexpr int kLongestEventWaitMs = 10;

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Why the window could not be opened, for the one line that says so.
char g_problem[256];

// SDL would fall back on drivers that take over the whole console; without a desktop's display
// there is nothing to open, unless the user names a driver.
bool StartVideo(const char** problem) {
  *problem = g_problem;
  const char* lacking = nullptr;
  if (IsSet("SDL_VIDEODRIVER")) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (std::strcmp(driver, "wayland") != 0 || WaylandCanStart(&lacking)) {
      if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    }
    std::snprintf(g_problem, sizeof g_problem, "SDL_VIDEODRIVER=%s: %s", Quoted(driver).c_str(),
                  lacking != nullptr ? lacking : SDL_GetError());
    return false;
  }
  const struct {
    const char* variable;
    const char* driver;
    const char* name;
  } kDesktops[] = {{"DISPLAY", "x11", "X11"}, {"WAYLAND_DISPLAY", "wayland", "Wayland"}};
  std::snprintf(g_problem, sizeof g_problem,
                "no X11 or Wayland display (DISPLAY and WAYLAND_DISPLAY are unset)");
  for (const auto& desktop : kDesktops) {
    if (!IsSet(desktop.variable)) continue;
    if (std::strcmp(desktop.driver, "wayland") == 0 && !WaylandCanStart(&lacking)) {
      std::snprintf(g_problem, sizeof g_problem, "the %s display %s has %s", desktop.name,
                    std::getenv(desktop.variable), lacking);
      continue;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop.driver);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    std::snprintf(g_problem, sizeof g_problem, "the %s display %s cannot be reached (%s)",
                  desktop.name, Quoted(std::getenv(desktop.variable)).c_str(), SDL_GetError());
  }
  return false;
}

// Whether the renderer's drawing is done on the processor all the same, by a software OpenGL such
// as Mesa's llvmpipe.
bool OpenGlInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (std::strstr(text, software) != nullptr) return true;
  }
  return false;
}

// Whether there may be a graphics processor to draw on: a DRM render node that this user may
// open. Without one an OpenGL renderer could only draw in software, and trying one would load
// Mesa and LLVM (some 75 MB and 30 threads) for nothing.
bool MayHaveGraphicsProcessor() {
  constexpr int kFirstRenderNode = 128, kRenderNodes = 64;
  for (int minor = kFirstRenderNode; minor < kFirstRenderNode + kRenderNodes; ++minor) {
    char path[32];
    std::snprintf(path, sizeof path, "/dev/dri/renderD%d", minor);
    if (access(path, R_OK | W_OK) == 0) return true;
  }
  return false;
}

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool RendererWaitsForRefresh(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

// Black all around the picture's area, in pixels rows pitch pixels apart.
void FillAround(const PixelRows& rows, const Area& area) {
  for (int y = 0; y < rows.height; ++y) {
    std::uint32_t* row = rows.pixels + static_cast<std::ptrdiff_t>(y) * rows.pitch;
    if (y < area.y || y >= area.y + area.height) {
      std::fill(row, row + rows.width, 0u);
    } else {
      std::fill(row, row + area.x, 0u);
      std::fill(row + area.x + area.width, row + rows.width, 0u);
    }
  }
}

Size DesktopSize() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
    return {view::kComfortableWidth, view::kComfortableHeight};
  return {usable.w, usable.h};
}

}  // namespace

SdlPc::SdlPc(double frames_per_second, Scaling scaling, bool vsync,
             native::TerminalConsole& console)
    : frames_per_second_(frames_per_second),
      scaling_(scaling),
      vsync_(vsync),
      console_(console),
      schedule_(frames_per_second, DisplaySync::kOff, kDefaultRefreshSeconds) {}

SdlPc::~SdlPc() {
  wayland_.Close();
  if (scaled_ != nullptr) SDL_FreeSurface(scaled_);
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (frame_ != nullptr) SDL_DestroyTexture(frame_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SettleWindowRequests();
  if (video_started_) SDL_Quit();
}

bool SdlPc::Open(const char** problem) {
  // The signals are the program's own (Ctrl-C is Ctrl-Break); SDL is not to turn them into a quit.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A window among others: the desktop's compositor stays on.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The window's own surface is to be the window's memory (shared with the X server), not a
  // texture of an OpenGL context.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  video_started_ = StartVideo(problem);
  if (!video_started_) return false;
  EndOnDisplayLoss();

  const Size size = view::InitialWindowSize(DesktopSize());
  // Hidden until the renderer is chosen: trying one may replace the window with another.
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    *problem = SDL_GetError();
    return false;
  }
  OpenRenderer();
  // After the renderer, since trying one may have replaced the window.
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight * 6 / 5);  // the picture at 1×
  if (renderer_ == nullptr && !wayland_.is_open() && SDL_GetWindowSurface(window_) == nullptr) {
    *problem = SDL_GetError();
    if (!wayland_.Open(window_)) return false;
  }

  SDL_ShowWindow(window_);
  events_ = EventWait(window_);
  SurviveWindowDestruction(window_);

  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  const bool refresh_known =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  schedule_ = RefreshSchedule(frames_per_second_, SyncOfDisplay(),
                              refresh_known ? 1.0 / mode.refresh_rate : kDefaultRefreshSeconds);
  Upload();
  Show();
  return true;
}

// How the window's pictures can meet the display's refresh. A renderer whose present waits for
// it does so itself; a compositor that asks for pictures says when; SDL 2's window surface on
// X11 is copied to the window at once (XShmPutImage), so its presents are timed to the refresh.
DisplaySync SdlPc::SyncOfDisplay() const {
  if (!vsync_) return DisplaySync::kOff;
  if (renderer_ != nullptr) {
    return RendererWaitsForRefresh(renderer_) ? DisplaySync::kPresentWaits : DisplaySync::kTimed;
  }
  return wayland_.is_open() ? DisplaySync::kCompositor : DisplaySync::kTimed;
}

bool SdlPc::DrawsInWindowMemory() {
  return SDL_GetWindowSurface(window_) != nullptr || wayland_.Open(window_);
}

// A renderer that draws on the graphics processor, when there is one. Drawing in software (SDL's
// software renderer, or a software OpenGL such as Mesa's llvmpipe) is cheapest without one: the
// picture is then scaled here straight into the window's surface, where the window has one.
void SdlPc::OpenRenderer() {
  if (!IsSet("SDL_RENDER_DRIVER") && !MayHaveGraphicsProcessor() && DrawsInWindowMemory()) return;
  // A present that waits for the refresh holds the demo back by no more than it: a frame that
  // comes late is shown at once, and one whose successor is due is left out (frame_pacer.h).
  const Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
  renderer_ = SDL_CreateRenderer(window_, -1, flags);
  if (renderer_ != nullptr && (IsSoftwareRenderer(renderer_) ||
                               (!IsSet("SDL_RENDER_DRIVER") && OpenGlInSoftware(renderer_)))) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (DrawsInWindowMemory()) return;
    renderer_ = SDL_CreateRenderer(window_, -1, flags);
  }
  if (renderer_ != nullptr) {
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
  }
  if (frame_ == nullptr && renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (frame_ != nullptr) SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
}

int SdlPc::RunDemo(const emulated::MachineConfig& config) {
  const int exit_code = emulated::Run(config, *this, [] { ZorvaMain(); });
  Upload();  // the text screen the program ends on
  Show();
  return exit_code;
}

void SdlPc::OnKeyboardPoll(std::uint32_t poll) {
  last_poll_ = poll;
  HandleSignals();
  const ShowPlan plan = schedule_.Plan(Now());
  WaitUntil(plan.hold_until);
  // Unpaced, the window's events are taken with the frames it shows, once a display refresh.
  if (plan.show && (!plan.when_asked || WaitUntilAsked(plan.give_up_at))) {
    Upload();
    if (Show()) schedule_.Shown();
    // A key press ends the batch, so that the program sees it before a release that came with it.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0 && !HandleEvent(event)) {
    }
  }
  HandleSignals();
  if (emulated::Paused() && !end_requested_) HoldWhilePaused();
  // Escape stays held, whatever keys come after the request to end.
  if (end_requested_) emulated::KeyDown(kEscapeMakeCode, kEscapeCharacter);
}

// The BIOS holds the program after a Pause until a key that types is pressed; the window stays
// live meanwhile, and a request to end ends the pause too (Escape held is such a key).
void SdlPc::HoldWhilePaused() {
  SDL_SetWindowTitle(window_, "zorva (paused: press a key)");
  while (emulated::Paused() && !end_requested_) {
    SDL_Event event;
    if (events_.Next(&event, kLongestEventWaitMs)) HandleEvent(event);
    HandleSignals();
  }
  SDL_SetWindowTitle(window_, kTitle);
}

void SdlPc::OnConsoleText(char c) {
  console_.Write(c);
}

void SdlPc::OnStandardOutput(char c) {
  std::fputc(c, stdout);
}

void SdlPc::Upload() {
  shown_.Take();
  if (!shown_.graphics) return;
  if (!icon_set_ && last_poll_ >= ZORVA_ICON_FRAME) SetIconFromFrame();
  if (renderer_ != nullptr) SDL_UpdateTexture(frame_, nullptr, shown_.pixels, kScreenWidth * 4);
}

bool SdlPc::Show() {
  if (renderer_ != nullptr) {
    ShowThroughRenderer();
    return true;
  }
  return wayland_.is_open() ? ShowOnWayland() : ShowOnWindowSurface();
}

// The window's icon is the installed one: frame ZORVA_ICON_FRAME (unpaced, the first shown from
// then on), cropped and reduced by DrawIcon, so it is set once that frame is on the screen. An
// X11 window manager is offered every installed size up to 256 (the largest that window switchers
// show; 512 would double the property); elsewhere SDL 2 takes one size, 64.
void SdlPc::SetIconFromFrame() {
  constexpr int kInstalledSides[] = {ZORVA_ICON_SIZES};
  constexpr int kLargestOffered = 256, kSdlSide = 64;
  std::uint8_t colour_map[kColourMapBytes];
  ColourMapOf(shown_.dac, colour_map);
  std::vector<std::vector<std::uint8_t>> pictures;
  pictures.reserve(std::size(kInstalledSides));  // so that each picture stays where it is
  std::vector<IconImage> icons;
  for (const int side : kInstalledSides) {
    if (side > kLargestOffered) continue;
    pictures.push_back(DrawIcon(shown_.indices, colour_map, kIconCrop, side));
    icons.push_back({side, pictures.back().data()});
  }
  icon_set_ = true;
  if (OfferIcons(window_, icons)) return;
  std::vector<std::uint8_t> rgb = DrawIcon(shown_.indices, colour_map, kIconCrop, kSdlSide);
  // SDL_PIXELFORMAT_RGB24 is DrawIcon's layout, red, green, blue bytes: the surface wraps them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), kSdlSide, kSdlSide, 24,
                                                         kSdlSide * 3, SDL_PIXELFORMAT_RGB24);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

Area SdlPc::PictureIn(Size output) const {
  Area area = view::PictureArea(output, scaling_);
  area.width = std::min(area.width, kMaxScaledSide);
  area.height = std::min(area.height, kMaxScaledSide);
  if (!shown_.graphics || area.width <= 0 || area.height <= 0) return {0, 0, 0, 0};
  return area;
}

// The frame is repeated to whole multiples by nearest neighbour into a texture, which the renderer
// then scales smoothly into place.
void SdlPc::ShowThroughRenderer() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  Size output;
  SDL_GetRendererOutputSize(renderer_, &output.width, &output.height);
  const Area area = PictureIn(output);
  if (area.width > 0) {
    const SDL_Rect target = {area.x, area.y, area.width, area.height};
    const Size factors = view::PrescaleFactors(area);
    if (UsePrescaled(kScreenWidth * factors.width, kScreenHeight * factors.height) &&
        SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
      SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, prescaled_, nullptr, &target);
    } else {
      SDL_RenderCopy(renderer_, frame_, nullptr, &target);
    }
  }
  SDL_RenderPresent(renderer_);
}

bool SdlPc::UsePrescaled(int width, int height) {
  if (prescaled_ != nullptr && width == prescaled_width_ && height == prescaled_height_) {
    return true;
  }
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  prescaled_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (prescaled_ == nullptr) return false;
  SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  prescaled_width_ = width;
  prescaled_height_ = height;
  return true;
}

// SharpScaler writes the picture into the window's memory, black around it. A surface of another
// pixel layout than 0xXXRRGGBB gets the picture through a surface of that layout and SDL's blit.
bool SdlPc::ShowOnWindowSurface() {
  SDL_Surface* window = SDL_GetWindowSurface(window_);
  if (window == nullptr) return false;
  const Area area = PictureIn({window->w, window->h});
  const SDL_Rect outside[] = {
      {0, 0, window->w, area.y},
      {0, area.y + area.height, window->w, window->h - area.y - area.height},
      {0, area.y, area.x, area.height},
      {area.x + area.width, area.y, window->w - area.x - area.width, area.height}};
  SDL_FillRects(window, outside, 4, 0);
  if (area.width > 0) {
    scaler_.Resize(area.width, area.height);
    const SDL_PixelFormat* layout = window->format;
    const bool direct = layout->BytesPerPixel == 4 && layout->Rmask == 0xFF0000 &&
                        layout->Gmask == 0xFF00 && layout->Bmask == 0xFF && !SDL_MUSTLOCK(window);
    if (direct) {
      auto* first_row = static_cast<std::uint8_t*>(window->pixels) + area.y * window->pitch;
      scaler_.Scale(shown_.pixels, reinterpret_cast<std::uint32_t*>(first_row) + area.x,
                    window->pitch / 4);
    } else if (UseScaledSurface(area.width, area.height)) {
      scaler_.Scale(shown_.pixels, static_cast<std::uint32_t*>(scaled_->pixels),
                    scaled_->pitch / 4);
      SDL_Rect target = {area.x, area.y, area.width, area.height};
      SDL_BlitSurface(scaled_, nullptr, window, &target);
    }
  }
  return SDL_UpdateWindowSurface(window_) == 0;
}

// As on the window's surface, into a buffer of the window's size in pixels.
bool SdlPc::ShowOnWayland() {
  Size size;
  SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
  const PixelRows canvas = wayland_.Canvas(size.width, size.height);
  if (canvas.pixels == nullptr) return false;
  const Area area = PictureIn({canvas.width, canvas.height});
  FillAround(canvas, area);
  if (area.width > 0) {
    scaler_.Resize(area.width, area.height);
    scaler_.Scale(shown_.pixels,
                  canvas.pixels + static_cast<std::ptrdiff_t>(area.y) * canvas.pitch + area.x,
                  canvas.pitch);
  }
  wayland_.Commit(Now());
  return true;
}

bool SdlPc::UseScaledSurface(int width, int height) {
  if (scaled_ != nullptr && scaled_->w == width && scaled_->h == height) return true;
  if (scaled_ != nullptr) SDL_FreeSurface(scaled_);
  scaled_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  return scaled_ != nullptr;
}

void SdlPc::WaitUntil(double due) {
  for (;;) {
    HandleSignals();
    if (end_requested_) return;
    const double remaining = due - Now();
    if (remaining <= 0) return;
    // In milliseconds as a double: however far off the frame is, the one wait stays short.
    const double wait_ms = (remaining - kExactSleepSeconds) * 1000;
    if (wait_ms < 1) {
      std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
      return;
    }
    const int event_wait_ms =
        wait_ms < kLongestEventWaitMs ? static_cast<int>(wait_ms) : kLongestEventWaitMs;
    SDL_Event event;
    if (events_.Next(&event, event_wait_ms) && HandleEvent(event)) return;
  }
}

bool SdlPc::WaitUntilAsked(double give_up_at) {
  for (;;) {
    HandleSignals();
    const double now = Now();
    if (wayland_.Asked(now)) return true;
    if (end_requested_ || now >= give_up_at) return false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      // A key press goes to the program at once, as in WaitUntil.
      if (HandleEvent(event)) return wayland_.Asked(Now());
    }
    const double wait_ms = std::ceil((give_up_at - now) * 1000);
    wayland_.Wait(wait_ms < kLongestEventWaitMs ? static_cast<int>(wait_ms) : kLongestEventWaitMs);
  }
}

bool SdlPc::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // SDL's Wayland driver reports the compositor's end as a request to quit.
      if (WaylandDisplayLost(window_)) EndForLostWaylandDisplay();
      end_requested_ = true;
      return true;
    case SDL_SYSWMEVENT:
      // Another client may destroy the window (xdotool windowclose): the run ends as when the
      // window is closed.
      if (IsDestructionOf(event.syswm.msg, window_)) {
        end_requested_ = true;
        return true;
      }
      return false;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        end_requested_ = true;
        return true;
      }
      // The picture is drawn afresh at each change of size and each uncovering, so that it stays
      // right between frames at a slow pace.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        Show();
      }
      return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      Show();
      return false;
    case SDL_KEYDOWN:
      return HandleKey(event.key, true);
    case SDL_KEYUP:
      return HandleKey(event.key, false);
    default:
      return false;
  }
}

bool SdlPc::HandleKey(const SDL_KeyboardEvent& key, bool down) {
  const SDL_Scancode scancode = key.keysym.scancode;
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return false;
  const Uint16 held = key.keysym.mod;
  if (!down) {
    if (window_keys_[scancode]) {
      window_keys_[scancode] = false;
      return false;
    }
  } else if (scancode == SDL_SCANCODE_F11 ||
             ((held & KMOD_ALT) != 0 &&
              (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER))) {
    // Like a monitor's buttons, these keys belong to the window, not to the PC.
    window_keys_[scancode] = true;
    if (key.repeat == 0) ToggleFullscreen();
    return false;
  } else if ((held & KMOD_CTRL) != 0 &&
             (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_SCROLLLOCK)) {
    // Ctrl+Pause is Break; so is Ctrl+Scroll Lock, as on the first PC keyboards.
    window_keys_[scancode] = true;
    if (key.repeat == 0) emulated::PressCtrlBreak();
    return false;
  } else if (scancode == SDL_SCANCODE_PRINTSCREEN ||
             (scancode == SDL_SCANCODE_F5 && (held & KMOD_CTRL) != 0)) {
    // Screenshots, with Shift at the monitor's 4:3 shape.
    window_keys_[scancode] = true;
    if (key.repeat == 0) SaveScreen((held & KMOD_SHIFT) != 0);
    return false;
  } else if (scancode == SDL_SCANCODE_PAUSE) {
    // Its bytes all come with the press, and none with the release; it does not repeat.
    window_keys_[scancode] = true;
    if (key.repeat == 0) emulated::PressPause();
    return false;
  }

  const native::PcKey* pc_key = native::PcKeyForUsage(scancode);
  if (pc_key == nullptr) return false;
  const native::Modifiers modifiers = {(held & KMOD_SHIFT) != 0, (held & KMOD_CTRL) != 0,
                                       (held & KMOD_ALT) != 0, (held & KMOD_CAPS) != 0,
                                       (held & KMOD_NUM) != 0};
  native::SendKey(*pc_key, down, modifiers);
  return down && key.repeat == 0;
}

void SdlPc::SaveScreen(bool monitor_shape) {
  if (!shown_.graphics) {
    std::fprintf(stderr, "zorva: no screenshot: the screen shows no frame\n");
    return;
  }
  const ScreenshotFolder folder = PicturesFolder();
  if (folder.path.empty()) {
    std::fprintf(stderr, "zorva: cannot save the screenshot: %s\n", folder.where.c_str());
    return;
  }
  std::string error;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::string path =
      SaveScreenshot(folder.path, shown_.indices, shown_.dac, monitor_shape,
                     std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), &error);
  if (path.empty()) {
    std::fprintf(stderr, "zorva: cannot save the screenshot: %s\n", error.c_str());
  } else {
    std::fprintf(stderr, "zorva: screenshot saved as %s in %s\n", path.c_str(),
                 folder.where.c_str());
  }
}

void SdlPc::HandleSignals() {
  if (native::TakeInterrupt()) emulated::PressCtrlBreak();
  if (native::EndRequested()) end_requested_ = true;
}

void SdlPc::ToggleFullscreen() {
  bool fullscreen;
  if (HasWindowManager(window_)) {
    fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else {
    // Nothing would carry out SDL's request for full screen, so the window covers its display
    // itself, and goes back to where it was.
    fullscreen = !covers_display_;
    covers_display_ = fullscreen;
    if (fullscreen) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
      SDL_Rect display;
      if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) != 0) {
        display = {0, 0, windowed_.width, windowed_.height};
      }
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
    } else {
      SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
  }
  SDL_ShowCursor(fullscreen ? SDL_DISABLE : SDL_ENABLE);
  Show();
}

double SdlPc::Now() const {
  return native::SteadySeconds();
}

}  // namespace pc::sdl
