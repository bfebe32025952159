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
#include <utility>
#include <vector>

#include "window/sdl/sdl_presentation.h"

namespace {

constexpr size_t kMostBuffers = 3;
// Past this many rectangles behind, a buffer is written whole.
constexpr size_t kMostBehind = 32;
// wl_compositor 4 has damage in buffer pixels (wl_surface.damage_buffer); 3 has buffer scales.
constexpr uint32_t kCompositorVersion = 4;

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

void Drop(ShmBuffer& b) {
  if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
  if (b.pixels != nullptr) munmap(b.pixels, b.bytes);
  b = ShmBuffer{};
}

// A buffer of width x height in shared memory, all black until written, or false.
bool Make(wl_shm* shm, ShmBuffer& b, int32_t width, int32_t height) {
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

bool DamagesBuffer(wl_surface* surface) {
  return wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface)) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
}

// Damages rect, in buffer pixels, of a surface whose buffer has the given scale.
void Damage(wl_surface* surface, int32_t scale, const GfxRect& rect) {
  if (DamagesBuffer(surface)) {
    wl_surface_damage_buffer(surface, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return;
  }
  // In surface units, rounded outwards.
  const int32_t left = rect.left / scale;
  const int32_t top = rect.top / scale;
  const int32_t right = (rect.right + scale - 1) / scale;
  const int32_t bottom = (rect.bottom + scale - 1) / scale;
  wl_surface_damage(surface, left, top, right - left, bottom - top);
}

// The whole number of buffer pixels to a surface unit of a window width x height in pixels and
// pointsWidth x pointsHeight in the compositor's units; 0 when it is not one whole number.
int32_t WholeScale(int32_t width, int32_t height, int32_t pointsWidth, int32_t pointsHeight) {
  if (pointsWidth <= 0 || pointsHeight <= 0 || width % pointsWidth != 0) return 0;
  const int32_t scale = width / pointsWidth;
  return scale >= 1 && height == pointsHeight * scale ? scale : 0;
}

}  // namespace

struct WaylandScreen {
  wl_display* display = nullptr;
  wl_surface* window = nullptr;  // SDL's surface of the window
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  // Our surface over SDL's, and what makes it a sub-surface of it; null where there are none.
  wl_surface* frame = nullptr;
  wl_subsurface* over = nullptr;
  std::array<ShmBuffer, kMostBuffers> buffers;
  ShmBuffer backing;          // SDL's surface's own black buffer, never written, under ours
  bool backingShown = false;  // SDL's surface shows the backing, not one of the frame's buffers
  bool framesOnTop = false;   // the last frame went to our surface
  int32_t frameScale = 0;     // the buffer scale set on our surface
  int32_t frameWidth = 0;     // our surface's size in the compositor's units, for its opaque region
  int32_t frameHeight = 0;
  ScreenLayout layout;
  std::vector<GfxRect> rects;

  ~WaylandScreen() {
    if (over != nullptr) wl_subsurface_destroy(over);
    if (frame != nullptr) wl_surface_destroy(frame);
    for (ShmBuffer& b : buffers) Drop(b);
    Drop(backing);
    if (subcompositor != nullptr) wl_subcompositor_destroy(subcompositor);
    if (compositor != nullptr) wl_compositor_destroy(compositor);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (queue != nullptr) wl_event_queue_destroy(queue);
  }

