// The SDL2 backend on SDL's display-less video driver: real SDL windows, events and window surfaces,
// without an X server.
#include "window/sdl/sdl_window_system.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "input/key_codes.h"
#include "tests/support/frame_pixels.h"
#include "tests/support/sdl_test_window.h"
#include "window/frame_placement.h"
#include "window/frame_scale.h"

namespace {

// Each test goes the way real input takes: an SDL event is queued, the backend turns it into a
// message or a change of state, and the test reads the result through the window system or from
// the SDL window itself.
class SdlWindowSystemTest : public SdlGameWindowTest {
 protected:
  void PushKey(uint32_t type, SDL_Keycode key, bool repeat, SDL_Scancode place = SDL_SCANCODE_UNKNOWN) {
    PushSdlKey(native, type, key, repeat, place);
  }

  // The event is zeroed apart from its type, so this suits events that name no window, such as
  // SDL_QUIT. Window events and keys need the window's id and go through the helpers that take
  // native.
  void Push(uint32_t type) {
    SDL_Event event{};
    event.type = type;
    SDL_PushEvent(&event);
  }

  // Takes messages until none is left. Tests also call it and drop the result, because looking for
  // a message is what makes the backend handle the SDL events pushed before; frame and pacing
  // follow an event only then.
  std::vector<WindowMessage> Drain() {
    std::vector<WindowMessage> taken;
    WindowMessage message;
    while (windows->PeekMessage(&message)) taken.push_back(message);
    return taken;
  }
};

TEST_F(SdlWindowSystemTest, TheWindowHasTheTitleAndTheClientSize) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(native, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_STREQ(SDL_GetWindowTitle(native), "こもれびや");
  EXPECT_NE(SDL_GetWindowFlags(native) & SDL_WINDOW_RESIZABLE, 0u);
  // SDL's X11 driver takes the class name from this environment variable, so the name can be
  // checked here without an X server.
  EXPECT_STREQ(std::getenv("SDL_VIDEO_X11_WMCLASS"), "BrindlewoodGame");
}

TEST_F(SdlWindowSystemTest, KeysBecomeVirtualKeysWithRepeats) {
  PushKey(SDL_KEYDOWN, SDLK_z, false);
  PushKey(SDL_KEYDOWN, SDLK_z, true);
  PushKey(SDL_KEYUP, SDLK_z, false);
  PushKey(SDL_KEYDOWN, SDLK_LSHIFT, false);  // no code of ours: dropped
  const std::vector<std::pair<SDL_Keycode, uint32_t>> named = {
      {SDLK_RETURN, kKeyEnter}, {SDLK_ESCAPE, kKeyEscape}, {SDLK_SPACE, kKeySpace},
      {SDLK_LEFT, kKeyLeft},    {SDLK_UP, kKeyUp},         {SDLK_RIGHT, kKeyRight},
      {SDLK_DOWN, kKeyDown},    {SDLK_x, kKeyX},           {SDLK_F1, kKeyF1},
  };
  for (const auto& [key, code] : named) PushKey(SDL_KEYDOWN, key, false);

  const std::vector<WindowMessage> taken = Drain();
  // Three messages for Z, then one for each of the nine named keys: twelve in all. The shift key
  // leaves none, so the named keys start at index 3. A wrong count must stop the test, since the
  // indexes below would run past the end.
  ASSERT_EQ(taken.size(), 3 + named.size());
  EXPECT_EQ(taken[0].message, kMsgKeyDown);
  EXPECT_EQ(taken[0].wParam, kKeyZ);
  EXPECT_EQ(taken[0].lParam & kKeyRepeatBit, 0);
  EXPECT_EQ(taken[1].message, kMsgKeyDown);
  EXPECT_NE(taken[1].lParam & kKeyRepeatBit, 0);
  EXPECT_EQ(taken[2].message, kMsgKeyUp);
  for (size_t i = 0; i < named.size(); ++i) {
    EXPECT_EQ(taken[3 + i].window, window);
    EXPECT_EQ(taken[3 + i].wParam, named[i].second) << i;
  }
}

// Letters and arrows go by their place: on a Cyrillic layout the key in Z's place is "я", on a French
// one the key labelled Z sits where a US keyboard has W. Enter goes by its label.
TEST_F(SdlWindowSystemTest, LettersAndArrowsGoByTheirPlace) {
  // label is what the layout makes of the key, place is where it sits on the keyboard, and code is
  // the virtual key expected from the two.
  struct Case {
    SDL_Keycode label;
    SDL_Scancode place;
    uint32_t code;
  };
  // SDL's keycode for a character is its code point, so 0x44F is "я" and 0x447 is "ч". The fourth
  // row is the other half of the third: a key labelled Z in W's place must give W, not Z. The row
  // with SDLK_UNKNOWN shows that an arrow needs no label, and the keypad's Enter has a place of
  // its own but the label of Return.
  const Case cases[] = {
      {0x44F, SDL_SCANCODE_Z, kKeyZ},
      {0x447, SDL_SCANCODE_X, kKeyX},
      {SDLK_w, SDL_SCANCODE_Z, kKeyZ},
      {SDLK_z, SDL_SCANCODE_W, 'W'},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, kKeyLeft},
      {SDLK_UNKNOWN, SDL_SCANCODE_DOWN, kKeyDown},
      {SDLK_RETURN, SDL_SCANCODE_KP_ENTER, kKeyEnter},
  };
  for (const Case& c : cases) PushKey(SDL_KEYDOWN, c.label, false, c.place);
  const std::vector<WindowMessage> taken = Drain();
  ASSERT_EQ(taken.size(), std::size(cases));
  for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i].wParam, cases[i].code) << i;
}

