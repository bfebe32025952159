#include "window/sdl/wayland_screen.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "window/sdl/sdl_presentation.h"

namespace {

constexpr size_t kMostBuffers = 3;
// Past this many rectangles behind, a buffer is written whole.
constexpr size_t kMostBehind = 32;

struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;
  size_t bytes = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool held = false;  // attached and not yet released by the compositor
  bool whole = true;  // everything is behind
  std::vector<GfxRect> behind;
};

void Release(void* data, wl_buffer*) {
  static_cast<ShmBuffer*>(data)->held = false;
}
const wl_buffer_listener kBufferListener = {Release};

}  // namespace

struct WaylandScreen {
  wl_display* display = nullptr;
  wl_surface* surface = nullptr;
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  std::array<ShmBuffer, kMostBuffers> buffers;
  ScreenLayout layout;
  std::vector<GfxRect> rects;

  ~WaylandScreen() {
    for (ShmBuffer& b : buffers) Drop(b);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (queue != nullptr) wl_event_queue_destroy(queue);
  }

  static void Drop(ShmBuffer& b) {
    if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
    if (b.pixels != nullptr) munmap(b.pixels, b.bytes);
    b = ShmBuffer{};
  }

  // A buffer of width x height in shared memory, or false.
  bool Make(ShmBuffer& b, int32_t width, int32_t height) {
    Drop(b);
    const int32_t stride = width * 4;
    const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
    const int fd = memfd_create("komorebiya-frame", MFD_CLOEXEC);
    if (fd < 0) return false;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
      memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
      close(fd);
      return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(bytes));
    b.buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    b.pixels = static_cast<uint32_t*>(memory);
    b.bytes = bytes;
    b.width = width;
    b.height = height;
    b.whole = true;
    b.behind.clear();
    wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
    return true;
  }

  // A buffer the compositor does not hold, of the size asked for, or null.
  ShmBuffer* Free(int32_t width, int32_t height) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      wl_display_dispatch_queue_pending(display, queue);
      for (ShmBuffer& b : buffers) {
        if (b.buffer == nullptr || b.held) continue;
        if ((b.width != width || b.height != height) && !Make(b, width, height)) return nullptr;
        return &b;
      }
      for (ShmBuffer& b : buffers) {
        if (b.buffer == nullptr) return Make(b, width, height) ? &b : nullptr;
      }
      // All held: wait for the compositor to give one back.
      if (wl_display_roundtrip_queue(display, queue) < 0) return nullptr;
    }
    return nullptr;
  }
};

void WaylandScreenDeleter::operator()(WaylandScreen* screen) const {
  delete screen;
}

namespace {

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* screen = static_cast<WaylandScreen*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && screen->shm == nullptr)
    screen->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

}  // namespace

WaylandScreenPointer MakeWaylandScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  WaylandScreenPointer screen(new WaylandScreen);
  screen->display = info.info.wl.display;
  screen->surface = info.info.wl.surface;
  // Our objects' events go to a queue of our own, so that SDL's dispatching never runs our listeners.
  screen->queue = wl_display_create_queue(screen->display);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(screen->display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), screen->queue);
  screen->registry = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  wl_registry_add_listener(screen->registry, &kRegistryListener, screen.get());
  if (wl_display_roundtrip_queue(screen->display, screen->queue) < 0 || screen->shm == nullptr)
    return nullptr;
  return screen;
}

bool ShowOnWayland(WaylandScreen& screen, SDL_Window* window, const PresentedFrame& frame, bool whole) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  if (width <= 0 || height <= 0) return true;
  if (LayOutFrame(screen.layout, frame.width, frame.height, width, height)) whole = true;
  screen.rects.clear();
  ChangedScreenRects(screen.layout, frame, whole, width, height, &screen.rects);
  ShmBuffer* target = screen.Free(width, height);
  if (target == nullptr) return false;
  if (screen.rects.empty() && target->behind.empty() && !target->whole) return true;

  const ScreenPixels pixels{target->pixels, target->width, target->width, target->height};
  if (target->whole) {
    DrawScreenRect(screen.layout, frame, pixels, {0, 0, width, height});
  } else {
    for (const GfxRect& rect : target->behind) DrawScreenRect(screen.layout, frame, pixels, rect);
    for (const GfxRect& rect : screen.rects) DrawScreenRect(screen.layout, frame, pixels, rect);
  }
  target->whole = false;
  target->behind.clear();
  // The other buffers miss what this frame changed.
  for (ShmBuffer& other : screen.buffers) {
    if (&other == target || other.buffer == nullptr || other.whole) continue;
    other.behind.insert(other.behind.end(), screen.rects.begin(), screen.rects.end());
    if (other.behind.size() > kMostBehind) other.whole = true;
  }

  wl_surface_attach(screen.surface, target->buffer, 0, 0);
  const bool damagesBuffer = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(screen.surface)) >=
                             WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  for (const GfxRect& rect : screen.rects) {
    const int32_t w = rect.right - rect.left;
    const int32_t h = rect.bottom - rect.top;
    if (damagesBuffer) {
      wl_surface_damage_buffer(screen.surface, rect.left, rect.top, w, h);
    } else {
      wl_surface_damage(screen.surface, rect.left, rect.top, w, h);
    }
  }
  wl_surface_commit(screen.surface);
  target->held = true;
  return wl_display_flush(screen.display) >= 0 || errno == EAGAIN;
}
