// The device lost every few frames and the display switched now and then: every start-up image and
// the text must come back exactly, the game must not notice, and nothing may leak.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "os/system_services.h"
#include "tests/support/game_folder.h"
#include "tests/support/shell_fixture.h"
#include "tools/replay/state_dump.h"
#include "window/headless_window_system.h"

namespace {

constexpr uint32_t kEnter = 13;
constexpr int32_t kMaxRecoveryPasses = 64;

class DeviceStormTest : public ShellTest {
 protected:
  // One pass of the main loop, then more while the device recovers.
  void PassUntilDrawn() {
    Pass();
    for (int32_t extra = 0; shell->deviceLost != 0 && shell->resetFailed == 0 && extra < kMaxRecoveryPasses;
         ++extra) {
      Pass();
    }
    ASSERT_EQ(shell->deviceLost, 0) << "the device did not come back";
  }

  GameFolder folder{GameTables::Shipped};
};

TEST_F(DeviceStormTest, EveryImageAndTheTextComeBackAfterEachLossAndSwitch) {
  // Each screen draws different slots: the town its picture and bar, the workshop's main menu the box,
  // the portrait, the menu panel, its bar and text, the recipe list the list panel and its bar.
  const std::vector<std::vector<uint32_t>> routes = {{}, {90}, {90, 90}};
  for (const std::vector<uint32_t>& route : routes) {
    SCOPED_TRACE("keys to the screen: " + std::to_string(route.size()));
    for (uint32_t key : route) Press(key);
    PassUntilDrawn();
    const std::vector<uint32_t> reference = windows.LastFrame();
    ASSERT_LT(std::count(reference.begin(), reference.end(), kClearColour),
              static_cast<long>(reference.size()) * 9 / 10)
        << "the screen should show its images";
    const auto state = DumpGameState(shell->game);
    const std::vector<std::string> resources = shell->device->LiveObjects();
    debug.Clear();

    int32_t losses = 0;
    int32_t switches = 0;
    for (int32_t frame = 1; frame <= 60; ++frame) {
      if (frame % 3 == 0) {
        windows.LoseDeviceAtNextPresent();
        ++losses;
        if (frame % 21 == 0) windows.FailNextReset();  // the Reset after a loss is tried again
      }
      if (frame % 10 == 0) {
        Press(kEnter);
        ++switches;
      }
      PassUntilDrawn();
      if (frame % 3 == 0) PassUntilDrawn();  // the frame after the loss, drawn on the new resources
      ASSERT_EQ(windows.LastFrame(), reference) << "frame " << frame;
      ASSERT_EQ(DumpGameState(shell->game), state) << "frame " << frame;
      ASSERT_EQ(shell->device->LiveObjects(), resources) << "frame " << frame;
    }
    EXPECT_EQ(switches % 2, 0);
    EXPECT_EQ(shell->presentParams.windowed, 1);
    EXPECT_EQ(Occurrences(debug.Text(), u"Lost And Found\n"), static_cast<size_t>(losses));
    EXPECT_TRUE(windows.MessageBoxes().empty());
  }
}

TEST_F(DeviceStormTest, AFailedSwitchStopsDrawingUntilTheNextSwitchSucceeds) {
  Press(90);
  PassUntilDrawn();
  const std::vector<uint32_t> reference = windows.LastFrame();
  const uint32_t presented = windows.PresentedFrames();

  windows.FailNextReset();
  Press(kEnter);
  Pass();
  EXPECT_EQ(shell->resetFailed, 1);
  Press(40);  // keys still reach the game while nothing is drawn
  Pass();
  EXPECT_EQ(windows.PresentedFrames(), presented);
  EXPECT_EQ(shell->game.workshop.menu.Current().listCursor, 1);

  Press(kEnter);
  PassUntilDrawn();
  Press(38);
  PassUntilDrawn();
  EXPECT_EQ(shell->resetFailed, 0);
  EXPECT_EQ(windows.LastFrame(), reference);
  ASSERT_EQ(windows.MessageBoxes().size(), 1u);
  EXPECT_EQ(windows.MessageBoxes()[0].text, u"FAIL");
}

}  // namespace
