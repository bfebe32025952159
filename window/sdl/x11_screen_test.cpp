// The X11 screen on an Xvfb of the test's own: what the window shows, read back from the server.
#include "window/sdl/x11_screen.h"

#include <gtest/gtest.h>

// After gtest's: Xlib's headers make None and Bool macros.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "tests/support/frame_pixels.h"
#include "tests/support/own_x_server.h"
#include "window/frame_placement.h"
#include "window/frame_scale.h"

namespace {

// SDL's X11 driver on a server of width x height with the given options, and an 800x600 window on it.
class X11Window {
 public:
  // Over TCP when the options let the server listen there.
  X11Window(int width, int height, const std::vector<std::string>& options = {}, bool overTcp = false)
      : server_(width, height, options) {
    if (server_.Display().empty()) return;
    if (overTcp) setenv("DISPLAY", ("127.0.0.1" + server_.Display()).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    window = SDL_CreateWindow("x11 screen", 0, 0, 800, 600, 0);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) return;
    display = info.info.x11.display;
    xWindow = info.info.x11.window;
  }
  ~X11Window() {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
  }
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  // What the window shows, 0xRRGGBB, top row first. On SDL's own connection, so that the server has
  // done every put sent before it.
  std::vector<uint32_t> Shown() const {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, xWindow, &attributes);
    XImage* image = XGetImage(display, xWindow, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    std::vector<uint32_t> pixels;
    if (image == nullptr) return pixels;
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
    }
    XDestroyImage(image);
    return pixels;
  }

  // Paints one pixel of the window behind the screen's back.
  void Paint(int x, int y, uint32_t colour) const {
    GC gc = XCreateGC(display, xWindow, 0, nullptr);
    XSetForeground(display, gc, colour);
    XDrawPoint(display, xWindow, gc, x, y);
    XFreeGC(display, gc);
  }

  bool Ready() const { return display != nullptr; }

  SDL_Window* window = nullptr;
  Display* display = nullptr;
  Window xWindow = 0;

 private:
  OwnXServer server_;
};

std::vector<uint32_t> NumberedFrame() {
  std::vector<uint32_t> frame(800 * 600);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
  return frame;
}

const GfxRect kWhole{0, 0, 800, 600};

// Each changed rectangle is put, however far apart they are, and nothing else is put again.
TEST(X11ScreenTest, EveryChangedRectangleReachesTheWindowAndNothingElse) {
  X11Window x(1024, 768);
  ASSERT_TRUE(x.Ready()) << SDL_GetError();
  X11ScreenPointer screen = MakeX11Screen(x.window);
  ASSERT_NE(screen, nullptr);
  std::vector<uint32_t> frame = NumberedFrame();
  ASSERT_TRUE(ShowOnX11(*screen, x.window, {frame.data(), 800, 600, 800, std::span(&kWhole, 1)}, false));
  EXPECT_EQ(x.Shown(), Shown(frame));

  const std::vector<GfxRect> changes = {{0, 0, 1, 1}, {120, 40, 380, 70}, {799, 599, 800, 600}};
  for (const GfxRect& change : changes) Fill(frame, change, 0xFF204060);
  x.Paint(400, 400, 0xABCDEF);  // outside them all
  ASSERT_TRUE(ShowOnX11(*screen, x.window, {frame.data(), 800, 600, 800, changes}, false));
  std::vector<uint32_t> expected = Shown(frame);
  expected[400 * 800 + 400] = 0xABCDEF;
  EXPECT_EQ(x.Shown(), expected);

  ASSERT_TRUE(ShowOnX11(*screen, x.window, {frame.data(), 800, 600, 800, {}}, true)) << "whole";
  EXPECT_EQ(x.Shown(), Shown(frame));
}

