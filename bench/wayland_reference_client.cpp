// The reference Wayland client of the real-screen benchmark: an 800 x 600 xdg-shell window that, for
// each Down pressed in it, fills the area the game presents for that key in a shared-memory buffer and
// commits it with only that area damaged, and does nothing else (no toolkit, no frame callbacks, no
// key repeat). What the benchmark measures of it is what any Wayland client pays on this machine to
// receive a key and show that much. Escape, or the compositor closing the window, ends it; it then
// prints how many Down keys it showed, for the benchmark to check.
//
// The compositor reads a buffer until it releases it, so frames alternate between two buffers; the one
// written is one frame behind the one shown, and takes that frame's rectangles from it first.
//   komorebiya-wayland-reference
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/reference_key_frame.h"
#include "xdg-shell-client-protocol.h"

namespace {

constexpr int32_t kPitch = kReferenceWidth;  // in pixels
constexpr size_t kBufferBytes = static_cast<size_t>(kPitch) * kReferenceHeight * 4;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "komorebiya-wayland-reference: %s\n", what);
  std::exit(1);
}

struct Buffer {
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;
  bool held = false;  // by the compositor, between a commit and its release
};

struct Client {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  xdg_wm_base* shell = nullptr;
  wl_keyboard* keyboard = nullptr;
  wl_surface* surface = nullptr;
  xdg_surface* shellSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  std::array<Buffer, 2> buffers{};
  int32_t shown = 0;  // the buffer last committed
  std::array<ReferenceRect, 2> lastRects{};
  bool anyKeyShown = false;
  bool configured = false;
  bool running = true;
  uint32_t downs = 0;
};

void OnBufferRelease(void* data, wl_buffer* /*buffer*/) {
  static_cast<Buffer*>(data)->held = false;
}
const wl_buffer_listener kBufferListener{OnBufferRelease};

// Two buffers of the window's size in one shared-memory pool, both filled with the background.
void MakeBuffers(Client& client) {
  const int fd = memfd_create("komorebiya-reference", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(2 * kBufferBytes)) != 0) Fail("no shared memory");
  void* memory = mmap(nullptr, 2 * kBufferBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (memory == MAP_FAILED) Fail("the shared memory cannot be mapped");
  wl_shm_pool* pool = wl_shm_create_pool(client.shm, fd, static_cast<int32_t>(2 * kBufferBytes));
  for (size_t i = 0; i < client.buffers.size(); ++i) {
    Buffer& buffer = client.buffers[i];
    buffer.pixels = reinterpret_cast<uint32_t*>(static_cast<char*>(memory) + i * kBufferBytes);
    buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(i * kBufferBytes), kReferenceWidth,
                                              kReferenceHeight, kPitch * 4, WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(buffer.buffer, &kBufferListener, &buffer);
    FillReferenceRect(buffer.pixels, kPitch, {0, 0, kReferenceWidth, kReferenceHeight}, kReferenceBackground);
  }
  wl_shm_pool_destroy(pool);
  close(fd);
}

void Commit(Client& client, int32_t index, const ReferenceRect* rects, size_t count) {
  Buffer& buffer = client.buffers[index];
  wl_surface_attach(client.surface, buffer.buffer, 0, 0);
  for (size_t i = 0; i < count; ++i)
    wl_surface_damage_buffer(client.surface, rects[i].left, rects[i].top, rects[i].width, rects[i].height);
  wl_surface_commit(client.surface);
  buffer.held = true;
  client.shown = index;
}

void ShowDown(Client& client) {
  const int32_t next = 1 - client.shown;
  Buffer& target = client.buffers[next];
  while (target.held) {
    if (wl_display_dispatch(client.display) < 0) Fail("the compositor went away");
  }
  const Buffer& source = client.buffers[client.shown];
  if (client.anyKeyShown) {  // the frame the target missed
    for (const ReferenceRect& rect : client.lastRects) {
      for (int32_t y = rect.top; y < rect.top + rect.height; ++y) {
        const size_t at = static_cast<size_t>(y) * kPitch + rect.left;
        std::memcpy(target.pixels + at, source.pixels + at, static_cast<size_t>(rect.width) * 4);
      }
    }
  }
  const auto rects = ReferenceKeyRects(client.downs);
  for (const ReferenceRect& rect : rects)
    FillReferenceRect(target.pixels, kPitch, rect, ReferenceKeyColour(client.downs));
  Commit(client, next, rects.data(), rects.size());
  client.lastRects = rects;
  client.anyKeyShown = true;
  ++client.downs;
}

void OnKeymap(void* /*data*/, wl_keyboard* /*keyboard*/, uint32_t /*format*/, int32_t fd, uint32_t /*size*/) {
  close(fd);
}
void OnEnter(void* /*data*/, wl_keyboard* /*keyboard*/, uint32_t /*serial*/, wl_surface* /*surface*/,
             wl_array* /*keys*/) {}
