#include "window/sdl/wayland_screen.h"

#include <SDL2/SDL.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "window/sdl/native_window_info.h"
#include "window/sdl/sdl_presentation.h"
#include "window/sdl/wayland_strips.h"

namespace {

constexpr size_t kMostBuffers = 3;
// Past this many rectangles behind, a buffer is written whole.
constexpr size_t kMostBehind = 32;
// Strips the frame is shown in over SDL's surface (wayland_strips.h), an eighth of its height each.
constexpr int32_t kStrips = 8;
// wl_compositor 4 has damage in buffer pixels (wl_surface.damage_buffer); 3 has buffer scales.
constexpr uint32_t kCompositorVersion = 4;

// A frame's pixels in shared memory, as one buffer of the window's size (for SDL's surface) and as one
// buffer for each strip, over the same memory.
struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  std::array<wl_buffer*, kStrips> strips{};  // null for an empty strip
  uint32_t* pixels = nullptr;
  size_t bytes = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t scale = 0;  // the strips are split for it
  int32_t held = 0;   // its buffers attached and not yet released by the compositor
  bool whole = true;  // everything is behind
  std::vector<GfxRect> behind;
};

void Release(void* data, wl_buffer*) {
  --static_cast<ShmBuffer*>(data)->held;
}
const wl_buffer_listener kBufferListener = {Release};

void Drop(ShmBuffer& b) {
  if (b.buffer != nullptr) wl_buffer_destroy(b.buffer);
  for (wl_buffer* strip : b.strips) {
    if (strip != nullptr) wl_buffer_destroy(strip);
  }
  if (b.pixels != nullptr) munmap(b.pixels, b.bytes);
  b = ShmBuffer{};
}

// A buffer of width x height in shared memory, all black until written, with its strips for scale
// (none for 0), or false.
bool Make(wl_shm* shm, ShmBuffer& b, int32_t width, int32_t height, int32_t scale) {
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
  wl_buffer_add_listener(b.buffer, &kBufferListener, &b);
  if (scale > 0) {
    const std::vector<StripRows> rows = SplitIntoStrips(height, scale, kStrips);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].height == 0) continue;
      b.strips[i] = wl_shm_pool_create_buffer(pool, rows[i].top * stride, width, rows[i].height, stride,
                                              WL_SHM_FORMAT_XRGB8888);
      wl_buffer_add_listener(b.strips[i], &kBufferListener, &b);
    }
  }
  wl_shm_pool_destroy(pool);
  close(fd);
  b.pixels = static_cast<uint32_t*>(memory);
  b.bytes = bytes;
  b.width = width;
  b.height = height;
  b.scale = scale;
  b.whole = true;
  b.behind.clear();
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

// One strip of the frame: a surface of ours made a sub-surface of SDL's.
struct FrameStrip {
  wl_surface* surface = nullptr;
  wl_subsurface* over = nullptr;
};

struct WaylandScreen {
  wl_display* display = nullptr;
  wl_surface* window = nullptr;  // SDL's surface of the window
  wl_event_queue* queue = nullptr;
  wl_registry* registry = nullptr;
  wl_shm* shm = nullptr;
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  // Our strips over SDL's surface, top to bottom; empty where there can be none.
  std::vector<FrameStrip> strips;
  std::vector<StripRows> stripRows;  // their rows, for the window's size and scale
  std::array<ShmBuffer, kMostBuffers> buffers;
  ShmBuffer backing;          // SDL's surface's own black buffer, never written, under ours
  bool backingShown = false;  // SDL's surface shows the backing, not one of the frame's buffers
  bool framesOnTop = false;   // the last frame went to our strips
  int32_t stripsScale = 0;    // the window's scale the strips were placed for
  int32_t stripsWidth = 0;    // and its size in pixels
  int32_t stripsHeight = 0;
  ScreenLayout layout;
  std::vector<GfxRect> rects;

  ~WaylandScreen() {
    for (FrameStrip& strip : strips) {
      wl_subsurface_destroy(strip.over);
      wl_surface_destroy(strip.surface);
    }
    for (ShmBuffer& b : buffers) Drop(b);
    Drop(backing);
    if (subcompositor != nullptr) wl_subcompositor_destroy(subcompositor);
    if (compositor != nullptr) wl_compositor_destroy(compositor);
    if (shm != nullptr) wl_shm_destroy(shm);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (queue != nullptr) wl_event_queue_destroy(queue);
  }

