/*
 * Checks which reply the arguments get, calling ReplyToCommandLine directly so that nothing is
 * printed.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CommandLineTest, NoArgumentsPlayTheGame) {
  EXPECT_FALSE(ReplyToCommandLine({}).has_value());
}

TEST(CommandLineTest, EachArgumentGetsOneLineAndAStatus) {
  struct Case {
    std::vector<std::string_view> arguments;
    int status;
    bool toError;
    std::string lineStart;
  };
  // The version rows stop after "1." so that a later minor version still passes. The row with two
  // arguments shows that the first one decides, and the last row that an empty argument is still
  // an argument, and refused.
  const Case cases[] = {
      {{"--help"}, 0, false, "Usage: komorebiya "},
      {{"-h"}, 0, false, "Usage: komorebiya "},
      {{"--version"}, 0, false, "komorebiya 1."},
      {{"--version", "--help"}, 0, false, "komorebiya 1."},
      {{"--fullscreen"}, 1, true, "komorebiya: unknown argument '--fullscreen'"},
      {{""}, 1, true, "komorebiya: unknown argument ''"},
  };
  for (const Case& c : cases) {
    const std::optional<CommandLineReply> reply = ReplyToCommandLine(c.arguments);
    ASSERT_TRUE(reply.has_value()) << c.lineStart;
    EXPECT_EQ(reply->status, c.status) << c.lineStart;
    EXPECT_EQ(reply->toError, c.toError) << c.lineStart;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(reply->line.rfind(c.lineStart, 0), 0u) << reply->line;
    // One line: its only line end is the last character.
    EXPECT_EQ(reply->line.find('\n'), reply->line.size() - 1) << reply->line;
  }
}

}  // namespace