// The close event names one window, while the quit event names none and is posted to every window.
// With a single window open that makes exactly two messages, both for it.
TEST_F(SdlWindowSystemTest, CloseBoxAndQuitBecomeCloseRequests) {
  PushSdlWindowEvent(native, SDL_WINDOWEVENT_CLOSE);
  Push(SDL_QUIT);
  const std::vector<WindowMessage> taken = Drain();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, kMsgClose);
  EXPECT_EQ(taken[1].message, kMsgClose);
  EXPECT_EQ(taken[1].window, window);
}

// The window's surface as the display would read it: 0xRRGGBB, top row first.
std::vector<uint32_t> SurfacePixels(SDL_Window* window) {
  // Asking again gives the same surface with its pixels as long as the window keeps its size, so
  // reading it does not disturb what was presented.
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  std::vector<uint32_t> pixels;
  // Without a surface the result is empty, which no expected picture equals, so the comparison
  // fails instead of reading through null.
  if (surface == nullptr) return pixels;
  for (int y = 0; y < surface->h; ++y) {
    // Rows lie pitch bytes apart, which may be more than four times the width, so the step is made
    // in bytes before the cast to pixels.
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
    // The mask drops the top byte, which is no part of the colour; the frames here carry 0xFF in
    // it.
    for (int x = 0; x < surface->w; ++x) pixels.push_back(row[x] & 0xFFFFFF);
  }
  return pixels;
}

// A window that holds the frame twice both ways shows it at a whole multiple, each frame pixel a square
// of equal pixels, centred with black around it; the changed rectangles of the next frame follow.
TEST_F(SdlWindowSystemTest, AWindowTwiceTheFrameShowsItSharpAtAWholeMultiple) {
  // The client of 1700 x 1300 holds 800 x 600 twice but not three times. The picture is then 1600
  // x 1200, which leaves (1700 - 1600) / 2 = 50 black pixels at the left and right, and 50 at the
  // top and bottom.
  const GfxRect outer = WindowSystem::OuterRectForClient({0, 0, 1700, 1300}, kStyleGameWindow);
  windows->SetWindowPos(window, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                        kPosNoZOrder | kPosNoMove);
  Drain();
  std::vector<uint32_t> frame(800 * 600);
  // The multiplier is odd, so the low 24 bits differ for all 480,000 pixels. A picture shifted by
  // one pixel, or blended between neighbours, cannot pass for the right one.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
  // Captures frame by reference, so the second call below expects the changed rectangle too.
  const auto expected = [&] {
    std::vector<uint32_t> screen(1700 * 1300, 0);
    for (int32_t y = 0; y < 1200; ++y) {
      for (int32_t x = 0; x < 1600; ++x) {
        // The halves are whole-number divisions: screen pixel (53, 55) has x = 3 and y = 5, and
        // takes frame pixel (1, 2), at index 2 * 800 + 1 = 1601.
        screen[static_cast<size_t>((50 + y) * 1700 + 50 + x)] =
            frame[static_cast<size_t>(y / 2 * 800 + x / 2)] & 0xFFFFFF;
      }
    }
    return screen;
  };
  const GfxRect whole{0, 0, 800, 600};
  ASSERT_TRUE(windows->PresentFrame(window, {frame.data(), 800, 600, 800, std::span(&whole, 1)}));
  ASSERT_EQ(SurfacePixels(native).size(), 1700u * 1300u);
  EXPECT_EQ(SurfacePixels(native), expected());
  // Seventeen by eleven pixels, which land on the screen at 650 to 684 across and 450 to 472 down:
  // twice the frame's coordinates plus the margin of 50.
  const GfxRect change{300, 200, 317, 211};
  Fill(frame, change, 0xFF204060);
  ASSERT_TRUE(windows->PresentFrame(window, {frame.data(), 800, 600, 800, std::span(&change, 1)}));
  EXPECT_EQ(SurfacePixels(native), expected());
}

