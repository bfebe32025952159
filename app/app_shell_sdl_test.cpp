// The shell on the SDL2 backend, on SDL's display-less video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "app/app_shell.h"
#include "player/scene_id.h"
#include "tests/support/sdl_shell.h"
#include "tests/support/sdl_test_window.h"

namespace {

using AppShellSdlTest = SdlShellTest;

// The loop draws its first frame, then waits in SDL's event wait until a key comes.
TEST_F(AppShellSdlTest, TheLoopWaitsForAKeyAndEscapeEndsTheGame) {
  SDL_Window* native = Native();
  std::thread player([&] {
    SDL_Delay(300);
    PushSdlKey(native, SDL_KEYDOWN, SDLK_DOWN);
    SDL_Delay(100);
    PushSdlKey(native, SDL_KEYDOWN, SDLK_ESCAPE);
  });
  const Uint64 start = SDL_GetTicks64();
  shell->RunMainLoop();
  player.join();
  EXPECT_GE(SDL_GetTicks64() - start, 400u);
  EXPECT_EQ(shell->game.townCursor, 1);
  EXPECT_EQ(shell->quitRequested, 1);
  EXPECT_EQ(shell->Exit(), -1);
}

TEST_F(AppShellSdlTest, EnterTwiceBringsTheWindowBackWhereThePlayerMovedIt) {
  SDL_Window* native = Native();
  SDL_SetWindowPosition(native, 100, 80);
  PushSdlWindowEvent(native, SDL_WINDOWEVENT_MOVED, 100, 80);
  Pass();
  PushSdlKey(native, SDL_KEYDOWN, SDLK_RETURN);
  Pass();
  EXPECT_EQ(shell->presentParams.windowed, 0);
  PushSdlKey(native, SDL_KEYDOWN, SDLK_RETURN);
  Pass();
  EXPECT_EQ(shell->presentParams.windowed, 1);
  int x = 0;
  int y = 0;
  SDL_GetWindowPosition(native, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 80);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(native, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_EQ(shell->Exit(), -1);
}

// A controller's events reach a game whose window has no focus only when SDL is told so before it
// starts.
class AppShellSdlControllerTest : public SdlShellTest {
 protected:
  void SetUp() override {
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);  // no window has the focus on this driver
    SdlShellTest::SetUp();
  }
  void TearDown() override {
    SdlShellTest::TearDown();
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  }
};

TEST_F(AppShellSdlControllerTest, AControllerPlaysTheGameAsTheKeyboardDoes) {
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  const auto press = [&](SDL_GameControllerButton button) {
    for (const Uint8 state : {1, 0}) {
      SDL_JoystickSetVirtualButton(pad, button, state);
      Pass();
    }
  };
  shell->PumpMessages();
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(shell->game.townCursor, 1);
  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(shell->presentParams.windowed, 0);
  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(shell->presentParams.windowed, 1);
  press(SDL_CONTROLLER_BUTTON_BACK);
  press(SDL_CONTROLLER_BUTTON_GUIDE);
  EXPECT_EQ(shell->quitRequested, 0);
  press(SDL_CONTROLLER_BUTTON_A);  // Z on the second row: the trading post
  EXPECT_EQ(shell->game.scene, kSceneTradingPost);
  SDL_JoystickClose(pad);
  EXPECT_EQ(shell->Exit(), -1);
}

}  // namespace