void OnLeave(void* /*data*/, wl_keyboard* /*keyboard*/, uint32_t /*serial*/, wl_surface* /*surface*/) {}
void OnKey(void* data, wl_keyboard* /*keyboard*/, uint32_t /*serial*/, uint32_t /*time*/, uint32_t key,
           uint32_t state) {
  auto& client = *static_cast<Client*>(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED || !client.configured) return;
  if (key == KEY_ESC) client.running = false;
  if (key == KEY_DOWN) ShowDown(client);
}
void OnModifiers(void* /*data*/, wl_keyboard* /*keyboard*/, uint32_t /*serial*/, uint32_t /*depressed*/,
                 uint32_t /*latched*/, uint32_t /*locked*/, uint32_t /*group*/) {}
void OnRepeatInfo(void* /*data*/, wl_keyboard* /*keyboard*/, int32_t /*rate*/, int32_t /*delay*/) {}
const wl_keyboard_listener kKeyboardListener{OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeatInfo};

void OnSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  auto& client = *static_cast<Client*>(data);
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0 && client.keyboard == nullptr) {
    client.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(client.keyboard, &kKeyboardListener, &client);
  }
}
void OnSeatName(void* /*data*/, wl_seat* /*seat*/, const char* /*name*/) {}
const wl_seat_listener kSeatListener{OnSeatCapabilities, OnSeatName};

void OnPing(void* /*data*/, xdg_wm_base* shell, uint32_t serial) {
  xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener kShellListener{OnPing};

// The first configure shows the whole window; later ones change nothing (the size stays 800 x 600).
void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  auto& client = *static_cast<Client*>(data);
  xdg_surface_ack_configure(surface, serial);
  if (client.configured) return;
  client.configured = true;
  const ReferenceRect whole{0, 0, kReferenceWidth, kReferenceHeight};
  Commit(client, 0, &whole, 1);
}
const xdg_surface_listener kSurfaceListener{OnSurfaceConfigure};

void OnToplevelConfigure(void* /*data*/, xdg_toplevel* /*toplevel*/, int32_t /*width*/, int32_t /*height*/,
                         wl_array* /*states*/) {}
void OnToplevelClose(void* data, xdg_toplevel* /*toplevel*/) {
  static_cast<Client*>(data)->running = false;
}
const xdg_toplevel_listener kToplevelListener{OnToplevelConfigure, OnToplevelClose};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto& client = *static_cast<Client*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4) {
    client.compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    client.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && client.seat == nullptr) {
    client.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    wl_seat_add_listener(client.seat, &kSeatListener, &client);
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    client.shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(client.shell, &kShellListener, &client);
  }
}
void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

void DestroyClient(Client& client, wl_registry* registry) {
  for (Buffer& buffer : client.buffers) wl_buffer_destroy(buffer.buffer);
  munmap(client.buffers[0].pixels, 2 * kBufferBytes);
  xdg_toplevel_destroy(client.toplevel);
  xdg_surface_destroy(client.shellSurface);
  wl_surface_destroy(client.surface);
  if (client.keyboard != nullptr) wl_keyboard_destroy(client.keyboard);
  wl_seat_destroy(client.seat);
  xdg_wm_base_destroy(client.shell);
  wl_shm_destroy(client.shm);
  wl_compositor_destroy(client.compositor);
  wl_registry_destroy(registry);
  wl_display_disconnect(client.display);
}

}  // namespace

int main() {
  Client client;
  client.display = wl_display_connect(nullptr);
  if (client.display == nullptr) Fail("no Wayland display");
  wl_registry* registry = wl_display_get_registry(client.display);
  wl_registry_add_listener(registry, &kRegistryListener, &client);
  wl_display_roundtrip(client.display);
  if (client.compositor == nullptr || client.shm == nullptr || client.seat == nullptr ||
      client.shell == nullptr)
    Fail("the compositor lacks a compositor of version 4, shared memory, a seat or xdg-shell");
  MakeBuffers(client);
  client.surface = wl_compositor_create_surface(client.compositor);
  client.shellSurface = xdg_wm_base_get_xdg_surface(client.shell, client.surface);
  xdg_surface_add_listener(client.shellSurface, &kSurfaceListener, &client);
  client.toplevel = xdg_surface_get_toplevel(client.shellSurface);
  xdg_toplevel_add_listener(client.toplevel, &kToplevelListener, &client);
  xdg_toplevel_set_title(client.toplevel, "komorebiya reference client");
  xdg_toplevel_set_app_id(client.toplevel, "komorebiya-reference");
  wl_surface_commit(client.surface);  // asks for the first configure
  while (client.running) {
    if (wl_display_dispatch(client.display) < 0) Fail("the compositor went away");
  }
  std::printf("%u Down keys shown\n", client.downs);
  DestroyClient(client, registry);
  return 0;
}
