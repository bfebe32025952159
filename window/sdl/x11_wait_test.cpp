// The SDL backend's wait for input on an Xvfb of the test's own.
#include "window/sdl/x11_wait.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "tests/support/own_x_server.h"
#include "tests/support/sdl_test_window.h"
#include "tests/support/x11_sending.h"

namespace {

// SIGTERM to thread after delay, as the desktop sends it at logout.
void TerminateLater(pthread_t thread, std::chrono::milliseconds delay) {
  std::this_thread::sleep_for(delay);
  // Handled: SDL makes it its quit event; it ends no thread.
  pthread_kill(thread, SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
}

// The game's window on an Xvfb of its own, its first frame up and its first events taken, so that
// nothing is left to end a wait.
class X11WaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server.Display().empty());
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::signal(SIGTERM, SIG_DFL);
    windows = std::make_unique<SdlWindowSystem>();
    WindowClass windowClass;
    windowClass.procedure = &PlainWindowProc;
    windowClass.className = u"BrindlewoodGame";
    ASSERT_TRUE(windows->RegisterWindowClass(windowClass));
    window =
        windows->CreateWindow(u"BrindlewoodGame", u"こもれびや", kStyleGameWindow, 0, 0, 806, 629, nullptr);
    ASSERT_NE(window, nullptr);
    const std::vector<uint32_t> frame(800 * 600, 0xFF8080FF);
    const GfxRect whole{0, 0, 800, 600};
    for (int i = 0; i < 20; ++i) {
      WindowMessage message;
      while (windows->PeekMessage(&message)) {
      }
      ASSERT_TRUE(windows->PresentFrame(window, {frame.data(), 800, 600, 800, std::span(&whole, 1)}));
      SDL_Delay(10);
    }
    ASSERT_FALSE(windows->Pacing(window)->repaintDue);
  }
  void TearDown() override {
    windows.reset();
    unsetenv("SDL_VIDEODRIVER");
  }

  // How long WaitMessage waited, with a SIGTERM sent to end it after signalAfter.
  std::chrono::steady_clock::duration Wait(std::chrono::milliseconds signalAfter) {
    std::thread terminator(TerminateLater, pthread_self(), signalAfter);
    const auto start = std::chrono::steady_clock::now();
    windows->WaitMessage();
    const auto waited = std::chrono::steady_clock::now() - start;
    terminator.join();
    return waited;
  }

  bool TakeClose() {
    WindowMessage message;
    return windows->PeekMessage(&message) && message.message == kMsgClose;
  }

  OwnXServer server{1024, 768};
  std::unique_ptr<SdlWindowSystem> windows;
  WindowHandle window = nullptr;
};

// A SIGTERM that came while the game was busy between two looks at the input (drawing a frame, say)
// ends the next wait at once, as the close request it is, and does not wait for the next event.
TEST_F(X11WaitTest, ASignalBeforeTheWaitEndsItAtOnce) {
  EXPECT_GE(Wait(std::chrono::milliseconds(300)), std::chrono::milliseconds(250))
      << "nothing else ends the wait";
  EXPECT_TRUE(TakeClose()) << "a signal during the wait";
  std::raise(SIGTERM);
  EXPECT_LT(Wait(std::chrono::milliseconds(2000)), std::chrono::milliseconds(1000));
  EXPECT_TRUE(TakeClose()) << "a signal before the wait";
}

// An event the connection's library took in while it sent something (Xlib reads what came whenever it
// flushes) is no longer on the socket: the wait ends for it all the same.
TEST_F(X11WaitTest, AnEventReadInWhileSendingEndsTheWait) {
  ASSERT_TRUE(ExposeAndReadInWhileSending(windows->NativeWindow(window)));
  EXPECT_LT(Wait(std::chrono::milliseconds(2000)), std::chrono::milliseconds(1000));
  EXPECT_TRUE(windows->Pacing(window)->repaintDue) << "the expose";
}

}  // namespace
