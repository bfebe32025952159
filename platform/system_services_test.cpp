/*
 * Checks when debugger text reaches standard error, that a DebugCapture takes it instead, and that
 * messages to the player go their own way past both. CaptureStderr starts redirecting standard
 * error and GetCapturedStderr ends that and returns the text, so the two calls must stay paired.
 */
#include "platform/system_services.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Sets whether the debugger output reaches standard error for one test, whatever the environment the
// tests run in says.
class DebugToStandardError {
 public:
  // The setter hands back the earlier value, which the destructor restores so that the setting
  // does not leak into the next test.
  explicit DebugToStandardError(bool on) : previous_(SetDebugOutputToStandardError(on)) {}
  ~DebugToStandardError() { SetDebugOutputToStandardError(previous_); }

 private:
  bool previous_;
};

// Null, empty text and "0" all mean off; "yes" shows that on is not limited to "1".
TEST(DebugOutputTest, OnlyAValueThatSaysSoTurnsItOn) {
  EXPECT_FALSE(DebugOutputWanted(nullptr));
  EXPECT_FALSE(DebugOutputWanted(""));
  EXPECT_FALSE(DebugOutputWanted("0"));
  EXPECT_TRUE(DebugOutputWanted("1"));
  EXPECT_TRUE(DebugOutputWanted("yes"));
}

TEST(DebugOutputTest, QuietUnlessAskedForAndAlwaysCaptured) {
  {
    DebugToStandardError quiet(false);
    CaptureStderr();
    WriteDebugOutput(u"Flag Hit\n");
    EXPECT_EQ(GetCapturedStderr(), "");
  }
  {
    DebugToStandardError asked(true);
    CaptureStderr();
    // Text outside ASCII also checks the conversion from UTF-16 to UTF-8.
    WriteDebugOutput(u"工房\n");
    EXPECT_EQ(GetCapturedStderr(), "工房\n");

    // A capture takes the lines, also when standard error would have them.
    CaptureStderr();
    DebugCapture capture;
    WriteDebugOutput(u"Move Days\n");
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(capture.Text(), u"Move Days\n");
  }
}

TEST(TellPlayerTest, SaysEachLineOnceEvenWhenTheDebugOutputIsQuiet) {
  DebugToStandardError quiet(false);
  DebugCapture capture;
  CaptureStderr();
  EXPECT_TRUE(TellPlayer("no font found (test line 1)"));
  // A repeat returns false and adds nothing to standard error, so the expected output below holds
  // this line once.
  EXPECT_FALSE(TellPlayer("no font found (test line 1)"));
  EXPECT_TRUE(TellPlayer("no display (test line 2)"));
  EXPECT_EQ(GetCapturedStderr(),
            "komorebiya: no font found (test line 1)\nkomorebiya: no display (test line 2)\n");
  EXPECT_EQ(capture.Text(), u"") << "not debugger output";
}

TEST(TellPlayerTest, NamesAFileThatCannotBeReadAndWhy) {
  TempFolder folder;
  std::ofstream(folder.NativePath("table.txt")) << "rows";
  // A folder with a picture's name exists, so a check for existence alone would wrongly accept it.
  std::filesystem::create_directory(folder.NativePath("folder.png"));
  const std::string root = folder.Root().string();
  CaptureStderr();
  EXPECT_TRUE(TellPlayerIfUnreadable(folder.Path("table.txt")));
  EXPECT_FALSE(TellPlayerIfUnreadable(folder.Path("missing.png")));
  EXPECT_FALSE(TellPlayerIfUnreadable(folder.Path("folder.png")));
  // Asking again still returns false although the message is not printed twice: the result tells
  // whether the file is readable, not whether a line was written.
  EXPECT_FALSE(TellPlayerIfUnreadable(folder.Path("missing.png")));
  EXPECT_EQ(GetCapturedStderr(), "komorebiya: cannot read " + root +
                                     "/missing.png: No such file or directory\n" +
                                     "komorebiya: cannot read " + root + "/folder.png: not a file\n");
}

}  // namespace
