/*
 * Feeds controller states through HoldXInputPad and compares the key events that each call
 * appends, then checks repeating and releasing a held direction. The PadKeyState lives across the
 * calls of a test, so their order matters.
 */
#include "window/win32/xinput_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/key_codes.h"

namespace {

// A controller's states one after another, each with the key changes it must make.
TEST(XInputKeysTest, DpadStickAndButtonsAreTheGamesKeys) {
  struct Step {
    const char* what;
    XInputPadState state;
    std::vector<PadKeyEvent> keys;
  };
  // Each step starts from the keys the one before left held. From A to B and from B to Start the
  // release comes first, because the old button stands earlier in the button table.
  const Step steps[] = {
      {"at rest", {}, {}},
      {"d-pad up", {kXInputDpadUp, 0, 0}, {{kKeyUp, true, false}}},
      {"still up", {kXInputDpadUp, 0, 0}, {}},
      {"let go", {}, {{kKeyUp, false, false}}},
      {"A", {kXInputA, 0, 0}, {{kKeyZ, true, false}}},
      {"B instead", {kXInputB, 0, 0}, {{kKeyZ, false, false}, {kKeyX, true, false}}},
      {"Start instead", {kXInputStart, 0, 0}, {{kKeyX, false, false}, {kKeyEnter, true, false}}},
      {"stick pushed up (y grows upwards)",
       {0, 0, 30000},
       {{kKeyEnter, false, false}, {kKeyUp, true, false}}},
      {"stick pushed left", {0, -30000, 0}, {{kKeyUp, false, false}, {kKeyLeft, true, false}}},
      {"stick at rest", {}, {{kKeyLeft, false, false}}},
      {"stick all the way down", {0, 0, -32768}, {{kKeyDown, true, false}}},
  };
  PadKeyState keys;
  uint64_t now = 1000;
  for (const Step& step : steps) {
    // HoldXInputPad appends, so each step needs a fresh list to show only its own changes.
    std::vector<PadKeyEvent> events;
    HoldXInputPad(keys, 0, step.state, now, &events);
    EXPECT_EQ(events, step.keys) << step.what;
    now += 10;
  }
}

TEST(XInputKeysTest, AHeldDirectionRepeatsAndAnUnpluggedPadLetsGo) {
  PadKeyState keys;
  std::vector<PadKeyEvent> events;
  HoldXInputPad(keys, 1, {kXInputDpadRight, 0, 0}, 0, &events);
  // The key went down at time 0, so at delayMs exactly its first repeat is due.
  RepeatPadKeys(keys, keys.timing.delayMs, &events);
  EXPECT_EQ(events, (std::vector<PadKeyEvent>{{kKeyRight, true, false}, {kKeyRight, true, true}}));
  events.clear();
  ReleasePad(keys, 1, &events);
  EXPECT_EQ(events, (std::vector<PadKeyEvent>{{kKeyRight, false, false}}));
}

}  // namespace
