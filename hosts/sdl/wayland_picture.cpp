/*
 * Shows pictures on SDL's window through shared memory, with an event queue beside SDL's own. Open
 * borrows the connection and surface from SDL and binds wl_shm; a picture is then a call of
 * Canvas, drawing into its pixels, and Commit, with Asked telling when the next is due and Wait
 * passing the time. A buffer's busy flag, set by Commit and cleared by Released, decides who may
 * touch its memory. Releases and frame answers are handled inside Canvas, Asked and Wait, on the
 * caller's thread.
 */
#include "hosts/sdl/wayland_picture.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(ZORVA_WAYLAND_CLIENT)
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#endif

namespace pc::sdl {

#if defined(ZORVA_WAYLAND_CLIENT)

namespace {

// A compositor sends no frame requests to a window that nobody sees; one picture a second then.
constexpr double kLongestSilenceSeconds = 1.0;

// data is the address of shm_. What is bound through the registry inherits its queue, so wl_shm
// and the buffers made from it send their events to queue_.
void FindShm(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
             std::uint32_t) {
  auto** shm = static_cast<wl_shm**>(data);
  if (*shm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
    *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}

void ForgetGlobal(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {FindShm, ForgetGlobal};

}  // namespace

WaylandPicture::~WaylandPicture() {
  Close();
}

// Works on a picture that was not opened too, since the parts are tested for null. The queue goes
// after the objects that use it; the connection stays open, as it belongs to SDL.
void WaylandPicture::Close() {
  if (frame_request_ != nullptr) wl_callback_destroy(frame_request_);
  frame_request_ = nullptr;
  for (Buffer& buffer : buffers_) FreeBuffer(&buffer);
  canvas_ = nullptr;
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  shm_ = nullptr;
  if (surface_ != nullptr) wl_proxy_wrapper_destroy(surface_);
  surface_ = nullptr;
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
  queue_ = nullptr;
  display_ = nullptr;
}

bool WaylandPicture::Open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
      info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
    return false;
  }
  display_ = info.info.wl.display;
  queue_ = wl_display_create_queue(display_);
  // The wrapper takes the queue in place of SDL's own display object, and the registry made
  // through it is on queue_ from its creation, before an event could land elsewhere.
  auto* display = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display), queue_);
  wl_registry* registry = wl_display_get_registry(display);
  wl_proxy_wrapper_destroy(display);
  wl_registry_add_listener(registry, &kRegistryListener, &shm_);
  wl_display_roundtrip_queue(display_, queue_);
  wl_registry_destroy(registry);
  if (shm_ == nullptr) {
    wl_event_queue_destroy(queue_);
    queue_ = nullptr;
    return false;
  }
  surface_ = static_cast<wl_surface*>(wl_proxy_create_wrapper(info.info.wl.surface));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface_), queue_);
  for (Buffer& buffer : buffers_) buffer.owner = this;
  return true;
}

void WaylandPicture::Released(void* data, wl_buffer*) {
  auto* buffer = static_cast<Buffer*>(data);
  buffer->busy = false;
  // A buffer of a size the window has left is of no more use.
  if (buffer->width != buffer->owner->width_ || buffer->height != buffer->owner->height_) {
    FreeBuffer(buffer);
  }
}

void WaylandPicture::AskedForFrame(void* data, wl_callback* callback, std::uint32_t) {
  auto* picture = static_cast<WaylandPicture*>(data);
  wl_callback_destroy(callback);
  if (picture->frame_request_ == callback) picture->frame_request_ = nullptr;
}

