#include "window/sdl/x11_screen.h"

#include <SDL2/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "window/sdl/native_window_info.h"
#include "window/sdl/sdl_presentation.h"

struct X11Screen {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;
  // The serial of the last put, while the server may not have done it yet.
  bool putPending = false;
  unsigned long lastPut = 0;
  long waits = 0;
  ScreenLayout layout;
  std::vector<GfxRect> rects;

  ~X11Screen() {
    DropImage();
    if (gc != nullptr) XFreeGC(display, gc);
  }

  void DropImage() {
    if (attached) XShmDetach(display, &segment);
    if (image != nullptr) {
      image->data = nullptr;  // the segment's, let go of below
      XDestroyImage(image);
    }
    if (segment.shmaddr != nullptr) shmdt(segment.shmaddr);
    image = nullptr;
    segment = {};
    attached = false;
    putPending = false;
  }

  // An image of width x height in a segment the server has attached, or false.
  bool MakeImage(int width, int height);

  // Returns once the server has carried out the last puts, which read the image.
  void AwaitServer() {
    if (!putPending) return;
    putPending = false;
    // Serials wrap; the difference says which is later.
    if (static_cast<long>(XLastKnownRequestProcessed(display) - lastPut) >= 0) return;
    ++waits;
    XSync(display, False);
  }
};

void X11ScreenDeleter::operator()(X11Screen* screen) const {
  delete screen;
}

namespace {

// What the server answered to the attach; Xlib reports errors through one handler for the process.
bool attachRefused = false;
int NoteAttachRefused(Display*, XErrorEvent*) {
  attachRefused = true;
  return 0;
}

// Memory is shared only with a server on this machine, which a local socket reaches; over TCP the
// segment's number would name another machine's memory.
bool ReachedLocally(Display* display) {
  sockaddr_storage address{};
  socklen_t length = sizeof(address);
  if (getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return false;
  return address.ss_family == AF_UNIX;
}

// The frame's own layout: 32 bits of 0xRRGGBB, the low byte first, the top byte not shown.
bool TakesFramePixels(const XImage& image, const Visual& visual) {
  return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && visual.red_mask == 0xFF0000u &&
         visual.green_mask == 0x00FF00u && visual.blue_mask == 0x0000FFu;
}

}  // namespace

bool X11Screen::MakeImage(int width, int height) {
  DropImage();
  image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &segment,
                          static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (image == nullptr) return false;
  if (!TakesFramePixels(*image, *visual)) {
    DropImage();
    return false;
  }
  const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    DropImage();
    return false;
  }
  void* memory = shmat(segment.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    DropImage();
    return false;
  }
  segment.shmaddr = static_cast<char*>(memory);
  segment.readOnly = False;
  image->data = segment.shmaddr;
  // Errors of earlier requests go to the handler they were meant for; the attach's to ours.
  XSync(display, False);
  attachRefused = false;
  XErrorHandler previous = XSetErrorHandler(NoteAttachRefused);
  const bool sent = XShmAttach(display, &segment) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  // Attached by the server (or refused), the segment goes when the last of us lets go of it.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  attached = sent && !attachRefused;
  if (!attached) {
    DropImage();
    return false;
  }
  return true;
}

X11ScreenPointer MakeX11Screen(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!NativeWindowInfo(window, SDL_SYSWM_X11, &info)) return nullptr;
  Display* display = info.info.x11.display;
  if (!ReachedLocally(display) || XShmQueryExtension(display) != True) return nullptr;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0) return nullptr;
  X11ScreenPointer screen(new X11Screen);
  screen->display = display;
  screen->window = info.info.x11.window;
  screen->visual = attributes.visual;
  screen->depth = attributes.depth;
  XGCValues values{};
  values.graphics_exposures = False;
  screen->gc = XCreateGC(display, screen->window, GCGraphicsExposures, &values);
  // An image now tells whether the server takes one at all; the window's own size comes with the first
  // frame.
  if (screen->gc == nullptr ||
      !screen->MakeImage(std::max(attributes.width, 1), std::max(attributes.height, 1)))
    return nullptr;
  return screen;
}

bool ShowOnX11(X11Screen& screen, SDL_Window* window, const PresentedFrame& frame, bool whole) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  if (width <= 0 || height <= 0) return true;
  if (screen.image == nullptr || screen.image->width != width || screen.image->height != height) {
    screen.AwaitServer();
    if (!screen.MakeImage(width, height)) return false;
    whole = true;
  }
  if (LayOutFrame(screen.layout, frame.width, frame.height, width, height)) whole = true;
  screen.rects.clear();
  ChangedScreenRects(screen.layout, frame, whole, width, height, &screen.rects);
  if (screen.rects.empty()) return true;

  screen.AwaitServer();
  XImage& image = *screen.image;
  const ScreenPixels pixels{reinterpret_cast<uint32_t*>(image.data), image.bytes_per_line / 4, width, height};
  for (const GfxRect& rect : screen.rects) {
    DrawScreenRect(screen.layout, frame, pixels, rect);
    XShmPutImage(screen.display, screen.window, screen.gc, &image, rect.left, rect.top, rect.left, rect.top,
                 static_cast<unsigned>(rect.right - rect.left), static_cast<unsigned>(rect.bottom - rect.top),
                 False);
  }
  screen.lastPut = XNextRequest(screen.display) - 1;
  screen.putPending = true;
  XFlush(screen.display);
  return true;
}

long X11ScreenWaits(const X11Screen& screen) {
  return screen.waits;
}
