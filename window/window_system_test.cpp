/*
 * Exercises WindowSystem through the headless backend, with a window procedure that records each
 * message it gets before answering. The fixture registers one class per test and offers helpers to
 * make a window and to empty the queue. Expected sizes come from OuterRectForClient rather than
 * from fixed frame widths, so the checks rest on frame and client area agreeing. The last test
 * drives the headless backend's own controls without the fixture.
 */
#include "window/window_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/key_codes.h"
#include "window/headless_window_system.h"

namespace {

// What the test procedure saw, in order.
std::vector<WindowMessage> g_seen;
// Setting this to 0 makes the procedure refuse the next windows; SetUp puts it back to 1.
intptr_t g_answerToCreating = 1;

// Records before forwarding, so a message sent from inside the default procedure is listed after
// the one that caused it.
intptr_t RecordingProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  g_seen.push_back({window, message, wParam, lParam});
  if (message == kMsgCreating) return g_answerToCreating;
  return DefaultWindowProc(window, message, wParam, lParam);
}

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The procedure is a plain function and can only record into globals, which would otherwise
    // carry over from the test before.
    g_seen.clear();
    g_answerToCreating = 1;
    WindowClass windowClass;
    windowClass.procedure = &RecordingProc;
    windowClass.className = u"TestClass";
    ASSERT_TRUE(windows.RegisterWindowClass(windowClass));
  }

  // CreateWindow takes the size of the frame, so the wanted 800 by 600 client area is widened
  // first, to 814 by 637 in this style.
  WindowHandle MakeWindow(void* param = nullptr) {
    const GfxRect outer = WindowSystem::OuterRectForClient({0, 0, 800, 600}, kStyleGameWindow);
    return windows.CreateWindow(u"TestClass", u"title", kStyleGameWindow, 100, 50, outer.right - outer.left,
                                outer.bottom - outer.top, param);
  }

  // Takes the messages without dispatching them, so the procedure sees none of them and g_seen
  // stays as it was.
  std::vector<WindowMessage> Drain() {
    std::vector<WindowMessage> taken;
    WindowMessage message;
    while (windows.PeekMessage(&message)) taken.push_back(message);
    return taken;
  }

  HeadlessWindowSystem windows;
};

TEST_F(WindowSystemTest, ClassRegistrationRefusesDuplicatesAndIncompleteClasses) {
  WindowClass again;
  again.procedure = &RecordingProc;
  again.className = u"TestClass";
  EXPECT_FALSE(windows.RegisterWindowClass(again));
  WindowClass unnamed;
  unnamed.procedure = &RecordingProc;
  EXPECT_FALSE(windows.RegisterWindowClass(unnamed));
  WindowClass noProcedure;
  noProcedure.className = u"Other";
  EXPECT_FALSE(windows.RegisterWindowClass(noProcedure));

  EXPECT_TRUE(windows.UnregisterWindowClass(u"TestClass"));
  EXPECT_FALSE(windows.UnregisterWindowClass(u"TestClass"));
  // The class is gone by now, so creation fails before any message is sent.
  EXPECT_EQ(MakeWindow(), nullptr);
}

TEST_F(WindowSystemTest, CreationSendsTheCreationParameterFirstAndMayBeRefused) {
  int marker = 0;
  const WindowHandle window = MakeWindow(&marker);
  ASSERT_NE(window, nullptr);
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen.front().message, kMsgCreating);
  EXPECT_EQ(g_seen.front().lParam, reinterpret_cast<intptr_t>(&marker));
  EXPECT_EQ(g_seen.front().window, window);

  g_answerToCreating = 0;
  EXPECT_EQ(MakeWindow(), nullptr);
  // Only the first window counts: the refused one is kept internally but is not alive.
  EXPECT_EQ(windows.Windows().size(), 1u);

  g_answerToCreating = 1;
  // Here the procedure accepts and the backend fails. The failure holds for one creation, so the
  // second attempt succeeds.
  windows.FailNextWindowCreation();
  EXPECT_EQ(MakeWindow(), nullptr);
  EXPECT_NE(MakeWindow(), nullptr);
}