bool WaylandPicture::MakeBuffer(Buffer* buffer, int width, int height) {
  static constexpr wl_buffer_listener kBufferListener = {Released};
  const int stride = width * 4;
  const std::uint64_t bytes = static_cast<std::uint64_t>(stride) * height;
  const int fd = memfd_create("zorva-picture", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* memory = MAP_FAILED;
  // A new memfd has no length, and storing into its mapping without ftruncate would raise SIGBUS.
  // A 640 × 400 picture has a stride of 2560 bytes and needs 1024000.
  if (ftruncate(fd, static_cast<off_t>(bytes)) == 0) {
    memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (memory == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<std::int32_t>(bytes));
  buffer->buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive in the compositor, and the mapping outlasts the
  // descriptor.
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(buffer->buffer, &kBufferListener, buffer);
  buffer->memory = memory;
  buffer->bytes = bytes;
  buffer->width = width;
  buffer->height = height;
  buffer->busy = false;
  return true;
}

void WaylandPicture::FreeBuffer(Buffer* buffer) {
  if (buffer->buffer == nullptr) return;
  wl_buffer_destroy(buffer->buffer);
  munmap(buffer->memory, buffer->bytes);
  buffer->buffer = nullptr;
  buffer->memory = nullptr;
  buffer->width = buffer->height = 0;
  buffer->busy = false;
}

PixelRows WaylandPicture::Canvas(int width, int height) {
  canvas_ = nullptr;
  if (width <= 0 || height <= 0) return {nullptr, 0, 0, 0};
  // Releases that have arrived are taken before the search, or a buffer already given back would
  // still look busy.
  TakeEvents();
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    // Busy buffers of the old size stay mapped while the compositor may read them; Released frees
    // them later, as their size no longer matches.
    for (Buffer& buffer : buffers_) {
      if (!buffer.busy) FreeBuffer(&buffer);
    }
  }
  Buffer* free_slot = nullptr;
  // An idle buffer of the right size wins over an empty slot, so another is made only when those
  // of this size are busy.
  for (Buffer& buffer : buffers_) {
    if (buffer.busy) continue;
    if (buffer.buffer != nullptr && buffer.width == width && buffer.height == height) {
      canvas_ = &buffer;
      break;
    }
    if (buffer.buffer == nullptr && free_slot == nullptr) free_slot = &buffer;
  }
  if (canvas_ == nullptr && free_slot != nullptr && MakeBuffer(free_slot, width, height)) {
    canvas_ = free_slot;
  }
  if (canvas_ == nullptr) return {nullptr, 0, 0, 0};
  return {static_cast<std::uint32_t*>(canvas_->memory), width, height, width};
}

void WaylandPicture::Commit(double now) {
  static constexpr wl_callback_listener kFrameListener = {AskedForFrame};
  if (canvas_ == nullptr) return;
  // Attach, damage and frame request are pending state that wl_surface_commit applies together, so
  // the commit comes last. The compositor clips the oversized damage to the surface.
  wl_surface_attach(surface_, canvas_->buffer, 0, 0);
  wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
  // After a long silence the old request may still be open; it is dropped so that a late answer to
  // it cannot count for this picture.
  if (frame_request_ != nullptr) wl_callback_destroy(frame_request_);
  frame_request_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_request_, &kFrameListener, this);
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  canvas_->busy = true;
  canvas_ = nullptr;
  committed_at_ = now;
}

bool WaylandPicture::Asked(double now) {
  TakeEvents();
  // True before the first commit too, as no request is open then. With a commit at 5.0 and no
  // answer, 5.5 gives false and 6.0 gives true.
  return frame_request_ == nullptr || now - committed_at_ >= kLongestSilenceSeconds;
}

void WaylandPicture::TakeEvents() {
  Wait(0);
}

// Follows libwayland's protocol for several readers: prepare, flush, poll, then read or cancel.
// Preparing fails while queue_ holds undispatched events, hence the loop. TakeEvents passes 0 to
// look without waiting.
void WaylandPicture::Wait(int timeout_ms) {
  // The connection is read by whichever reader prepared first; what it brings for SDL's own
  // queue waits there for SDL.
  while (wl_display_prepare_read_queue(display_, queue_) != 0) {
    // A connection that failed keeps its events; SDL then reports the display lost.
    if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return;
  }
  wl_display_flush(display_);
  pollfd connection = {wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&connection, 1, timeout_ms) > 0) {
    wl_display_read_events(display_);
  } else {
    // A prepared read must be ended, or another thread's read would wait for this one.
    wl_display_cancel_read(display_);
  }
  wl_display_dispatch_queue_pending(display_, queue_);
}

#else

WaylandPicture::~WaylandPicture() = default;

void WaylandPicture::Close() {}

bool WaylandPicture::Open(SDL_Window*) {
  return false;
}

PixelRows WaylandPicture::Canvas(int, int) {
  return {nullptr, 0, 0, 0};
}

void WaylandPicture::Commit(double) {}

bool WaylandPicture::Asked(double) {
  return true;
}

void WaylandPicture::Wait(int timeout_ms) {
  // With no connection to poll, the time is slept away, so a loop built on Wait does not spin.
  SDL_Delay(static_cast<Uint32>(timeout_ms));
}

void WaylandPicture::Released(void*, wl_buffer*) {}
void WaylandPicture::AskedForFrame(void*, wl_callback*, std::uint32_t) {}
bool WaylandPicture::MakeBuffer(Buffer*, int, int) {
  return false;
}
void WaylandPicture::FreeBuffer(Buffer*) {}
void WaylandPicture::TakeEvents() {}

#endif

}  // namespace pc::sdl