  // A buffer the compositor does not hold, of the size asked for, or null.
  ShmBuffer* Free(int32_t width, int32_t height) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      wl_display_dispatch_queue_pending(display, queue);
      for (ShmBuffer& b : buffers) {
        if (b.buffer == nullptr || b.held) continue;
        if ((b.width != width || b.height != height) && !Make(shm, b, width, height)) return nullptr;
        return &b;
      }
      for (ShmBuffer& b : buffers) {
        if (b.buffer == nullptr) return Make(shm, b, width, height) ? &b : nullptr;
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

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* screen = static_cast<WaylandScreen*>(data);
  if (std::strcmp(interface, wl_shm_interface.name) == 0 && screen->shm == nullptr) {
    screen->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, wl_compositor_interface.name) == 0 && screen->compositor == nullptr) {
    screen->compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, std::min(version, kCompositorVersion)));
  } else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 &&
             screen->subcompositor == nullptr) {
    screen->subcompositor =
        static_cast<wl_subcompositor*>(wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

// Our surface as a sub-surface of SDL's at its origin, above it and every decoration made so far,
// taking no input. Left without one where the compositor has no sub-surfaces or scales.
void MakeFrameSurface(WaylandScreen& screen) {
  if (screen.compositor == nullptr || screen.subcompositor == nullptr ||
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(screen.compositor)) <
          WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
    return;
  screen.frame = wl_compositor_create_surface(screen.compositor);
  screen.over = wl_subcompositor_get_subsurface(screen.subcompositor, screen.frame, screen.window);
  wl_subsurface_set_position(screen.over, 0, 0);
  wl_region* nowhere = wl_compositor_create_region(screen.compositor);
  wl_surface_set_input_region(screen.frame, nowhere);
  wl_region_destroy(nowhere);
}

// Makes our surface show what it is given at once, or only with SDL's surface's next commit.
void SetOnItsOwn(WaylandScreen& screen, bool own) {
  if (own) {
    wl_subsurface_set_desync(screen.over);
  } else {
    wl_subsurface_set_sync(screen.over);
  }
}

// Our surface's scale and opaque region for a window of width x height pixels at scale.
void FitFrameSurface(WaylandScreen& screen, int32_t width, int32_t height, int32_t scale) {
  if (scale != screen.frameScale) {
    wl_surface_set_buffer_scale(screen.frame, scale);
    screen.frameScale = scale;
  }
  if (width / scale != screen.frameWidth || height / scale != screen.frameHeight) {
    screen.frameWidth = width / scale;
    screen.frameHeight = height / scale;
    wl_region* all = wl_compositor_create_region(screen.compositor);
    wl_region_add(all, 0, 0, screen.frameWidth, screen.frameHeight);
    wl_surface_set_opaque_region(screen.frame, all);
    wl_region_destroy(all);
  }
}

// SDL's surface committed under ours, with a black buffer of the window's size when it has none.
bool CommitUnderneath(WaylandScreen& screen, int32_t width, int32_t height, int32_t scale) {
  if (!screen.backingShown || screen.backing.width != width || screen.backing.height != height) {
    ShmBuffer previous = std::exchange(screen.backing, ShmBuffer{});
    if (!Make(screen.shm, screen.backing, width, height)) {
      screen.backing = previous;
      return false;
    }
    wl_surface_attach(screen.window, screen.backing.buffer, 0, 0);
    Damage(screen.window, scale, {0, 0, width, height});
    wl_surface_commit(screen.window);
    // Never written, so it may go before the compositor lets it go.
    Drop(previous);
    screen.backingShown = true;
    return true;
  }
  wl_surface_commit(screen.window);
  return true;
}

}  // namespace

WaylandScreenPointer MakeWaylandScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  WaylandScreenPointer screen(new WaylandScreen);
  screen->display = info.info.wl.display;
  screen->window = info.info.wl.surface;
  // Our objects' events go to a queue of our own, so that SDL's dispatching never runs our listeners.
  screen->queue = wl_display_create_queue(screen->display);
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(screen->display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), screen->queue);
  screen->registry = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  wl_registry_add_listener(screen->registry, &kRegistryListener, screen.get());
  if (wl_display_roundtrip_queue(screen->display, screen->queue) < 0 || screen->shm == nullptr)
    return nullptr;
  MakeFrameSurface(*screen);
  return screen;
}

bool ShowOnWayland(WaylandScreen& screen, SDL_Window* window, const PresentedFrame& frame, bool whole) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSizeInPixels(window, &width, &height);
  if (width <= 0 || height <= 0) return true;
  int pointsWidth = 0;
  int pointsHeight = 0;
  SDL_GetWindowSize(window, &pointsWidth, &pointsHeight);
  const int32_t scale = WholeScale(width, height, pointsWidth, pointsHeight);
  const bool onTop = screen.frame != nullptr && scale != 0;
  // A new surface to show on, a new size or a new scale: everything is drawn and committed again.
  if (onTop != screen.framesOnTop) whole = true;
  if (onTop &&
      (screen.backing.width != width || screen.backing.height != height || scale != screen.frameScale))
    whole = true;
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

  // A whole repaint on our surface goes with a commit of SDL's, which shows both at once: ours waits
  // for it (synchronised) and then goes on on its own.
  const bool together = onTop && whole;
  if (together) SetOnItsOwn(screen, false);
  wl_surface* shown = onTop ? screen.frame : screen.window;
  if (onTop) FitFrameSurface(screen, width, height, scale);
  if (!onTop && screen.framesOnTop) {
    // Ours is emptied as SDL's takes the frames.
    SetOnItsOwn(screen, false);
    wl_surface_attach(screen.frame, nullptr, 0, 0);
    wl_surface_commit(screen.frame);
  }
  wl_surface_attach(shown, target->buffer, 0, 0);
  for (const GfxRect& rect : screen.rects) Damage(shown, onTop ? scale : 1, rect);
  wl_surface_commit(shown);
  target->held = true;
  screen.framesOnTop = onTop;
  if (!onTop) screen.backingShown = false;
  if (together) {
    const bool committed = CommitUnderneath(screen, width, height, scale);
    SetOnItsOwn(screen, true);
    if (!committed) return false;
  }
  return wl_display_flush(screen.display) >= 0 || errno == EAGAIN;
}
