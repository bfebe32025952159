// The whole shell on the SDL backend, on SDL's display-less video driver: the driver asked for before
// the window system is made and forgotten after it has gone, the debugger output captured. The shell
// is started for each test; a test checks its exit itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/app_shell.h"
#include "os/system_services.h"
#include "tests/support/sdl_test_window.h"
#include "window/sdl/sdl_window_system.h"

class SdlShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows = std::make_unique<SdlWindowSystem>();
    shell = std::make_unique<AppShell>(*windows);
    ASSERT_TRUE(shell->StartUp());
  }

  void TearDown() override {
    shell.reset();
    windows.reset();
  }

  // One pass of the main loop.
  void Pass() {
    shell->PumpMessages();
    shell->FrameTick();
  }

  // The game's window as SDL has it.
  SDL_Window* Native() const { return windows->NativeWindow(shell->window); }

  DummyVideoDriver driver;
  DebugCapture debug;
  std::unique_ptr<SdlWindowSystem> windows;
  std::unique_ptr<AppShell> shell;
};