// Every pixel a frame changed reaches the window's surface, one to one in the window and scaled into
// the letterbox in full screen; nothing outside the changed rectangles is written again.
TEST_F(SdlWindowSystemTest, EveryChangedPixelReachesTheSurfaceAndNothingElseIsWritten) {
  std::vector<uint32_t> frame(800 * 600);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
  const GfxRect whole{0, 0, 800, 600};
  ASSERT_TRUE(windows->PresentFrame(window, {frame.data(), 800, 600, 800, std::span(&whole, 1)}));
  EXPECT_EQ(SurfacePixels(native), Shown(frame));

  // Right and bottom edges are exclusive, so the first and last rectangles are the single pixels
  // in two opposite corners, where an edge off by one would lose the change.
  const std::vector<GfxRect> changes = {{0, 0, 1, 1}, {120, 40, 380, 70}, {799, 599, 800, 600}};
  for (const GfxRect& change : changes) Fill(frame, change, 0xFF204060);
  SDL_Surface* surface = SDL_GetWindowSurface(native);
  // A mark put on the surface behind the presenter's back. Point (400, 400) lies in none of the
  // changes, so the mark survives only if nothing outside them is drawn. The pitch is in bytes,
  // hence the division by 4.
  static_cast<uint32_t*>(surface->pixels)[400 * surface->pitch / 4 + 400] = 0x00ABCDEF;  // outside them all
  ASSERT_TRUE(windows->PresentFrame(window, {frame.data(), 800, 600, 800, changes}));
  std::vector<uint32_t> expected = Shown(frame);
  expected[400 * 800 + 400] = 0xABCDEF;
  EXPECT_EQ(SurfacePixels(native), expected);

  // The pop-up style alone means full screen. The position call that follows moves and sizes
  // nothing itself; it carries kPosFrameChanged for the new style.
  windows->SetWindowStyle(window, kStylePopup);
  windows->SetWindowPos(window, 0, 0, 0, 0, kPosFrameChanged | kPosNoZOrder | kPosNoMove | kPosNoSize);
  Drain();
  // Scales the whole frame in one go and sets it into a black screen. The presenter must arrive at
  // the same pixels when it draws only the changed parts, so no seam may show where a part meets
  // the old picture.
  const auto scaledExpectation = [&] {
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    windows->DisplaySize(&displayWidth, &displayHeight);
    const FramePlacement placement = PlaceFrame(800, 600, displayWidth, displayHeight);
    const GfxRect box = placement.box;
    const FrameScale scale =
        MakeFrameScale(800, 600, box.right - box.left, box.bottom - box.top, !placement.sharp);
    std::vector<uint32_t> scaled(static_cast<size_t>(scale.boxWidth * scale.boxHeight));
    ScaleArea(scale, frame.data(), 800, {0, 0, scale.boxWidth, scale.boxHeight}, scaled.data(),
              scale.boxWidth);
    std::vector<uint32_t> screen(static_cast<size_t>(displayWidth * displayHeight), 0);
    for (int32_t y = 0; y < scale.boxHeight; ++y) {
      for (int32_t x = 0; x < scale.boxWidth; ++x) {
        screen[static_cast<size_t>((box.top + y) * displayWidth + box.left + x)] =
            scaled[static_cast<size_t>(y * scale.boxWidth + x)] & 0xFFFFFF;
      }
    }
    return screen;
  };
  const std::vector<GfxRect> none;
  ASSERT_TRUE(windows->PresentFrame(window, {frame.data(), 800, 600, 800, none}))
      << "the switch draws it all";
  EXPECT_EQ(SurfacePixels(native), scaledExpectation());
  // The first is one row high and the second one column wide. At a scale that is not whole, a
  // frame pixel can touch screen pixels it shares with its neighbours, and an area rounded too
  // small would leave old colour along the edges.
  const std::vector<GfxRect> more = {{0, 0, 800, 1}, {300, 200, 301, 420}, {640, 500, 800, 600}};
  for (const GfxRect& change : more) Fill(frame, change, 0xFFF0E0D0);
  ASSERT_TRUE(windows->PresentFrame(window, {frame.data(), 800, 600, 800, more}));
  EXPECT_EQ(SurfacePixels(native), scaledExpectation());
}

