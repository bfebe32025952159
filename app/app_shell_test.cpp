#include "app/app_shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "commerce/game_random.h"
#include "input/key_codes.h"
#include "os/system_services.h"
#include "tests/support/shell_fixture.h"
#include "tools/replay/state_dump.h"
#include "window/headless_window_system.h"

namespace {

// A scene number with no scene: the frame shows nothing but the clear colour.
constexpr SceneId kNoScene = 1;

// An empty frame fails on purpose: all_of is true for an empty range, so a frame that was never
// drawn would otherwise pass for any colour.
bool AllPixels(const std::vector<uint32_t>& frame, uint32_t colour) {
  return !frame.empty() && std::all_of(frame.begin(), frame.end(), [&](uint32_t p) { return p == colour; });
}

class AppShellTest : public ShellTest {
 protected:
  nlohmann::ordered_json State() const { return DumpGameState(shell->game); }
};

TEST_F(AppShellTest, StartUpMakesTheWindowAndTheDeviceAndTheFirstPassDraws) {
  ASSERT_NE(shell->window, nullptr);
  ASSERT_NE(shell->device, nullptr);
  EXPECT_EQ(shell->window->title, u"こもれびや");
  EXPECT_EQ(shell->window->className, u"BrindlewoodGame");
  // The game's icon, not the system's: 64x64, opaque in the middle.
  const WindowIcon& icon = shell->window->icon;
  ASSERT_NE(icon.pixels, nullptr);
  EXPECT_EQ(icon.width, 64);
  EXPECT_EQ(icon.height, 64);
  EXPECT_EQ(icon.pixels[32 * 64 + 32] >> 24, 0xFFu);
  EXPECT_EQ(windows.GetWindowStyle(shell->window), kStyleGameWindow);
  GfxRect client{};
  windows.GetClientRect(shell->window, &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  EXPECT_EQ(windows.GetWindowUserData(shell->window), reinterpret_cast<intptr_t>(shell.get()));

  const GfxPresentParams& params = shell->presentParams;
  EXPECT_EQ(params.backBufferWidth, 800u);
  EXPECT_EQ(params.backBufferHeight, 600u);
  EXPECT_EQ(params.backBufferFormat, kFormatX8R8G8B8);
  EXPECT_EQ(params.windowed, 1);
  EXPECT_EQ(params.enableAutoDepthStencil, 1);
  EXPECT_EQ(params.autoDepthStencilFormat, kFormatD16);
  EXPECT_EQ(params.swapEffect, kSwapEffectDiscard);
  EXPECT_EQ(params.presentationInterval, kPresentIntervalImmediate);
  EXPECT_EQ(params.deviceWindow, nullptr);
  EXPECT_EQ(shell->game.player.month, 1u);  // the data were loaded
  EXPECT_EQ(shell->game.player.money, 20000u);
  EXPECT_NE(shell->game.spriteBatch, nullptr);
  EXPECT_NE(shell->game.textRenderer, nullptr);

  EXPECT_FALSE(Pass());
  EXPECT_EQ(windows.PresentedFrames(), 1u);
  EXPECT_EQ(windows.LastFrameWidth(), 800);
  EXPECT_EQ(windows.LastFrameHeight(), 600);

  shell->game.scene = kNoScene;
  Pass();
  EXPECT_TRUE(AllPixels(windows.LastFrame(), kClearColour));
  EXPECT_TRUE(windows.MessageBoxes().empty());
}

TEST_F(AppShellTest, ViewProjectionAndLightingAreSet) {
  GfxMatrix projection{};
  GfxMatrix view{};
  ASSERT_EQ(shell->device->GetTransform(kTransformProjection, &projection), kGfxOk);
  ASSERT_EQ(shell->device->GetTransform(kTransformView, &view), kGfxOk);
  // The x scale below is this times 600 / 800, about 1.8107.
  const float h = 2.4142134f;  // cot(pi / 8)
  const GfxMatrix expectedProjection = {
      {{h * 600 / 800, 0, 0, 0}, {0, h, 0, 0}, {0, 0, 1.0001f, 1}, {0, 0, -0.10001f, 0}}};
  const GfxMatrix expectedView = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 3, 1}}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // The scales pass through cos, sin and divisions, so the projection is compared within a few
      // rounding steps, while the view holds plain constants and must match exactly.
      EXPECT_FLOAT_EQ(projection.m[r][c], expectedProjection.m[r][c]) << r << "," << c;
      EXPECT_EQ(view.m[r][c], expectedView.m[r][c]) << r << "," << c;
    }
  }
  EXPECT_EQ(projection.m[2][2], 1.0001f);  // the depth terms exactly
  EXPECT_EQ(projection.m[3][2], -0.10001f);
  // Starts at 1 so that a read which leaves it alone fails the check.
  uint32_t lighting = 1;
  shell->device->GetRenderState(kRsLighting, &lighting);
  EXPECT_EQ(lighting, 0u);
}

