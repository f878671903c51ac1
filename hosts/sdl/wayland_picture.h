#pragma once
// The window's picture in shared memory on a Wayland desktop without a graphics processor.
//
// SDL 2's Wayland driver gives a window no surface in memory (it has no framebuffer of its own,
// SDL issue 7532; SDL_HINT_FRAMEBUFFER_ACCELERATION=0 then leaves SDL_GetWindowSurface null), so
// the picture would have to go through OpenGL, which without a graphics processor is Mesa's
// llvmpipe: most of a core, 118 MB and 6 threads. Instead SDL keeps the connection, the window,
// its decorations and its input, and this gives the window's own wl_surface buffers of wl_shm
// that the picture is scaled straight into. Each commit asks the compositor (wl_surface.frame)
// when to draw the next picture; the compositor shows each at its refresh, whole, never torn.
// Its objects take their events on a queue of their own, which nothing but this dispatches.
#include <cstdint>

struct SDL_Window;
struct wl_buffer;
struct wl_callback;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_surface;

namespace pc::sdl {

// Pixels 0xXXRRGGBB, rows pitch pixels apart; null where there are none.
struct PixelRows {
  std::uint32_t* pixels;
  int width, height, pitch;
};

class WaylandPicture {
 public:
  WaylandPicture() = default;
  ~WaylandPicture();
  WaylandPicture(const WaylandPicture&) = delete;
  WaylandPicture& operator=(const WaylandPicture&) = delete;

  // Takes the window's Wayland surface; false where the window is not on Wayland or the
  // compositor offers no shared memory, and then nothing is kept.
  bool Open(SDL_Window* window);
  bool is_open() const { return surface_ != nullptr; }
  // Lets go of everything, as before Open; done before SDL closes the window or the connection.
  void Close();

  // A buffer of width × height pixels that the compositor is not reading, to draw the next
  // picture into; null pixels where every buffer is still on the screen.
  PixelRows Canvas(int width, int height);
  // Gives the canvas to the compositor, all of it changed, and asks to be told when to draw the
  // next picture.
  void Commit(double now);
  // Whether the compositor has asked for a picture since the last commit (or has said nothing
  // for so long that the window may be hidden), taking what has arrived.
  bool Asked(double now);
  // Waits up to timeout_ms for the compositor to send anything, the window's input among it
  // (SDL takes that at its next look).
  void Wait(int timeout_ms);

 private:
  struct Buffer {
    WaylandPicture* owner = nullptr;
    wl_buffer* buffer = nullptr;
    void* memory = nullptr;
    std::uint64_t bytes = 0;
    int width = 0, height = 0;
    bool busy = false;  // the compositor may read it until it releases it
  };
  static constexpr int kBuffers = 3;

  static void Released(void* data, wl_buffer* buffer);
  static void AskedForFrame(void* data, wl_callback* callback, std::uint32_t time);
  bool MakeBuffer(Buffer* buffer, int width, int height);
  static void FreeBuffer(Buffer* buffer);
  // Dispatches what has come on the queue, reading the connection without waiting.
  void TakeEvents();

  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  wl_surface* surface_ = nullptr;  // SDL's surface, its events on queue_
  wl_shm* shm_ = nullptr;
  wl_callback* frame_request_ = nullptr;  // unanswered since the last commit
  double committed_at_ = 0;
  Buffer buffers_[kBuffers];
  Buffer* canvas_ = nullptr;
  int width_ = 0, height_ = 0;  // the size that buffers are made at now
};

}  // namespace pc::sdl