TEST_F(WindowSystemTest, OuterSizeGivesTheClientSizeBack) {
  const GfxRect outer = WindowSystem::OuterRectForClient({0, 0, 800, 600}, kStyleGameWindow);
  EXPECT_GT(outer.right - outer.left, 800);
  // The width grows by 7 + 7 = 14 and the height by 30 + 7 = 37, so the height gains more than the
  // borders alone would give.
  EXPECT_GT(outer.bottom - outer.top, 600 + (outer.right - outer.left - 800));  // the caption adds height
  const GfxRect popup = WindowSystem::OuterRectForClient({0, 0, 800, 600}, kStylePopup);
  EXPECT_EQ(popup.right - popup.left, 800);
  EXPECT_EQ(popup.bottom - popup.top, 600);

  const WindowHandle window = MakeWindow();
  GfxRect client{};
  ASSERT_TRUE(windows.GetClientRect(window, &client));
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
  GfxRect frame{};
  ASSERT_TRUE(windows.GetWindowFrame(window, &frame));
  EXPECT_EQ(frame.left, 100);
  EXPECT_EQ(frame.top, 50);
  GfxRect onScreen{};
  ASSERT_TRUE(windows.GetClientRectOnScreen(window, &onScreen));
  // The outer rectangle was built around a client area at 0, 0, so its left and top are the
  // negated insets, -7 and -30. The client area therefore starts at 107, 80 on the screen.
  EXPECT_EQ(onScreen.left, 100 - outer.left);
  EXPECT_EQ(onScreen.top, 50 - outer.top);
  uint32_t width = 0;
  uint32_t height = 0;
  windows.ClientSize(window, &width, &height);
  EXPECT_EQ(width, 800u);
  EXPECT_EQ(height, 600u);
}

TEST_F(WindowSystemTest, DefaultPositionCentresTheWindowOnTheDisplay) {
  // The 400 by 300 given here is the frame itself, so the expected position needs no border or
  // caption.
  const WindowHandle window = windows.CreateWindow(u"TestClass", u"t", kStyleGameWindow, kUseDefaultPosition,
                                                   kUseDefaultPosition, 400, 300, nullptr);
  GfxRect frame{};
  ASSERT_TRUE(windows.GetWindowFrame(window, &frame));
  EXPECT_EQ(frame.left, (HeadlessWindowSystem::kDisplayWidth - 400) / 2);
  EXPECT_EQ(frame.top, (HeadlessWindowSystem::kDisplayHeight - 300) / 2);
}

TEST_F(WindowSystemTest, StyleTakesEffectWhenAppliedAndPopupCoversTheDisplay) {
  const WindowHandle window = MakeWindow();
  EXPECT_EQ(windows.SetWindowStyle(window, kStylePopup), kStyleGameWindow);
  EXPECT_EQ(windows.GetWindowStyle(window), kStylePopup);
  GfxRect client{};
  // The getter already reports the pop-up style, while the client area is still worked out from
  // the applied one.
  windows.GetClientRect(window, &client);
  EXPECT_EQ(client.right, 800);  // not applied yet

  // With moving and sizing both switched off the four zeros are ignored, and the call does nothing
  // but apply the style.
  ASSERT_TRUE(
      windows.SetWindowPos(window, 0, 0, 0, 0, kPosFrameChanged | kPosNoZOrder | kPosNoMove | kPosNoSize));
  GfxRect frame{};
  windows.GetWindowFrame(window, &frame);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.right, HeadlessWindowSystem::kDisplayWidth);
  EXPECT_EQ(frame.bottom, HeadlessWindowSystem::kDisplayHeight);
  windows.GetClientRect(window, &client);
  EXPECT_EQ(client.right, HeadlessWindowSystem::kDisplayWidth);

  // Back: the frame is placed under the pop-up style, then the window style takes the frame over.
  const GfxRect outer = WindowSystem::OuterRectForClient({0, 0, 800, 600}, kStyleGameWindow);
  // The pop-up style is still applied here, but without kPosFrameChanged the display-covering step
  // does not run, so the smaller frame stays.
  windows.SetWindowPos(window, 100, 50, outer.right - outer.left, outer.bottom - outer.top, kPosNoZOrder);
  windows.SetWindowStyle(window, kStyleGameWindow);
  // The style has to be replaced before this call; applying the pop-up again would stretch the
  // frame back over the display.
  windows.SetWindowPos(window, 0, 0, 0, 0, kPosFrameChanged | kPosNoZOrder | kPosNoMove | kPosNoSize);
  windows.GetWindowFrame(window, &frame);
  EXPECT_EQ(frame.left, 100);
  EXPECT_EQ(frame.top, 50);
  windows.GetClientRect(window, &client);
  EXPECT_EQ(client.right, 800);
  EXPECT_EQ(client.bottom, 600);
}