TEST_F(AppShellTest, LostDeviceRecoversAfterSleepsWithTheGameUntouched) {
  shell->game.scene = kNoScene;
  Pass();
  const std::vector<std::string> resources = shell->device->LiveObjects();
  const auto before = State();
  debug.Clear();

  windows.LoseDeviceAtNextPresent();
  Pass();  // the Present that finds the device lost
  EXPECT_EQ(shell->deviceLost, 1);
  EXPECT_EQ(windows.PresentedFrames(), 1u);
  windows.FailNextReset();  // a Reset after a loss that fails is tried again, silently
  int32_t passes = 0;
  while (windows.PresentedFrames() == 1u && passes < 20) {
    Pass();
    ++passes;
  }
  EXPECT_EQ(windows.PresentedFrames(), 2u);
  EXPECT_EQ(shell->deviceLost, 0);
  // Lost, not reset (its Reset fails), not reset again (Reset works), then back: one sleep each.
  EXPECT_EQ(passes, 4);
  EXPECT_EQ(windows.Sleeps(), std::vector<uint32_t>(4, kLostDeviceSleepMs));
  EXPECT_EQ(Occurrences(debug.Text(), u"Lost And Found\n"), 1u);
  EXPECT_TRUE(windows.MessageBoxes().empty());
  EXPECT_TRUE(AllPixels(windows.LastFrame(), kClearColour));
  EXPECT_NE(shell->game.spriteBatch, nullptr);
  EXPECT_NE(shell->game.textRenderer, nullptr);
  EXPECT_EQ(shell->device->LiveObjects(), resources);
  EXPECT_EQ(State(), before);

  // A second loss writes the line a second time.
  windows.LoseDeviceAtNextPresent();
  for (int i = 0; i < 5; ++i) Pass();
  EXPECT_EQ(Occurrences(debug.Text(), u"Lost And Found\n"), 2u);
}

