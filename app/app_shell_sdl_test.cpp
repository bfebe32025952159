// The shell on the SDL2 backend, on SDL's display-less video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/app_shell.h"
#include "window/sdl/sdl_window_system.h"
#include "os/system_services.h"
#include "player/scene_id.h"
#include "tests/support/sdl_test_window.h"

namespace {

TEST(AppShellSdlTest, ALostRendererRunsTheRecoveryAndEscapeEndsTheGame) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  DebugCapture debug;
  {
    SdlWindowSystem windows;
    AppShell shell(windows);
    ASSERT_TRUE(shell.StartUp());
    shell.PumpMessages();
    shell.FrameTick();

    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&reset);
    for (int pass = 0; pass < 5; ++pass) {
      shell.PumpMessages();
      shell.FrameTick();
    }
    EXPECT_EQ(shell.deviceLost, 0);
    EXPECT_NE(debug.Text().find(u"Lost And Found\n"), std::u16string::npos);

    PushSdlKey(windows.NativeWindow(shell.window), SDL_KEYDOWN, SDLK_ESCAPE);
    shell.RunMainLoop();
    EXPECT_EQ(shell.quitRequested, 1);
    EXPECT_EQ(shell.Exit(), -1);
  }
  unsetenv("SDL_VIDEODRIVER");
}

TEST(AppShellSdlTest, EnterTwiceBringsTheWindowBackWhereThePlayerMovedIt) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  {
    SdlWindowSystem windows;
    AppShell shell(windows);
    ASSERT_TRUE(shell.StartUp());
    SDL_Window* native = windows.NativeWindow(shell.window);
    const auto tick = [&] {
      shell.PumpMessages();
      shell.FrameTick();
    };
    SDL_SetWindowPosition(native, 100, 80);
    PushSdlWindowEvent(native, SDL_WINDOWEVENT_MOVED, 100, 80);
    tick();
    PushSdlKey(native, SDL_KEYDOWN, SDLK_RETURN);
    tick();
    EXPECT_EQ(shell.presentParams.windowed, 0);
    PushSdlKey(native, SDL_KEYDOWN, SDLK_RETURN);
    tick();
    EXPECT_EQ(shell.presentParams.windowed, 1);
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
    EXPECT_EQ(shell.Exit(), -1);
  }
  unsetenv("SDL_VIDEODRIVER");
}

TEST(AppShellSdlTest, AControllerPlaysTheGameAsTheKeyboardDoes) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);  // no window has the focus on this driver
  {
    SdlWindowSystem windows;
    AppShell shell(windows);
    ASSERT_TRUE(shell.StartUp());
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    const auto press = [&](SDL_GameControllerButton button) {
      for (const Uint8 state : {1, 0}) {
        SDL_JoystickSetVirtualButton(pad, button, state);
        shell.PumpMessages();
        shell.FrameTick();
      }
    };
    shell.PumpMessages();
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(shell.game.townCursor, 1);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(shell.presentParams.windowed, 0);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(shell.presentParams.windowed, 1);
    press(SDL_CONTROLLER_BUTTON_BACK);
    press(SDL_CONTROLLER_BUTTON_GUIDE);
    EXPECT_EQ(shell.quitRequested, 0);
    press(SDL_CONTROLLER_BUTTON_A);  // Z on the second row: the trading post
    EXPECT_EQ(shell.game.scene, kSceneTradingPost);
    SDL_JoystickClose(pad);
    EXPECT_EQ(shell.Exit(), -1);
  }
  unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
