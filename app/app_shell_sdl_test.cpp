// The shell on the SDL2 backend, on SDL's display-less video driver.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/app_shell.h"
#include "platform/sdl_window_system.h"
#include "platform/system_services.h"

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

    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.windowID = SDL_GetWindowID(windows.NativeWindow(shell.window));
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&escape);
    shell.RunMainLoop();
    EXPECT_EQ(shell.quitRequested, 1);
    EXPECT_EQ(shell.Exit(), -1);
  }
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
