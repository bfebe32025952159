#include "os/system_services.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Sets whether the debugger output reaches standard error for one test, whatever the environment the
// tests run in says.
class DebugToStandardError {
 public:
  explicit DebugToStandardError(bool on) : previous_(SetDebugOutputToStandardError(on)) {}
  ~DebugToStandardError() { SetDebugOutputToStandardError(previous_); }

 private:
  bool previous_;
};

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

// Message boxes as lines of the debugger output, so that one text shows the order of both.
class BoxesAsLines : public SystemServices {
 public:
  BoxesAsLines() : previous_(SetSystemServices(this)) {}
  ~BoxesAsLines() override { SetSystemServices(previous_); }
  void ShowMessageBox(std::u16string_view text, std::u16string_view caption) override {
    WriteDebugOutput(u"[" + std::u16string(caption) + u": " + std::u16string(text) + u"]");
  }
  void Sleep(uint32_t) override {}

 private:
  SystemServices* previous_;
};

TEST(ServiceRecordTest, KeepsEachThreadsOutputApartUntilReplayedInOrder) {
  BoxesAsLines boxes;
  DebugCapture capture;
  ServiceRecord first, second;
  std::thread other([&] {
    RecordedServices recorded(second);
    WriteDebugOutput(u"c");
    ShowMessageBox(u"FAIL", u"");
  });
  {
    RecordedServices recorded(first);
    WriteDebugOutput(u"a");
    ShowMessageBox(u"Failed", u"MB");
    {
      ServiceRecord inner;
      RecordedServices nested(inner);
      WriteDebugOutput(u"dropped");
    }
    WriteDebugOutput(u"b");
  }
  other.join();
  WriteDebugOutput(u"<");
  second.Replay();
  first.Replay();
  first.Replay();  // replaying empties the record
  EXPECT_EQ(capture.Text(), u"<c[: FAIL]a[MB: Failed]b");
}

TEST(TellPlayerTest, SaysEachLineOnceEvenWhenTheDebugOutputIsQuiet) {
  DebugToStandardError quiet(false);
  DebugCapture capture;
  CaptureStderr();
  EXPECT_TRUE(TellPlayer("no font found (test line 1)"));
  EXPECT_FALSE(TellPlayer("no font found (test line 1)"));
  EXPECT_TRUE(TellPlayer("no display (test line 2)"));
  EXPECT_EQ(GetCapturedStderr(),
            "komorebiya: no font found (test line 1)\nkomorebiya: no display (test line 2)\n");
  EXPECT_EQ(capture.Text(), u"") << "not debugger output";
}

// A player who sees no terminal gets the box, once, with the line.
TEST(TellPlayerTest, InAMessageBoxShowsTheBoxOnceWithTheLine) {
  BoxesAsLines boxes;
  DebugCapture capture;
  CaptureStderr();
  EXPECT_TRUE(TellPlayerInAMessageBox("no font found (test line 3)", u"Install it."));
  EXPECT_FALSE(TellPlayerInAMessageBox("no font found (test line 3)", u"Install it."));
  EXPECT_EQ(GetCapturedStderr(), "komorebiya: no font found (test line 3)\n");
  EXPECT_EQ(capture.Text(), u"[こもれびや: Install it.]");
}

}  // namespace
