// The whole shell on the headless window system, started up for each test: passes of the main loop,
// the keys a player presses, and the debugger output captured. A test that needs a folder of its own
// declares it in its fixture, made before the shell starts and left after it has ended.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_shell.h"
#include "os/system_services.h"
#include "window/headless_window_system.h"

// How often part occurs in text ("Lost And Found\n" in the debugger output).
inline size_t Occurrences(const std::u16string& text, std::u16string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell = std::make_unique<AppShell>(windows);
    ASSERT_TRUE(shell->StartUp());
  }

  // The shell ends before anything of the test's own fixture (its folder) goes.
  void TearDown() override {
    if (shell) shell->Exit();
    shell.reset();
  }

  // One pass of the main loop; true when it ended the loop.
  bool Pass() {
    shell->PumpMessages();
    return shell->FrameTick();
  }

  // A key pressed and released, waiting in the queue for the next pass.
  void Press(uint32_t key) { windows.PostKeyPress(key, shell->window); }

  DebugCapture debug;
  HeadlessWindowSystem windows;
  std::unique_ptr<AppShell> shell;
};
