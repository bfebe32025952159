/*
 * Tests RunReplay end to end on a headless window system, the state dump of a replayed game, and
 * the PNG writer by reading its file back with libpng. The replay tests copy what they need inside
 * the inspect callback, because the shell belongs to RunReplay and is gone when it returns.
 */
#include "tools/replay/replay_run.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>

#include "app/app_shell.h"
#include "os/system_services.h"
#include "tools/replay/png_writer.h"
#include "tools/replay/state_dump.h"
#include "window/headless_window_system.h"

namespace {

// A script that does not parse is reported as a failed expectation and replaced by an empty list,
// so the test goes on without reading an empty optional.
std::vector<ScriptStep> Script(const std::string& text) {
  std::string error;
  auto steps = ParseKeyScript(text, &error);
  EXPECT_TRUE(steps) << error;
  return steps.value_or(std::vector<ScriptStep>{});
}

// Matches do not overlap, as each search resumes behind the last match: "aa" is counted once in
// "aaa". part must not be empty, or the search would find the same place for ever.
size_t Count(const std::u16string& text, std::u16string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

TEST(ReplayRunTest, OnePassPerPressAndALostDeviceDrawsAgain) {
  DebugCapture debug;
  HeadlessWindowSystem windows;
  int32_t cursor = -1;
  const ReplayOutcome outcome = RunReplay(windows, Script("Down*2 lose Up"), [&](const AppShell& shell) {
    cursor = shell.game.townCursor;
    EXPECT_EQ(shell.deviceLost, 0);
  });
  EXPECT_TRUE(outcome.startedUp);
  EXPECT_FALSE(outcome.quit);
  EXPECT_FALSE(outcome.stillRecovering);
  // A repeated key counts once for each press: 2 Downs, 1 loss and 1 Up.
  EXPECT_EQ(outcome.stepsDone, 4);
  // Two rows down and one up, from row 0.
  EXPECT_EQ(cursor, 1);
  // Start-up, two Downs, the loss with its three recovery passes, Up.
  EXPECT_EQ(outcome.passes, 1 + 2 + 1 + 3 + 1);
  // Eight passes give five frames, because the four passes of the loss and its recovery add only
  // one.
  EXPECT_EQ(windows.PresentedFrames(), 1u + 2u + 1u + 1u);
  EXPECT_EQ(Count(debug.Text(), u"Lost And Found\n"), 1u);
}

TEST(ReplayRunTest, StopsWhenTheGameQuits) {
  DebugCapture debug;
  HeadlessWindowSystem windows;
  int32_t cursor = -1;
  const ReplayOutcome outcome = RunReplay(windows, Script("Down Escape Down*5"),
                                          [&](const AppShell& shell) { cursor = shell.game.townCursor; });
  EXPECT_TRUE(outcome.quit);
  // The Escape that ends the game is counted, but none of the five Downs after it is sent, so the
  // cursor stays where the first Down put it.
  EXPECT_EQ(outcome.stepsDone, 2);
  EXPECT_EQ(cursor, 1);
}

TEST(ReplayRunTest, StateDumpNamesEveryField) {
  DebugCapture debug;
  HeadlessWindowSystem windows;
  nlohmann::ordered_json state;
  RunReplay(windows, Script("Left Down"), [&](const AppShell& shell) { state = DumpGameState(shell.game); });
  for (const char* key : {"scene", "townCursor", "player", "items", "workshop", "tradingPost", "tavern",
                          "guild", "gatheringHall", "saveLoad", "randomState"}) {
    EXPECT_TRUE(state.contains(key)) << key;
  }
  EXPECT_EQ(state["scene"], 0);
  EXPECT_EQ(state["townCursor"], 1);
  EXPECT_EQ(state["player"]["day"], 16);
  EXPECT_EQ(state["player"]["money"], 20000);
  EXPECT_EQ(state["player"].size(), 16u);
  EXPECT_EQ(state["player"]["gamblePrizes"].size(), 16u);
  EXPECT_EQ(state["player"]["hallStock"].size(), 13u);
  ASSERT_EQ(state["items"].size(), 100u);
  for (const char* key :
       {"id", "name", "owned", "marketStock", "standardStock", "basePrice", "description"}) {
    EXPECT_TRUE(state["items"][0].contains(key)) << key;
  }
  EXPECT_EQ(state["workshop"]["makeableCount"].size(), 13u);
  EXPECT_EQ(state["workshop"]["countEntry"]["lines"].size(), 3u);
  for (const char* key : {"currentPage", "listCursor", "menuCursor", "listTop", "purchaseCost"}) {
    EXPECT_TRUE(state["workshop"].contains(key)) << key;
  }
  EXPECT_TRUE(state["guild"].contains("currentPage"));
  EXPECT_TRUE(state["tavern"].contains("menuCursor"));
  EXPECT_TRUE(state["tradingPost"]["phase"].is_string());
}

TEST(PngWriterTest, WritesTheRgbOfEachPixel) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "komorebiya_png_writer_test.png").string();
  // Each pixel is 0xAARRGGBB, three to a row. Alpha varies while only colour is compared below, so
  // a writer that multiplied colour by alpha would fail: 0x00102030 must still read back as 10 20
  // 30.
  const std::vector<uint32_t> pixels = {0xFF8080FF, 0x00102030, 0xFFFFFFFF,
                                        0xFF000000, 0x80FF0000, 0xFF00FF00};
  std::string error;
  ASSERT_TRUE(WritePng(path, pixels, 3, 2, &error)) << error;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from it: 3 bytes a pixel,
  // here 18.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  for (size_t i = 0; i < pixels.size(); ++i) {
    EXPECT_EQ(rgb[i * 3 + 0], (pixels[i] >> 16) & 0xFF) << i;
    EXPECT_EQ(rgb[i * 3 + 1], (pixels[i] >> 8) & 0xFF) << i;
    EXPECT_EQ(rgb[i * 3 + 2], pixels[i] & 0xFF) << i;
  }
  std::filesystem::remove(path);

  // A missing folder must make the write fail with the path in the error, and an image of 0 by 0
  // must be refused.
  EXPECT_FALSE(WritePng("/nonexistent-folder/x.png", pixels, 3, 2, &error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
  EXPECT_FALSE(WritePng(path, {}, 0, 0, &error));
}

}  // namespace