TEST(MergeNearRectsTest, JoinsOnlyWhatCostsLessThanARequest) {
  struct Case {
    const char* what;
    std::vector<GfxRect> rects;
    size_t left;
  };
  // What decides is the empty area a joined rectangle would add. The three text pieces hold 5,976
  // pixels and their common box 463 * 24 = 11,112, so joining adds 5,136 and is worth it. The last
  // pair overlaps, yet its box of 200 * 200 = 40,000 holds about 18,000 pixels that neither
  // covers, so it stays two.
  const Case cases[] = {
      {"the text of one row, in three pieces",
       {{50, 300, 180, 324}, {339, 300, 363, 324}, {418, 300, 513, 324}},
       1},
      {"rows one above the other", {{50, 300, 180, 324}, {50, 324, 180, 348}}, 1},
      {"two far corners", {{0, 0, 10, 10}, {790, 590, 800, 600}}, 2},
      {"overlapping scaled areas", {{0, 0, 40, 40}, {30, 30, 70, 70}}, 1},
      {"an overlap with much empty around it", {{0, 0, 100, 100}, {90, 90, 200, 200}}, 2},
  };
  for (const Case& c : cases) {
    std::vector<GfxRect> rects = c.rects;
    MergeNearRects(&rects);
    EXPECT_EQ(rects.size(), c.left) << c.what;
    // Each rectangle given must lie wholly inside one of those left; otherwise a changed pixel
    // would never reach the screen.
    for (const GfxRect& before : c.rects) {
      const bool covered = std::any_of(rects.begin(), rects.end(), [&](const GfxRect& r) {
        return r.left <= before.left && r.top <= before.top && r.right >= before.right &&
               r.bottom >= before.bottom;
      });
      EXPECT_TRUE(covered) << c.what;
    }
  }
}

TEST_F(SdlWindowSystemTest, PresentsOnlyWhatChangedOrWhenTheWindowAsksForIt) {
  const std::vector<uint32_t> frame(800 * 600, 0xFF8080FF);
  const GfxRect dirty{10, 10, 20, 20};
  // PresentFrame returns true whether or not it showed anything, so the time of the last
  // presentation tells the two apart.
  const auto present = [&](bool changed) {
    const PaceClock::time_point before = windows->Pacing(window)->lastPresent;
    const std::span<const GfxRect> rects = changed ? std::span(&dirty, 1) : std::span<const GfxRect>();
    EXPECT_TRUE(windows->PresentFrame(window, {frame.data(), 800, 600, 800, rects}));
    return windows->Pacing(window)->lastPresent != before;
  };
  const auto windowEvent = [&](uint8_t event) {
    PushSdlWindowEvent(native, event);
    Drain();
  };
  EXPECT_TRUE(present(false)) << "the first frame";
  EXPECT_FALSE(present(false)) << "the same frame again";
  EXPECT_TRUE(present(true)) << "a rectangle changed";
  EXPECT_FALSE(present(false));
  // Each of these events asks for one repaint and no more: the first unchanged frame after it is
  // shown, the second is not.
  for (const uint8_t event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SIZE_CHANGED,
                              SDL_WINDOWEVENT_DISPLAY_CHANGED}) {
    windowEvent(event);
    EXPECT_TRUE(present(false)) << "after window event " << int{event};
    EXPECT_FALSE(present(false)) << "after window event " << int{event};
  }
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_FALSE(present(false)) << "focus changes nothing on screen off Wayland";

  windows->SetWindowStyle(window, kStylePopup);
  windows->SetWindowPos(window, 0, 0, 0, 0, kPosFrameChanged | kPosNoZOrder | kPosNoMove | kPosNoSize);
  EXPECT_TRUE(present(false)) << "after the switch to full screen";
}