// Losses, Enters and failing Resets in every order: drawing always resumes, "FAIL" shows only for a
// Reset that really failed, and "Lost And Found" once for each loss the tick itself recovered.
TEST(AppShellLossTest, LossesAndEntersInAnyOrderEndWithTheGameDrawing) {
  enum Step { kLose, kEnter, kFailReset, kPass };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    size_t failBoxes;
    size_t lostAndFound;
    uint32_t windowed;
  };
  const std::vector<Case> cases = {
      {"loss, then Enter before the next tick", {kLose, kPass, kEnter, kPass}, 0, 0, 0},
      {"loss, one tick, then Enter", {kLose, kPass, kPass, kEnter, kPass}, 0, 0, 0},
      {"Enter, then loss", {kEnter, kLose, kPass, kPass}, 0, 1, 0},
      {"loss, then two Enters", {kLose, kPass, kEnter, kEnter, kPass}, 0, 0, 1},
      {"loss, a failed Enter, a good Enter",
       {kLose, kPass, kFailReset, kEnter, kPass, kPass, kEnter, kPass},
       1,
       0,
       1},
      {"loss, a failed recovery, then Enter",
       {kLose, kPass, kPass, kFailReset, kPass, kEnter, kPass},
       0,
       0,
       0},
      {"a failed Enter, then loss", {kFailReset, kEnter, kPass, kLose, kEnter, kPass}, 1, 1, 1},
      {"loss again right after Enter", {kLose, kPass, kEnter, kLose, kPass}, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DebugCapture debug;
    HeadlessWindowSystem windows;
    AppShell shell(windows);
    ASSERT_TRUE(shell.StartUp());
    const auto pass = [&] {
      shell.PumpMessages();
      shell.FrameTick();
    };
    pass();
    const std::vector<uint32_t> town = windows.LastFrame();
    for (const Step step : c.steps) {
      if (step == kLose) windows.LoseDeviceAtNextPresent();
      if (step == kEnter) windows.PostKeyPress(kKeyEnter, shell.window);
      if (step == kFailReset) windows.FailNextReset();
      if (step == kPass) pass();
    }
    for (int32_t i = 0; i < 5; ++i) pass();  // a recovery takes at most three ticks
    const uint32_t drawnBefore = windows.PresentedFrames();
    for (int32_t i = 0; i < 3; ++i) pass();
    EXPECT_EQ(windows.PresentedFrames(), drawnBefore + 3) << "not drawing at the end";
    EXPECT_EQ(shell.deviceLost, 0);
    EXPECT_EQ(shell.resetFailed, 0);
    EXPECT_EQ(windows.LastFrame(), town);
    EXPECT_EQ(windows.MessageBoxes().size(), c.failBoxes);
    for (const ShownMessageBox& box : windows.MessageBoxes()) EXPECT_EQ(box.text, u"FAIL");
    EXPECT_EQ(Occurrences(debug.Text(), u"Lost And Found\n"), c.lostAndFound);
    EXPECT_EQ(shell.presentParams.windowed, c.windowed);
    shell.Exit();
  }
}

TEST_F(AppShellTest, FailedResetAfterToggleStopsDrawingButNotTheGame) {
  Pass();
  windows.FailNextReset();
  Press(kKeyEnter);
  Pass();
  ASSERT_EQ(windows.MessageBoxes().size(), 1u);
  EXPECT_EQ(windows.MessageBoxes()[0].text, u"FAIL");
  EXPECT_EQ(windows.MessageBoxes()[0].caption, u"FAIL");
  EXPECT_EQ(shell->resetFailed, 1);
  // The tick after the failed switch drew nothing.
  EXPECT_EQ(windows.PresentedFrames(), 1u);

  Press(kKeyDown);
  Pass();
  Pass();
  // Keys still reach the game while drawing is stopped.
  EXPECT_EQ(shell->game.townCursor, 1);
  EXPECT_EQ(windows.PresentedFrames(), 1u);
  // The resetFailed test comes before the sleep in FrameTick, so this state does not wait as a
  // lost device does.
  EXPECT_TRUE(windows.Sleeps().empty());

  Press(kKeyEnter);
  Pass();
  EXPECT_EQ(shell->resetFailed, 0);
  EXPECT_EQ(windows.PresentedFrames(), 2u);
  EXPECT_EQ(windows.MessageBoxes().size(), 1u);
  // The failed Enter had already flipped the mode to full screen, so the second one goes back to
  // the window.
  EXPECT_EQ(shell->presentParams.windowed, 1);
}

