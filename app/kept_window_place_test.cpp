// The shell keeps its window's place across runs: the size and position the player left it at, and full
// screen, come back at the next start; a first run, or one whose file cannot be used, opens as new.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "app/app_shell.h"
#include "app/window_place.h"
#include "os/system_services.h"
#include "tests/support/temp_folder.h"
#include "window/headless_window_system.h"

namespace {

struct ShellRun {
  HeadlessWindowSystem windows;
  std::unique_ptr<AppShell> shell;

  explicit ShellRun(const std::filesystem::path& config) : shell(std::make_unique<AppShell>(windows)) {
    shell->game.folders.config = config;
    EXPECT_TRUE(shell->StartUp());
    shell->PumpMessages();
    shell->FrameTick();
  }
  ~ShellRun() {
    shell->RequestQuit();
    shell->Exit();
  }
  GfxRect Client() const {
    GfxRect client{};
    windows.GetClientRectOnScreen(shell->window, &client);
    return client;
  }
  void Press(uint32_t key) {
    windows.PostKeyPress(key, shell->window);
    shell->PumpMessages();
    shell->FrameTick();
  }
};

TEST(KeptWindowPlaceTest, TheWindowComesBackWhereAndAsLargeAsItWasAndInFullScreen) {
  DebugCapture debug;
  TempFolder config;
  const std::filesystem::path file = config.Root() / kWindowPlaceFile;
  {
    ShellRun first(config.Root());
    const GfxRect client = first.Client();
    EXPECT_EQ(client.right - client.left, 800);  // the headless display is too small for twice the frame
    const GfxRect outer = WindowSystem::OuterRectForClient({0, 0, 1000, 700}, kStyleGameWindow);
    first.windows.SetWindowPos(first.shell->window, 30, 20, outer.right - outer.left,
                               outer.bottom - outer.top, kPosNoZOrder);
    first.Press(kKeyEnter);
    EXPECT_EQ(first.shell->presentParams.windowed, 0);
  }
  std::optional<WindowPlace> kept = ReadWindowPlace(file);
  ASSERT_TRUE(kept.has_value());
  EXPECT_TRUE(kept->clientWidth == 1000 && kept->clientHeight == 700 && kept->hasPosition &&
              kept->left == 30 && kept->top == 20 && kept->fullScreen);
  {
    ShellRun second(config.Root());
    EXPECT_EQ(second.shell->presentParams.windowed, 0) << "back in full screen";
    EXPECT_EQ(second.shell->presentParams.backBufferWidth, 800u);
    second.Press(kKeyEnter);
    const GfxRect client = second.Client();
    GfxRect frame{};
    second.windows.GetWindowFrame(second.shell->window, &frame);
    EXPECT_TRUE(frame.left == 30 && frame.top == 20 && client.right - client.left == 1000 &&
                client.bottom - client.top == 700);
    EXPECT_EQ(second.windows.LastFrameWidth(), 800);
  }
  kept = ReadWindowPlace(file);
  ASSERT_TRUE(kept.has_value());
  EXPECT_FALSE(kept->fullScreen);
  EXPECT_EQ(debug.Text().find(u"Window place"), std::u16string::npos) << "nothing went wrong";

  // A file that holds no place: one line, and the window opens as on a first run.
  std::ofstream(file, std::ios::trunc) << "# komorebiya window place\nsize 1000\n";
  {
    ShellRun third(config.Root());
    const GfxRect client = third.Client();
    EXPECT_TRUE(client.right - client.left == 800 && client.bottom - client.top == 600);
    EXPECT_EQ(third.shell->presentParams.windowed, 1);
  }
  const std::u16string& lines = debug.Text();
  const size_t line = lines.find(u"Window place: ");
  EXPECT_NE(line, std::u16string::npos);
  EXPECT_EQ(lines.find(u"Window place: ", line + 1), std::u16string::npos) << "one line";
}

}  // namespace
