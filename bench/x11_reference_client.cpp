// The reference X client of the real-screen benchmark: an 800 x 600 window that, for each Down pressed
// in it, fills the area the game presents for that key in a shared-memory image and puts it on the
// screen, and does nothing else (no toolkit, no event pumps but the one blocking read). What the
// benchmark measures of it is what any X client pays on this machine to receive a key and show that
// much. Escape ends it; it then prints how many Down keys it showed, for the benchmark to check.
// With --full-screen its window covers the screen and each key fills and puts the same rectangles as
// they land on a screen that shows the frame scaled to fit, as the game's full screen does (the
// pixels are filled, not scaled: the scaling is the game's own work).
//   komorebiya-x11-reference [--full-screen]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/reference_key_frame.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "komorebiya-x11-reference: %s\n", what);
  std::exit(1);
}

struct SharedImage {
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
};

// An image of 32-bit pixels of `width` x `height` in memory the server reads, filled with the
// background.
SharedImage MakeSharedImage(Display* display, int32_t width, int32_t height) {
  SharedImage shared;
  const int screen = DefaultScreen(display);
  shared.image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                                 ZPixmap, nullptr, &shared.segment, width, height);
  if (shared.image == nullptr || shared.image->bits_per_pixel != 32)
    Fail("the screen has no 32-bit pixel image");
  shared.segment.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(shared.image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (shared.segment.shmid < 0) Fail("no shared memory");
  shared.segment.shmaddr = static_cast<char*>(shmat(shared.segment.shmid, nullptr, 0));
  shared.image->data = shared.segment.shmaddr;
  shared.segment.readOnly = True;
  if (shared.segment.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &shared.segment))
    Fail("the shared memory cannot be attached");
  XSync(display, False);
  shmctl(shared.segment.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  auto* pixels = reinterpret_cast<uint32_t*>(shared.image->data);
  FillReferenceRect(pixels, shared.image->bytes_per_line / 4, {0, 0, width, height}, kReferenceBackground);
  return shared;
}

void Put(Display* display, Window window, GC gc, const SharedImage& shared, const ReferenceRect& rect) {
  XShmPutImage(display, window, gc, shared.image, rect.left, rect.top, rect.left, rect.top,
               static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height), False);
}

}  // namespace

int main(int argc, char** argv) {
  const bool fullScreen = argc == 2 && std::strcmp(argv[1], "--full-screen") == 0;
  if (argc > 1 && !fullScreen) Fail("usage: komorebiya-x11-reference [--full-screen]");
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) Fail("no X display");
  if (!XShmQueryExtension(display)) Fail("the X server has no shared-memory images");
  const int screen = DefaultScreen(display);
  const int32_t width = fullScreen ? DisplayWidth(display, screen) : kReferenceWidth;
  const int32_t height = fullScreen ? DisplayHeight(display, screen) : kReferenceHeight;
  SharedImage shared = MakeSharedImage(display, width, height);
  // In full screen, a window over the whole screen that no window manager may frame or move.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = fullScreen ? True : False;
  const Window window = XCreateWindow(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect, &attributes);
  XStoreName(display, window, "komorebiya reference client");
  XClassHint hint{const_cast<char*>("komorebiya-reference"), const_cast<char*>("KomorebiyaReference")};
  XSetClassHint(display, window, &hint);
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask | ExposureMask);
  const GC gc = XCreateGC(display, window, 0, nullptr);
  XMapWindow(display, window);

  uint32_t downs = 0;
  auto* pixels = reinterpret_cast<uint32_t*>(shared.image->data);
  const int32_t pitch = shared.image->bytes_per_line / 4;
  for (bool running = true; running;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == Expose && event.xexpose.count == 0) {
      Put(display, window, gc, shared, {0, 0, width, height});
      XSync(display, False);
    } else if (event.type == KeyPress) {
      const KeySym key = XLookupKeysym(&event.xkey, 0);
      if (key == XK_Escape) running = false;
      if (key != XK_Down) continue;
      for (ReferenceRect rect : ReferenceKeyRects(downs)) {
        if (fullScreen) rect = ScaledReferenceRect(rect, width, height);
        FillReferenceRect(pixels, pitch, rect, ReferenceKeyColour(downs));
        Put(display, window, gc, shared, rect);
      }
      // The server has read the image before it is written again.
      XSync(display, False);
      ++downs;
    }
  }
  std::printf("%u Down keys shown\n", downs);
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  XShmDetach(display, &shared.segment);
  XDestroyImage(shared.image);
  shmdt(shared.segment.shmaddr);
  XCloseDisplay(display);
  return 0;
}
