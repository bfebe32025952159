/*
 * Checks the replay tool's two text parsers, the one for key scripts and the one for command-line
 * options. For each, one test reads accepted input and compares the parsed fields, and another
 * runs a table of refused inputs. A refusal must both return no value and put the expected
 * fragment in error, so the wording around that fragment is free to change.
 */
#include "tools/replay/key_script.h"

#include <gtest/gtest.h>

#include "input/key_codes.h"
#include "tools/replay/replay_options.h"
#include "window/window_system.h"

namespace {

TEST(KeyScriptTest, ReadsEveryKeyNameCountsAndLose) {
  std::string error;
  const auto steps =
      ParseKeyScript("  Z X Up Down*3 Left Right Space Enter Escape F1 lose\tdown*12 ", &error);
  ASSERT_TRUE(steps) << error;
  // One entry per word, in script order. The 0 at index 10 belongs to lose, and index 11 is the
  // lower-case "down" that follows a tab.
  const std::vector<uint32_t> keys = {kKeyZ,     kKeyX,     kKeyUp,     kKeyDown, kKeyLeft, kKeyRight,
                                      kKeySpace, kKeyEnter, kKeyEscape, kKeyF1,   0,        kKeyDown};
  ASSERT_EQ(steps->size(), keys.size());
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ((*steps)[i].virtualKey, keys[i]) << i;
  EXPECT_EQ((*steps)[3].presses, 3);
  EXPECT_EQ((*steps)[11].presses, 12);
  EXPECT_TRUE((*steps)[10].loseDevice);
  EXPECT_FALSE((*steps)[0].loseDevice);
  // A script without words is valid and gives zero steps, not nullopt.
  EXPECT_TRUE(ParseKeyScript("", &error)->empty());
}

TEST(KeyScriptTest, RefusesUnknownNamesAndBadCountsByName) {
  // A bad count is reported with the whole word, an unknown key with only the part before the '*'.
  // So "*3", whose count is fine, is refused for the empty name ''. 100001 is one above
  // kMaxPresses.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Z Jump", "'Jump'"}, {"Down*", "'Down*'"}, {"Down*0", "'Down*0'"},       {"Down*-2", "'Down*-2'"},
      {"Up*2x", "'Up*2x'"}, {"*3", "''"},         {"Up*100001", "'Up*100001'"},
  };
  for (const auto& [script, named] : cases) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(script, &error)) << script;
    EXPECT_NE(error.find(named), std::string::npos) << script << ": " << error;
  }
}

TEST(ReplayOptionsTest, ReadsEachOptionInBothForms) {
  std::string error;
  const auto options = ParseReplayOptions(
      {"--dir", "d", "--keys=Z Down", "--shot", "s.png", "--debug=dbg.txt", "--state", "st.json"}, &error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->dir, "d");
  EXPECT_EQ(options->keys, "Z Down");
  EXPECT_EQ(options->shotPath, "s.png");
  EXPECT_EQ(options->debugPath, "dbg.txt");
  EXPECT_EQ(options->statePath, "st.json");
  // An empty value passed as its own argument is accepted for --keys, whereas "--shot=" with
  // nothing after the sign is refused in the next test.
  EXPECT_TRUE(ParseReplayOptions({"--keys", ""}, &error)) << error;
  EXPECT_TRUE(ParseReplayOptions({"--help"}, &error)->help);
}

TEST(ReplayOptionsTest, RefusesWhatItCannotReadByName) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--shot"}, "'--shot' needs a value"},
      {{"--shot="}, "'--shot' needs a value"},
      {{"--keys", "Z", "--keys", "X"}, "'--keys' given twice"},
      {{"stray"}, "unexpected argument 'stray'"},
  };
  for (const auto& [args, message] : cases) {
    std::string error;
    EXPECT_FALSE(ParseReplayOptions(args, &error)) << message;
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