// The window as the player left it, resized: its place and its size come back, the back buffer stays.
TEST_F(AppShellTest, EnterTwiceComesBackToTheSameWindow) {
  Pass();
  const GfxRect resized = WindowSystem::OuterRectForClient({0, 0, 1000, 700}, kStyleGameWindow);
  windows.SetWindowPos(shell->window, 30, 20, resized.right - resized.left, resized.bottom - resized.top,
                       kPosNoZOrder);
  GfxRect frame{};
  windows.GetWindowFrame(shell->window, &frame);
  const std::vector<std::string> resources = shell->device->LiveObjects();

  Press(kKeyEnter);
  Pass();
  EXPECT_EQ(shell->presentParams.windowed, 0);
  EXPECT_EQ(windows.GetWindowStyle(shell->window), kStylePopup);
  EXPECT_EQ(shell->savedWindowLeft, frame.left);
  EXPECT_EQ(shell->savedWindowTop, frame.top);
  GfxRect full{};
  windows.GetWindowFrame(shell->window, &full);
  EXPECT_EQ(full.right - full.left, HeadlessWindowSystem::kDisplayWidth);
  EXPECT_EQ(full.bottom - full.top, HeadlessWindowSystem::kDisplayHeight);
  EXPECT_EQ(windows.PresentedFrames(), 2u);
  EXPECT_EQ(windows.LastFrameWidth(), 800);
  EXPECT_EQ(windows.LastFrameHeight(), 600);
  EXPECT_EQ(shell->device->LiveObjects(), resources);

  Press(kKeyEnter);
  Pass();
  GfxRect back{};
  windows.GetWindowFrame(shell->window, &back);
  EXPECT_EQ(back.left, frame.left);
  EXPECT_EQ(back.top, frame.top);
  GfxRect client{};
  windows.GetClientRect(shell->window, &client);
  EXPECT_EQ(client.right, 1000);
  EXPECT_EQ(client.bottom, 700);
  EXPECT_EQ(windows.GetWindowStyle(shell->window), kStyleGameWindow);
  EXPECT_EQ(shell->presentParams.backBufferWidth, 800u);
  EXPECT_EQ(shell->presentParams.backBufferHeight, 600u);
  EXPECT_EQ(windows.PresentedFrames(), 3u);
  EXPECT_TRUE(windows.MessageBoxes().empty());
  EXPECT_EQ(Occurrences(debug.Text(), u"Lost And Found\n"), 0u);
}

TEST_F(AppShellTest, EscapeAndCloseEndTheLoopAfterTheTick) {
  Pass();
  Press(kKeyEscape);
  EXPECT_TRUE(Pass());
  EXPECT_EQ(windows.PresentedFrames(), 2u);  // the tick still drew

  // Cleared by hand so that the close has to set it again. The game has not changed since
  // start-up, so these quits write no autosave.
  shell->quitRequested = 0;
  windows.PostCloseRequest(shell->window);
  EXPECT_TRUE(Pass());
  EXPECT_EQ(windows.PresentedFrames(), 3u);
  EXPECT_TRUE(windows.Windows().empty());  // the default procedure destroyed the window

  // No message is left to ask for a quit, and the loop's answer depends on the flag alone, not on
  // the window still being there.
  shell->quitRequested = 0;
  EXPECT_FALSE(Pass());
}

TEST_F(AppShellTest, TheLoopRunsUntilEscape) {
  Press(kKeyDown);
  Press(kKeyEscape);
  shell->RunMainLoop();
  EXPECT_EQ(shell->game.townCursor, 1);
  // Both keys are taken by the first pump, so the single tick after it draws once and ends the
  // loop.
  EXPECT_EQ(windows.PresentedFrames(), 1u);
}