// The image is written again only once the server has done the puts that read it: at once when it is
// known to have (every answer from the server says how far it came), after a round trip otherwise.
TEST(X11ScreenTest, APresentWaitsForTheServerOnlyWhileItIsBehind) {
  X11Window x(1024, 768);
  ASSERT_TRUE(x.Ready()) << SDL_GetError();
  X11ScreenPointer screen = MakeX11Screen(x.window);
  ASSERT_NE(screen, nullptr);
  std::vector<uint32_t> frame = NumberedFrame();
  ASSERT_TRUE(ShowOnX11(*screen, x.window, {frame.data(), 800, 600, 800, std::span(&kWhole, 1)}, false));
  const GfxRect change{10, 10, 30, 30};
  Fill(frame, change, 0xFF102030);
  ASSERT_TRUE(ShowOnX11(*screen, x.window, {frame.data(), 800, 600, 800, std::span(&change, 1)}, false));
  EXPECT_EQ(X11ScreenWaits(*screen), 1) << "right after the last puts, nothing said the server did them";

  XSync(x.display, False);  // an answer from the server, as any event brings
  Fill(frame, change, 0xFF405060);
  ASSERT_TRUE(ShowOnX11(*screen, x.window, {frame.data(), 800, 600, 800, std::span(&change, 1)}, false));
  EXPECT_EQ(X11ScreenWaits(*screen), 1) << "the server had done them";
  Fill(frame, change, 0xFF708090);
  ASSERT_TRUE(ShowOnX11(*screen, x.window, {frame.data(), 800, 600, 800, {}}, false));
  EXPECT_EQ(X11ScreenWaits(*screen), 1) << "no change, no writing";
  EXPECT_NE(x.Shown(), Shown(frame));
}

// A window resized to hold the frame twice gets an image of its new size: the frame at a whole
// multiple, centred with black around it, whatever rectangles the frame says changed.
TEST(X11ScreenTest, AResizedWindowShowsTheWholeFrameInItsLetterbox) {
  X11Window x(1920, 1440);
  ASSERT_TRUE(x.Ready()) << SDL_GetError();
  X11ScreenPointer screen = MakeX11Screen(x.window);
  ASSERT_NE(screen, nullptr);
  std::vector<uint32_t> frame = NumberedFrame();
  ASSERT_TRUE(ShowOnX11(*screen, x.window, {frame.data(), 800, 600, 800, std::span(&kWhole, 1)}, false));

  SDL_SetWindowSize(x.window, 1700, 1300);
  int width = 0;
  int height = 0;
  for (int i = 0; i < 200 && (width != 1700 || height != 1300); ++i) {
    SDL_PumpEvents();
    SDL_GetWindowSize(x.window, &width, &height);
    SDL_Delay(5);
  }
  ASSERT_EQ(width, 1700);
  ASSERT_EQ(height, 1300);
  const GfxRect change{300, 200, 317, 211};
  Fill(frame, change, 0xFF204060);
  ASSERT_TRUE(ShowOnX11(*screen, x.window, {frame.data(), 800, 600, 800, std::span(&change, 1)}, false));
  std::vector<uint32_t> expected(1700 * 1300, 0);
  for (int32_t row = 0; row < 1200; ++row) {
    for (int32_t column = 0; column < 1600; ++column) {
      expected[static_cast<size_t>((50 + row) * 1700 + 50 + column)] =
          frame[static_cast<size_t>(row / 2 * 800 + column / 2)] & 0xFFFFFF;
    }
  }
  EXPECT_EQ(x.Shown(), expected);
}

// Without the server's shared memory, or across a network, where the segment's number would name
// memory of another machine (here the server's own, over TCP), there is no such screen, and frames go
// through SDL's window surface.
TEST(X11ScreenTest, NoneWhereTheServerSharesNoMemoryOrIsReachedOverTheNetwork) {
  {
    X11Window x(1024, 768, {"-extension", "MIT-SHM"});
    ASSERT_TRUE(x.Ready()) << SDL_GetError();
    EXPECT_EQ(MakeX11Screen(x.window), nullptr) << "no shared memory";
  }
  X11Window x(1024, 768, {"-listen", "tcp"}, true);
  ASSERT_TRUE(x.Ready()) << SDL_GetError();
  EXPECT_EQ(MakeX11Screen(x.window), nullptr) << "over TCP";
}

}  // namespace
