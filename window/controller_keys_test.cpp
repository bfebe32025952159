#include "window/controller_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "input/key_codes.h"

void PrintTo(const PadKeyEvent& event, std::ostream* out) {
  *out << event.key << (event.down ? (event.repeat ? " again" : " down") : " up");
}

namespace {

TEST(StickKeyTest, TheAxisPushedFurtherPastTheLineNamesTheArrow) {
  struct Case {
    int32_t x, y;
    uint32_t held, expected;
  };
  const std::vector<Case> cases = {
      {0, 0, 0, 0},
      {kStickPushed - 1, 0, 0, 0},  // inside the dead zone
      {kStickPushed, 0, 0, kKeyRight},
      {-32768, 0, 0, kKeyLeft},
      {0, -20000, 0, kKeyUp},
      {0, 32767, 0, kKeyDown},
      {20000, 25000, 0, kKeyDown},  // a diagonal counts along its larger axis
      {-25000, 20000, 0, kKeyLeft},
      {kStickLetGo, 0, kKeyRight, kKeyRight},  // held until back inside the let-go line
      {kStickLetGo - 1, 0, kKeyRight, 0},
      {-12000, 30000, kKeyLeft, kKeyLeft},  // a held direction keeps its key while pushed
      {-9000, 30000, kKeyLeft, kKeyDown},   // and gives way once let go along its axis
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StickKey(c.x, c.y, c.held), c.expected) << c.x << "," << c.y << " held " << c.held;
  }
}

std::vector<PadKeyEvent> Hold(PadKeyState& state, int32_t pad, uint32_t input, uint32_t key, uint64_t now) {
  std::vector<PadKeyEvent> events;
  HoldPadKey(state, pad, input, key, now, &events);
  return events;
}

std::vector<PadKeyEvent> Repeats(PadKeyState& state, uint64_t now) {
  std::vector<PadKeyEvent> events;
  RepeatPadKeys(state, now, &events);
  return events;
}

constexpr PadKeyEvent Down(uint32_t key) {
  return {key, true, false};
}
constexpr PadKeyEvent Up(uint32_t key) {
  return {key, false, false};
}
constexpr PadKeyEvent Again(uint32_t key) {
  return {key, true, true};
}
using Events = std::vector<PadKeyEvent>;

TEST(PadKeysTest, AKeyHeldByTwoInputsGoesDownOnceAndUpWithTheLast) {
  PadKeyState state;
  EXPECT_EQ(Hold(state, 0, 1, kKeyLeft, 0), Events{Down(kKeyLeft)});
  EXPECT_EQ(Hold(state, 0, 2, kKeyLeft, 0), Events{});  // the stick too
  EXPECT_EQ(Hold(state, 1, 1, kKeyLeft, 0), Events{});  // and a second controller
  EXPECT_EQ(Hold(state, 0, 1, 0, 0), Events{});
  EXPECT_EQ(Hold(state, 1, 1, 0, 0), Events{});
  EXPECT_EQ(Hold(state, 0, 2, kKeyUp, 0), (Events{Up(kKeyLeft), Down(kKeyUp)}));  // the stick turns
  EXPECT_EQ(Hold(state, 0, 2, kKeyUp, 0), Events{});
  EXPECT_EQ(Hold(state, 0, 2, 0, 0), Events{Up(kKeyUp)});
  EXPECT_TRUE(state.held.empty());
}

TEST(PadKeysTest, TheLastDirectionRepeatsAsAHeldKeyDoes) {
  PadKeyState state;
  state.timing = {500, 40};
  Hold(state, 0, 1, kKeyDown, 1000);
  EXPECT_EQ(Repeats(state, 1499), Events{});
  EXPECT_EQ(Repeats(state, 1500), Events{Again(kKeyDown)});
  EXPECT_EQ(Repeats(state, 1539), Events{});
  EXPECT_EQ(Repeats(state, 1540), Events{Again(kKeyDown)});
  EXPECT_EQ(Repeats(state, 5000), Events{Again(kKeyDown)});  // a late pass repeats once
  EXPECT_EQ(Repeats(state, 5001), Events{});
  EXPECT_EQ(Repeats(state, 5040), Events{Again(kKeyDown)});

  Hold(state, 0, 2, kKeyZ, 5040);  // a button neither repeats nor stops the direction
  EXPECT_EQ(Repeats(state, 5080), Events{Again(kKeyDown)});
  Hold(state, 0, 3, kKeyRight, 5080);  // a second direction takes over
  EXPECT_EQ(Repeats(state, 5120), Events{});
  EXPECT_EQ(Repeats(state, 5580), Events{Again(kKeyRight)});
  Hold(state, 0, 3, 0, 5600);  // and when it is let go, nothing repeats, as on a keyboard
  EXPECT_EQ(Repeats(state, 9000), Events{});
}

TEST(PadKeysTest, UnpluggingLetsGoOfWhatThatControllerHeld) {
  PadKeyState state;
  Hold(state, 0, 1, kKeyUp, 0);
  Hold(state, 0, 2, kKeyZ, 0);
  Hold(state, 1, 1, kKeyUp, 0);
  Hold(state, 1, 2, kKeyX, 0);
  Events events;
  ReleasePad(state, 1, &events);
  EXPECT_EQ(events, Events{Up(kKeyX)});  // the other controller still holds Up
  EXPECT_EQ(Repeats(state, 600), Events{Again(kKeyUp)});
  events.clear();
  ReleasePad(state, kAllPads, &events);
  EXPECT_EQ(events, (Events{Up(kKeyZ), Up(kKeyUp)}));
  EXPECT_EQ(Repeats(state, 5000), Events{});
}

}  // namespace