// The loop draws a frame only for what could change it: a still screen draws nothing however long it
// lasts, nor does a key let go; a key, a window to draw again or a failed switch's key each end the
// wait, and a failed switch draws nothing until the next good one.
TEST_F(AppShellTest, TheLoopWaitsOnAStillScreenAndDrawsForWhatComes) {
  struct Turn {
    const char* what;
    std::function<void()> act;  // null: the screen stays still
    uint32_t framesAfter;       // presented once the loop waits again
  };
  const std::vector<Turn> turns = {
      {"the first frame, then stillness", nullptr, 1},
      {"still", nullptr, 1},
      {"Down", [&] { Press(kKeyDown); }, 2},
      {"still", nullptr, 2},
      {"a key let go alone", [&] { windows.PostMessage(shell->window, kMsgKeyUp, kKeyDown, 1); }, 2},
      {"drawn again", [&] { windows.RequestRepaint(); }, 3},
      {"a switch that fails",
       [&] {
         windows.FailNextReset();
         Press(kKeyEnter);
       },
       3},
      {"a key with the switch failed", [&] { Press(kKeyDown); }, 3},
      {"the switch back", [&] { Press(kKeyEnter); }, 4},
      {"Escape", [&] { Press(kKeyEscape); }, 5},
  };
  size_t turn = 0;
  windows.whenIdle = [&] {
    ASSERT_LT(turn, turns.size());
    EXPECT_EQ(windows.PresentedFrames(), turns[turn].framesAfter) << turns[turn].what;
    ++turn;
    if (turn < turns.size() && turns[turn].act) turns[turn].act();
  };
  shell->RunMainLoop();
  EXPECT_EQ(turn, turns.size() - 1) << "Escape ends the loop without another wait";
  EXPECT_EQ(windows.PresentedFrames(), turns.back().framesAfter);
  EXPECT_EQ(shell->game.townCursor, 2);
  EXPECT_TRUE(windows.Sleeps().empty());
}

TEST_F(AppShellTest, GameKeysReachTheGameAsTheyWouldDirectly) {
  const std::vector<int32_t> keys = {kKeyDown, kKeyUp,   kKeyLeft,  kKeySpace, kKeyRight, kKeyX,
                                     kKeyZ,    kKeyDown, kKeyRight, kKeyLeft,  kKeyZ,     kKeyX};
  // The same game as the shell's, driven by RouteKey directly.
  Game direct;
  direct.LoadData();
  // Copied so that both games start equal, which the assertion below confirms before the first
  // key.
  direct.player = shell->game.player;
  direct.items = shell->game.items;
  ASSERT_EQ(DumpGameState(direct), State());
  for (const int32_t key : keys) {
    // Both games draw from one shared generator. Its state is wound back after the direct run so
    // that the shell's run gets the same numbers, and equal states at the end show that both drew
    // equally often.
    const uint32_t randomBefore = GameRandomState();
    direct.RouteKey(key);
    const uint32_t randomAfter = GameRandomState();
    SetGameRandomState(randomBefore);
    Press(static_cast<uint32_t>(key));
    Pass();
    EXPECT_EQ(GameRandomState(), randomAfter) << key;
    // Compared first because a difference in this part alone is easier to read than one in the
    // whole state.
    EXPECT_EQ(State()["player"], DumpGameState(direct)["player"]) << key;
    EXPECT_EQ(State(), DumpGameState(direct)) << key;
  }

  // Known effects in the town, to be sure the keys did something.
  Game town;
  town.LoadData();
  town.RouteKey(kKeyDown);
  EXPECT_EQ(town.townCursor, 1);
  town.RouteKey(kKeyLeft);
  EXPECT_EQ(town.player.day, 16u);

  // Keys the game does not take change nothing.
  const auto before = State();
  for (const uint32_t key : {uint32_t{'A'}, uint32_t{113}, uint32_t{'1'}}) Press(key);
  Pass();
  EXPECT_EQ(State(), before);
}

TEST_F(AppShellTest, F1WritesItsDebugLine) {
  Pass();
  debug.Clear();
  Press(kKeyF1);
  Pass();
  EXPECT_EQ(Occurrences(debug.Text(), u"x\n"), 1u);
}