TEST_F(WindowSystemTest, MoveAndSizeFlagsKeepWhatTheyName) {
  const WindowHandle window = MakeWindow();
  GfxRect before{};
  windows.GetWindowFrame(window, &before);
  // The 1 by 1 size must be ignored, leaving the frame's old extent at the new corner.
  windows.SetWindowPos(window, 7, 9, 1, 1, kPosNoSize);
  GfxRect frame{};
  windows.GetWindowFrame(window, &frame);
  EXPECT_EQ(frame.left, 7);
  EXPECT_EQ(frame.top, 9);
  EXPECT_EQ(frame.right - frame.left, before.right - before.left);
  // Now the position 500, 500 is ignored and the corner set by the move before stays.
  windows.SetWindowPos(window, 500, 500, 300, 200, kPosNoMove);
  windows.GetWindowFrame(window, &frame);
  EXPECT_EQ(frame.left, 7);
  EXPECT_EQ(frame.right - frame.left, 300);
  EXPECT_EQ(frame.bottom - frame.top, 200);
}

TEST_F(WindowSystemTest, UserDataSlotKeepsTheLastValue) {
  const WindowHandle window = MakeWindow();
  EXPECT_EQ(windows.GetWindowUserData(window), 0);
  // Each setter call returns what the slot held before, which is 0 for a new window.
  EXPECT_EQ(windows.SetWindowUserData(window, 42), 0);
  EXPECT_EQ(windows.SetWindowUserData(window, 43), 42);
  EXPECT_EQ(windows.GetWindowUserData(window), 43);
}

TEST_F(WindowSystemTest, KeysArriveInOrderAndHeldKeysRepeat) {
  const WindowHandle window = MakeWindow();
  windows.PostKeyPress(kKeyZ);
  windows.PostKeyHeld(kKeyDown, 2);
  const std::vector<WindowMessage> taken = Drain();
  // The press of Z makes two messages, down and up; the held key makes four: a first down, two
  // repeats and an up.
  ASSERT_EQ(taken.size(), 6u);
  EXPECT_EQ(taken[0].window, window);
  EXPECT_EQ(taken[0].message, kMsgKeyDown);
  EXPECT_EQ(taken[0].wParam, kKeyZ);
  EXPECT_EQ(taken[0].lParam & kKeyRepeatBit, 0);
  EXPECT_EQ(taken[1].message, kMsgKeyUp);
  EXPECT_EQ(taken[2].lParam & kKeyRepeatBit, 0);
  // Entries 3 and 4 are the repeats; the first down at entry 2 must not carry the repeat bit.
  for (int i = 3; i <= 4; ++i) {
    EXPECT_EQ(taken[i].message, kMsgKeyDown);
    EXPECT_EQ(taken[i].wParam, kKeyDown);
    EXPECT_NE(taken[i].lParam & kKeyRepeatBit, 0);
  }
  EXPECT_EQ(taken[5].message, kMsgKeyUp);
  WindowMessage none;
  EXPECT_FALSE(windows.PeekMessage(&none));
}

