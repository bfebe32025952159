// Game controllers on the SDL2 backend, played with SDL's virtual joystick on its display-less driver:
// what a controller does arrives in the window's queue as the keyboard's keys would.
#include "window/sdl/sdl_game_controller.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "input/key_codes.h"
#include "tests/support/sdl_test_window.h"
#include "window/sdl/sdl_window_system.h"

namespace {

// A key message cut down to what the tests compare, with the repeat bit of lParam as a bool.
struct Key {
  uint32_t message;
  uintptr_t key;
  bool repeat;
  bool operator==(const Key&) const = default;
};
using Keys = std::vector<Key>;

// Plugs a virtual controller into the SDL test window's backend. Button and Stick change its state
// and return the key messages that come out of the window's queue.
class SdlGameControllerTest : public SdlGameWindowTest {
 protected:
  void SetUp() override {
    // The display-less driver gives no window the focus, without which SDL holds controllers back.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    SdlGameWindowTest::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so it is checked here before
    // Plug goes on.
    if (HasFatalFailure()) return;
    Plug();
  }

  void TearDown() override {
    // The pad is null when Plug never got as far as opening one.
    if (pad != nullptr) SDL_JoystickClose(pad);
    SdlGameWindowTest::TearDown();
    unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
  }

  void Plug() {
    // The virtual joystick has as many axes and buttons as SDL's controller numbering and no hats,
    // so those numbers can be used on it directly.
    padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(padIndex, 0) << SDL_GetError();
    pad = SDL_JoystickOpen(padIndex);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    // Plugging in must bring no key message by itself; this also leaves the queue empty for the
    // first press.
    ASSERT_EQ(Taken(), Keys{});
  }

  // The key messages queued so far.
  Keys Taken() {
    Keys keys;
    WindowMessage message;
    // Empties the queue. Messages other than keys are dropped, but they too must belong to the
    // fixture's window.
    while (windows->PeekMessage(&message)) {
      EXPECT_EQ(message.window, window);
      if (message.message == kMsgKeyDown || message.message == kMsgKeyUp) {
        keys.push_back({message.message, message.wParam, (message.lParam & kKeyRepeatBit) != 0});
      }
    }
    return keys;
  }

  // Returns everything queued since the last Taken, so a stray earlier message fails the
  // comparison here too.
  Keys Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
    return Taken();
  }

  Keys Stick(SDL_GameControllerAxis axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(pad, axis, value);
    return Taken();
  }

  // Detaching needs the device index, while the virtual buttons and axes are set through the
  // opened joystick.
  int padIndex = -1;
  SDL_Joystick* pad = nullptr;
};

Key Down(uint32_t key) {
  return {kMsgKeyDown, key, false};
}
Key Up(uint32_t key) {
  return {kMsgKeyUp, key, false};
}

// Each input is pressed and let go before the next, so a wrong key or a missing release shows at
// the input that caused it.
TEST_F(SdlGameControllerTest, EachButtonAndStickDirectionIsItsKey) {
  const std::vector<std::pair<SDL_GameControllerButton, uint32_t>> buttons = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, kKeyUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kKeyDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kKeyLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kKeyRight},
      {SDL_CONTROLLER_BUTTON_A, kKeyZ},
      {SDL_CONTROLLER_BUTTON_B, kKeyX},
      {SDL_CONTROLLER_BUTTON_START, kKeyEnter},
  };
  for (const auto& [button, key] : buttons) {
    EXPECT_EQ(Button(button, true), Keys{Down(key)}) << "button " << button;
    EXPECT_EQ(Button(button, false), Keys{Up(key)}) << "button " << button;
  }
  // Nothing else has a key; in particular nothing quits.
  for (const SDL_GameControllerButton button :
       {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSTICK}) {
    EXPECT_EQ(Button(button, true), Keys{}) << "button " << button;
    EXPECT_EQ(Button(button, false), Keys{}) << "button " << button;
  }

  const std::vector<std::tuple<SDL_GameControllerAxis, int16_t, uint32_t>> directions = {
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, kKeyLeft},
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, kKeyRight},
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, kKeyUp},
      {SDL_CONTROLLER_AXIS_LEFTY, 32767, kKeyDown},
  };
  for (const auto& [axis, value, key] : directions) {
    // 8000 is about a quarter of the full 32767 and must give no key yet; full deflection then
    // gives one key-down, and the return to 0 its key-up.
    EXPECT_EQ(Stick(axis, 8000), Keys{}) << "inside the dead zone, key " << key;
    EXPECT_EQ(Stick(axis, value), Keys{Down(key)}) << key;
    EXPECT_EQ(Stick(axis, 0), Keys{Up(key)}) << key;
  }
  EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767), Keys{});  // the right stick is no arrow
  EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767), Keys{});
}

TEST_F(SdlGameControllerTest, AStickHeldPastItsDeadZoneRepeats) {
  EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_LEFTY, 30000), Keys{Down(kKeyDown)});
  Keys taken;
  // At most 500 turns of 10 ms, so the test gives up after about five seconds.
  for (int i = 0; i < 500 && taken.empty(); ++i) {  // the keyboard's repeat delay is under a second
    SDL_Delay(10);
    taken = Taken();
  }
  ASSERT_FALSE(taken.empty()) << "no repeat";
  EXPECT_EQ(taken.front(), (Key{kMsgKeyDown, kKeyDown, true}));
  // Further repeats may be queued before the release, so only the last message is checked, and it
  // must be the key-up.
  Keys released = Stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
  ASSERT_FALSE(released.empty());
  EXPECT_EQ(released.back(), Up(kKeyDown));
}

TEST_F(SdlGameControllerTest, UnpluggingOrLosingTheFocusMidHoldLetsGo) {
  EXPECT_EQ(Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true), Keys{Down(kKeyUp)});
  EXPECT_EQ(Button(SDL_CONTROLLER_BUTTON_A, true), Keys{Down(kKeyZ)});
  SDL_JoystickDetachVirtual(padIndex);
  Keys released = Taken();
  // Both keys must be let go, but in no fixed order, so the releases are sorted by key code before
  // comparing.
  std::sort(released.begin(), released.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
  EXPECT_EQ(released, (Keys{Up(kKeyUp), Up(kKeyZ)}));
  SDL_JoystickClose(pad);
  // Plug sets pad only after its first assertion; null keeps TearDown from closing the old
  // joystick twice should that assertion fail.
  pad = nullptr;

  Plug();  // plugged in again: it works as before
  EXPECT_EQ(Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), Keys{Down(kKeyLeft)});
  PushSdlWindowEvent(native, SDL_WINDOWEVENT_FOCUS_LOST);
  // The key goes up although the virtual button is still down.
  EXPECT_EQ(Taken(), Keys{Up(kKeyLeft)});
  // The button stays down through this second, which outlasts the repeat delay, so a key still
  // repeating would show up in the queue.
  SDL_Delay(1000);
  EXPECT_EQ(Taken(), Keys{}) << "no repeat once let go";
}

}  // namespace