// F1 shows the key help over the screen; the next key closes it and does nothing else, whatever it is
// (Z would open the workshop, Escape would quit, Enter would go to full screen); F1 still writes its line.
TEST_F(AppShellTest, F1ShowsTheKeyHelpUntilTheNextKeyWhichDoesNothingElse) {
  Pass();
  const std::vector<uint32_t> town = windows.LastFrame();
  const nlohmann::ordered_json state = State();
  debug.Clear();
  for (uint32_t closing : {kKeyZ, kKeyEscape, kKeyEnter, kKeyF1, kKeyLeft}) {
    Press(kKeyF1);
    EXPECT_FALSE(Pass());
    EXPECT_NE(windows.LastFrame(), town) << closing;
    Press(closing);
    EXPECT_FALSE(Pass()) << closing;
    EXPECT_EQ(windows.LastFrame(), town) << closing;
    EXPECT_EQ(State(), state) << closing;
    EXPECT_EQ(shell->presentParams.windowed, 1) << closing;
  }
  EXPECT_EQ(Occurrences(debug.Text(), u"x\n"), 6u);

  // A held key's repeats are not a next key: the help that F1 opened stays through them.
  windows.PostKeyHeld(kKeyF1, 3, shell->window);
  Pass();
  const std::vector<uint32_t> help = windows.LastFrame();
  EXPECT_NE(help, town);
  Press(kKeyX);
  Pass();
  EXPECT_EQ(windows.LastFrame(), town);
}

TEST_F(AppShellTest, ExitReleasesEverythingAndReturnsMinusOne) {
  // Two switches first, so that resources made again after a Reset are among those Exit has to
  // release.
  Press(kKeyEnter);
  Pass();
  Press(kKeyEnter);
  Pass();
  GfxDevice* device = shell->device;
  // An extra reference keeps the device alive past Exit, so that it can still be asked what it
  // holds.
  device->AddRef();
  EXPECT_EQ(shell->Exit(), -1);
  EXPECT_EQ(shell->device, nullptr);
  EXPECT_EQ(shell->direct3d, nullptr);
  EXPECT_TRUE(device->LiveObjects().empty());
  EXPECT_EQ(device->Release(), 0u);  // ours was the last reference
  // The fixture's TearDown then finds no shell and does not call Exit a second time.
  shell.reset();
}

TEST(AppShellStartUpTest, DeviceThatCannotBeMadeEndsStartUpWithAMessage) {
  DebugCapture debug;
  HeadlessWindowSystem windows;
  windows.SetDisplayFormat(static_cast<GfxFormat>(23));  // a 16-bit desktop the device cannot draw for
  AppShell shell(windows);
  EXPECT_FALSE(shell.StartUp());
  EXPECT_EQ(shell.device, nullptr);
  ASSERT_EQ(windows.MessageBoxes().size(), 1u);
  // These words appear in the device message but not in the one for a missing graphics system, so
  // this pins down which step failed.
  EXPECT_NE(windows.MessageBoxes()[0].text.find(u"描画デバイス"), std::u16string::npos);
  // Exit must work with no device made, since RunGame calls it whether or not start-up succeeded.
  EXPECT_EQ(shell.Exit(), -1);
  EXPECT_EQ(windows.PresentedFrames(), 0u);
}

// A start that fails ends with 1, unlike a quit after play (255 to the shell), so that a script can tell.
TEST(AppShellStartUpTest, RunGameExitsWithOneWhenStartUpFails) {
  HeadlessWindowSystem noWindow;
  noWindow.FailNextWindowCreation();
  EXPECT_EQ(RunGame(noWindow), 1);
  EXPECT_EQ(noWindow.PresentedFrames(), 0u);
  EXPECT_TRUE(noWindow.MessageBoxes().empty());

  DebugCapture debug;
  HeadlessWindowSystem noDevice;
  noDevice.SetDisplayFormat(static_cast<GfxFormat>(23));
  EXPECT_EQ(RunGame(noDevice), 1);
  EXPECT_EQ(noDevice.MessageBoxes().size(), 1u);
}

TEST(AppShellStartUpTest, TheShellLendsItsBackendAsTheSystemServices) {
  HeadlessWindowSystem windows;
  {
    // The constructor alone installs the services; StartUp is not needed. Both free functions
    // therefore end up at this window system, where the box and the sleep are recorded.
    AppShell shell(windows);
    ShowMessageBox(u"t", u"c");
    SleepMilliseconds(5);
  }
  EXPECT_EQ(windows.MessageBoxes().size(), 1u);
  EXPECT_EQ(windows.Sleeps(), std::vector<uint32_t>{5});
}

}  // namespace