// The wait between frames ends for a key or a window to draw again, and for nothing else.
TEST_F(SdlWindowSystemTest, WaitMessageEndsForAKeyOrARepaintOnly) {
  const std::vector<uint32_t> frame(800 * 600, 0xFF8080FF);
  Drain();  // the window's first showing asks for a frame
  // Uses up the repaint that is due, which would otherwise end the wait below at once.
  EXPECT_TRUE(windows->PresentFrame(window, {frame.data(), 800, 600, 800, {}}));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(native);
  SDL_PushEvent(&motion);
  // The key comes from another thread, as this one is blocked in WaitMessage by then; SDL allows
  // events to be pushed from any thread.
  std::thread player([&] {
    SDL_Delay(150);
    PushKey(SDL_KEYDOWN, SDLK_DOWN, false);
  });
  const Uint64 start = SDL_GetTicks64();
  windows->WaitMessage();
  const Uint64 waited = SDL_GetTicks64() - start;
  player.join();
  // The limit is below the 150 ms delay because the thread may start its delay before the clock is
  // read.
  EXPECT_GE(waited, 100u) << "the mouse moving over the window does not end the wait";
  std::vector<WindowMessage> taken = Drain();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].wParam, kKeyDown);

  // An exposure posts no message. The wait ends for the repaint flag alone, and the queue stays
  // empty.
  PushSdlWindowEvent(native, SDL_WINDOWEVENT_EXPOSED);
  windows->WaitMessage();
  EXPECT_TRUE(windows->Pacing(window)->repaintDue);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(SdlWindowSystemTest, FullScreenCoversTheDisplayAndComesBack) {
  int32_t displayWidth = 0;
  int32_t displayHeight = 0;
  windows->DisplaySize(&displayWidth, &displayHeight);
  windows->SetWindowStyle(window, kStylePopup);
  windows->SetWindowPos(window, 0, 0, 0, 0, kPosFrameChanged | kPosNoZOrder | kPosNoMove | kPosNoSize);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(native, &width, &height);
  EXPECT_EQ(width, displayWidth);
  EXPECT_EQ(height, displayHeight);
  const std::vector<uint32_t> frame(800 * 600, 0xFF8080FF);
  EXPECT_TRUE(windows->PresentFrame(window, {frame.data(), 800, 600, 800, {}}));

  const GfxRect outer = WindowSystem::OuterRectForClient({0, 0, 800, 600}, kStyleGameWindow);
  // The way back sets the place and size while the window still has the pop-up style, and only
  // then changes the style.
  windows->SetWindowPos(window, 40, 30, outer.right - outer.left, outer.bottom - outer.top, kPosNoZOrder);
  windows->SetWindowStyle(window, kStyleGameWindow);
  windows->SetWindowPos(window, 0, 0, 0, 0, kPosFrameChanged | kPosNoZOrder | kPosNoMove | kPosNoSize);
  SDL_GetWindowSize(native, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(native, &x, &y);
  // SDL gives the client's corner, while SetWindowPos was given the frame's. The outer rectangle
  // of a client at 0, 0 starts at minus the border, so subtracting it moves inwards: were
  // outer.left -3, the client would start at 43.
  EXPECT_EQ(x, 40 - outer.left);
  EXPECT_EQ(y, 30 - outer.top);
}

TEST_F(SdlWindowSystemTest, TheFrameFollowsMovesAndResizesExceptInFullScreen) {
  const auto moved = [&](int32_t x, int32_t y) {
    PushSdlWindowEvent(native, SDL_WINDOWEVENT_MOVED, x, y);
    Drain();
  };
  const auto frame = [&] {
    GfxRect rect{};
    windows->GetWindowFrame(window, &rect);
    return rect;
  };
  // The event reports the client's corner, so the frame expected is the one around an 800 x 600
  // client at that point.
  moved(100, 80);
  const GfxRect expected = WindowSystem::OuterRectForClient({100, 80, 900, 680}, kStyleGameWindow);
  EXPECT_EQ(frame().left, expected.left);
  EXPECT_EQ(frame().top, expected.top);
  EXPECT_EQ(frame().right, expected.right);
  EXPECT_EQ(frame().bottom, expected.bottom);
  GfxRect client{};
  windows->GetClientRectOnScreen(window, &client);
  EXPECT_EQ(client.left, 100);
  EXPECT_EQ(client.top, 80);
  // Resized (or maximised) by the player or the window manager: the client keeps its corner.
  PushSdlWindowEvent(native, SDL_WINDOWEVENT_SIZE_CHANGED, 1700, 1300);
  Drain();
  windows->GetClientRectOnScreen(window, &client);
  // The corner stays at (100, 80) and the new size is added: 100 + 1700 = 1800 and 80 + 1300 =
  // 1380.
  EXPECT_TRUE(client.left == 100 && client.top == 80 && client.right == 1800 && client.bottom == 1380);

  windows->SetWindowStyle(window, kStylePopup);
  windows->SetWindowPos(window, 0, 0, 0, 0, kPosFrameChanged | kPosNoZOrder | kPosNoMove | kPosNoSize);
  moved(0, 0);  // what a window manager reports for full screen
  // A move to 0, 0 alone would prove little, as the full-screen frame starts there anyway. This
  // one, and the size after it, would show in the frame if they were followed.
  moved(7, 9);
  PushSdlWindowEvent(native, SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
  Drain();
  int32_t displayWidth = 0;
  int32_t displayHeight = 0;
  windows->DisplaySize(&displayWidth, &displayHeight);
  EXPECT_EQ(frame().left, 0);
  EXPECT_EQ(frame().right, displayWidth);
  EXPECT_EQ(frame().bottom, displayHeight);
}

TEST(SdlWindowSystemSignalTest, TerminationAndInterruptAreCloseRequests) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);  // the game keeps its handlers whatever the environment says
  for (const int signalNumber : {SIGTERM, SIGINT}) {
    std::signal(signalNumber, SIG_DFL);  // a shell may start a program with SIGINT ignored
    // Made anew for each signal, after the default action is back, because SDL installs its
    // handler only where it finds the default.
    SdlWindowSystem windows;
    WindowClass windowClass;
    windowClass.procedure = &PlainWindowProc;
    windowClass.className = u"BrindlewoodGame";
    ASSERT_TRUE(windows.RegisterWindowClass(windowClass));
    WindowHandle window =
        windows.CreateWindow(u"BrindlewoodGame", u"こもれびや", kStyleGameWindow, 0, 0, 806, 629, nullptr);
    ASSERT_NE(window, nullptr);
    // SDL's handler only notes the signal; the quit event is made when events are next pumped,
    // which PeekMessage brings about.
    std::raise(signalNumber);
    WindowMessage message;
    ASSERT_TRUE(windows.PeekMessage(&message)) << signalNumber;
    EXPECT_EQ(message.message, kMsgClose);
    EXPECT_EQ(message.window, window);
  }
  unsetenv("SDL_NO_SIGNAL_HANDLERS");
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace

namespace {

TEST(SdlWindowSystemStartTest, RefusesToRunOutOfSightWithoutADisplay) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  // Finds out which driver SDL falls back to with no display named. The name is copied, and SDL
  // shut down again, before the window system makes its own start.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  const std::string fallback = SDL_GetCurrentVideoDriver();
  SDL_Quit();
  if (fallback != "offscreen" && fallback != "dummy")
    GTEST_SKIP() << "this machine has a " << fallback << " display";

  SdlWindowSystem windows;
  WindowClass windowClass;
  windowClass.procedure = &PlainWindowProc;
  windowClass.className = u"BrindlewoodGame";
  EXPECT_FALSE(windows.RegisterWindowClass(windowClass));

  // The same object is used again, so a refused start must leave it able to start later.
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // asked for by name, it is taken
  EXPECT_TRUE(windows.RegisterWindowClass(windowClass));
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