TEST_F(WindowSystemTest, TranslatePostsCharactersOnlyForTypingKeys) {
  MakeWindow();
  windows.PostKeyPress(kKeyZ);
  windows.PostKeyPress(kKeyLeft);
  WindowMessage message;
  std::vector<uint32_t> chars;
  // The posted character comes back through this same loop. Translating it adds nothing, because
  // only key-downs are translated, so the loop ends.
  while (windows.PeekMessage(&message)) {
    if (message.message == kMsgChar) chars.push_back(static_cast<uint32_t>(message.wParam));
    windows.TranslateMessage(message);
  }
  EXPECT_EQ(chars, std::vector<uint32_t>{'z'});
}

TEST_F(WindowSystemTest, CloseDestroysTheWindowThroughTheDefaultProcedure) {
  const WindowHandle window = MakeWindow();
  windows.PostKeyPress(kKeyZ);
  windows.PostCloseRequest();
  // This key waits behind the close request, so it must vanish from the queue when the close
  // destroys the window.
  windows.PostMessage(window, kMsgKeyDown, kKeyX, 1);
  g_seen.clear();
  WindowMessage message;
  while (windows.PeekMessage(&message)) windows.DispatchMessage(message);

  // kMsgDestroy was never queued: the default procedure answers the close by destroying the
  // window, which sends it directly.
  std::vector<uint32_t> kinds;
  for (const WindowMessage& seen : g_seen) kinds.push_back(seen.message);
  // Messages queued after the close went with the window.
  EXPECT_EQ(kinds, (std::vector<uint32_t>{kMsgKeyDown, kMsgKeyUp, kMsgClose, kMsgDestroy}));
  EXPECT_TRUE(windows.Windows().empty());
  GfxRect frame{};
  EXPECT_FALSE(windows.GetWindowFrame(window, &frame));
  // The handle of a destroyed window can still be passed in; the calls answer 0 or false and the
  // procedure is not run.
  EXPECT_EQ(windows.SendMessage(window, kMsgClose, 0, 0), 0);
  EXPECT_FALSE(windows.DestroyWindow(window));
}

TEST(HeadlessWindowSystemTest, KeepsFramesAndAnswersTheTestControls) {
  HeadlessWindowSystem windows;
  // Each row is 3 pixels long in memory and 2 of them are shown, so the 99s are padding and must
  // not turn up in the kept frame.
  const std::vector<uint32_t> pixels = {1, 2, 99, 3, 4, 99};  // 2x2 with a pitch of 3
  const PresentedFrame frame{pixels.data(), 2, 2, 3, {}};
  EXPECT_TRUE(windows.PresentFrame(nullptr, frame));
  EXPECT_EQ(windows.LastFrame(), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(windows.PresentedFrames(), 1u);

  windows.LoseDeviceAtNextPresent();
  EXPECT_FALSE(windows.PresentFrame(nullptr, frame));
  EXPECT_TRUE(windows.PresentFrame(nullptr, frame));
  // Three frames were presented since the start, but the one that lost the device is not counted.
  EXPECT_EQ(windows.PresentedFrames(), 2u);

  // A reset failure has to be asked for and is used up by the first query, so the second query
  // finds none.
  EXPECT_FALSE(windows.ConsumeResetFailure());
  windows.FailNextReset();
  EXPECT_TRUE(windows.ConsumeResetFailure());
  EXPECT_FALSE(windows.ConsumeResetFailure());

  windows.ShowMessageBox(u"text", u"caption");
  windows.Sleep(100);
  ASSERT_EQ(windows.MessageBoxes().size(), 1u);
  EXPECT_EQ(windows.MessageBoxes()[0].text, u"text");
  EXPECT_EQ(windows.MessageBoxes()[0].caption, u"caption");
  EXPECT_EQ(windows.Sleeps(), std::vector<uint32_t>{100});

  const GfxDisplayMode mode = windows.CurrentDisplayMode();
  EXPECT_EQ(mode.format, kFormatX8R8G8B8);
  EXPECT_EQ(mode.width, static_cast<uint32_t>(HeadlessWindowSystem::kDisplayWidth));
}

}  // namespace