  // A buffer the compositor does not hold, of the size asked for, or null.
  ShmBuffer* Free(int32_t width, int32_t height, int32_t scale) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      wl_display_dispatch_queue_pending(display, queue);
      for (ShmBuffer& b : buffers) {
        if (b.buffer == nullptr || b.held > 0) continue;
        if ((b.width != width || b.height != height || b.scale != scale) &&
            !Make(shm, b, width, height, scale))
          return nullptr;
        return &b;
      }
      for (ShmBuffer& b : buffers) {
        if (b.buffer == nullptr) return Make(shm, b, width, height, scale) ? &b : nullptr;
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

// Our strips as sub-surfaces of SDL's surface, above it and every decoration made so far, taking no
// input. None where the compositor has no sub-surfaces or scales.
void MakeStrips(WaylandScreen& screen) {
  if (screen.compositor == nullptr || screen.subcompositor == nullptr ||
      wl_proxy_get_version(reinterpret_cast<wl_proxy*>(screen.compositor)) <
          WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION)
    return;
  wl_region* nowhere = wl_compositor_create_region(screen.compositor);
  for (int32_t i = 0; i < kStrips; ++i) {
    FrameStrip strip;
    strip.surface = wl_compositor_create_surface(screen.compositor);
    strip.over = wl_subcompositor_get_subsurface(screen.subcompositor, strip.surface, screen.window);
    wl_surface_set_input_region(strip.surface, nowhere);
    screen.strips.push_back(strip);
  }
  wl_region_destroy(nowhere);
}

// Makes our strips show what they are given at once, or only with SDL's surface's next commit.
void SetOnTheirOwn(WaylandScreen& screen, bool own) {
  for (FrameStrip& strip : screen.strips) {
    if (own) {
      wl_subsurface_set_desync(strip.over);
    } else {
      wl_subsurface_set_sync(strip.over);
    }
  }
}

// Our strips' places, scales and opaque regions for a window of width x height pixels at scale.
void PlaceStrips(WaylandScreen& screen, int32_t width, int32_t height, int32_t scale) {
  if (width == screen.stripsWidth && height == screen.stripsHeight && scale == screen.stripsScale) return;
  screen.stripsWidth = width;
  screen.stripsHeight = height;
  screen.stripsScale = scale;
  screen.stripRows = SplitIntoStrips(height, scale, kStrips);
  for (size_t i = 0; i < screen.strips.size(); ++i) {
    const FrameStrip& strip = screen.strips[i];
    const StripRows& rows = screen.stripRows[i];
    wl_subsurface_set_position(strip.over, 0, rows.top / scale);
    wl_surface_set_buffer_scale(strip.surface, scale);
    wl_region* all = wl_compositor_create_region(screen.compositor);
    wl_region_add(all, 0, 0, width / scale, rows.height / scale);
    wl_surface_set_opaque_region(strip.surface, all);
    wl_region_destroy(all);
  }
}

// Each strip shows its part of target, damaged where rects reach it.
void ShowInStrips(WaylandScreen& screen, ShmBuffer& target, int32_t scale) {
  for (size_t i = 0; i < screen.strips.size(); ++i) {
    wl_surface* surface = screen.strips[i].surface;
    wl_surface_attach(surface, target.strips[i], 0, 0);
    if (target.strips[i] != nullptr) {
      ++target.held;
      for (const GfxRect& rect : screen.rects) {
        const GfxRect part = PartInStrip(rect, screen.stripRows[i]);
        if (part.right > part.left && part.bottom > part.top) Damage(surface, scale, part);
      }
    }
    wl_surface_commit(surface);
  }
}

// Our strips emptied, as SDL's surface takes the frames; shown with its next commit.
void EmptyStrips(WaylandScreen& screen) {
  SetOnTheirOwn(screen, false);
  for (FrameStrip& strip : screen.strips) {
    wl_surface_attach(strip.surface, nullptr, 0, 0);
    wl_surface_commit(strip.surface);
  }
}

// SDL's surface committed under ours, with a black buffer of the window's size when it has none.
bool CommitUnderneath(WaylandScreen& screen, int32_t width, int32_t height, int32_t scale) {
  if (!screen.backingShown || screen.backing.width != width || screen.backing.height != height) {
    ShmBuffer previous = std::exchange(screen.backing, ShmBuffer{});
    if (!Make(screen.shm, screen.backing, width, height, 0)) {
      screen.backing = previous;
      return false;
    }
    wl_surface_attach(screen.window, screen.backing.buffer, 0, 0);
    ++screen.backing.held;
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
  if (!NativeWindowInfo(window, SDL_SYSWM_WAYLAND, &info)) return nullptr;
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
  MakeStrips(*screen);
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
  const bool onTop = !screen.strips.empty() && scale != 0;
  // New surfaces to show on, a new size or a new scale: everything is drawn and committed again.
  if (onTop != screen.framesOnTop) whole = true;
  if (onTop && (width != screen.stripsWidth || height != screen.stripsHeight || scale != screen.stripsScale))
    whole = true;
  if (LayOutFrame(screen.layout, frame.width, frame.height, width, height)) whole = true;
  screen.rects.clear();
  ChangedScreenRects(screen.layout, frame, whole, width, height, &screen.rects);
  ShmBuffer* target = screen.Free(width, height, onTop ? scale : 0);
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

  if (!onTop) {
    if (screen.framesOnTop) EmptyStrips(screen);
    wl_surface_attach(screen.window, target->buffer, 0, 0);
    ++target->held;
    for (const GfxRect& rect : screen.rects) Damage(screen.window, 1, rect);
    wl_surface_commit(screen.window);
    screen.framesOnTop = false;
    screen.backingShown = false;
    return wl_display_flush(screen.display) >= 0 || errno == EAGAIN;
  }
  // Every strip takes the target, so that no strip keeps an older buffer from being written again; only
  // what changed is damaged. A whole repaint goes with a commit of SDL's surface, which shows it all at
  // once: the strips wait for it (synchronised) and then go on on their own.
  if (whole) SetOnTheirOwn(screen, false);
  PlaceStrips(screen, width, height, scale);
  ShowInStrips(screen, *target, scale);
  screen.framesOnTop = true;
  if (whole) {
    const bool committed = CommitUnderneath(screen, width, height, scale);
    SetOnTheirOwn(screen, true);
    if (!committed) return false;
  }
  return wl_display_flush(screen.display) >= 0 || errno == EAGAIN;
}
