/*
 * Checks the window's place in three steps: its text form, the size and position worked out for a
 * display, and the file on disk. The first two run on values alone, with an 800x600 frame for the
 * sizes. The last uses a temporary folder and captures the debugger output, because a refused file
 * must leave a line there while a missing one must not.
 */
#include "app/window_place.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "os/system_services.h"
#include "os/utf.h"
#include "tests/support/temp_folder.h"

namespace {

// Compares left and top only when there is a position, since FitToDisplay leaves the old numbers
// in place when it drops one.
bool Same(const WindowPlace& a, const WindowPlace& b) {
  return a.clientWidth == b.clientWidth && a.clientHeight == b.clientHeight &&
         a.hasPosition == b.hasPosition && (!a.hasPosition || (a.left == b.left && a.top == b.top)) &&
         a.fullScreen == b.fullScreen;
}

TEST(WindowPlaceTest, WhatIsWrittenReadsBackAndNothingElseDoes) {
  // One place has a position with a negative left, the other none, so the text is tried both with
  // and without its position line.
  for (const WindowPlace& place :
       {WindowPlace{1600, 1200, true, -8, 40, false}, WindowPlace{1000, 700, false, 0, 0, true}}) {
    const std::optional<WindowPlace> back = ParseWindowPlace(FormatWindowPlace(place));
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(Same(*back, place));
  }
  const std::string good = FormatWindowPlace({1600, 1200, true, 10, 20, false});
  // Each text is refused as a whole, even where the lines before the fault are good. 99999 is
  // above the largest side of 16384, "600x" has a letter left over, and the second size line would
  // be valid if it were the first.
  const std::vector<std::string> bad = {
      "",
      good.substr(0, good.size() - 1),  // cut short
      "# another file\nsize 800 600\nfull-screen 0\n",
      "# komorebiya window place\nsize 800 600\n",   // no full-screen line
      "# komorebiya window place\nfull-screen 0\n",  // no size
      "# komorebiya window place\nsize 0 600\nfull-screen 0\n",
      "# komorebiya window place\nsize 800 99999\nfull-screen 0\n",
      "# komorebiya window place\nsize 800 600x\nfull-screen 0\n",
      "# komorebiya window place\nsize 800 600\nfull-screen 2\n",
      "# komorebiya window place\nsize 800 600\nsize 900 600\nfull-screen 0\n",
      "# komorebiya window place\nsize 800 600\nposition 1\nfull-screen 0\n",
      "# komorebiya window place\nsize 800 600\ncolour red\nfull-screen 0\n",
  };
  for (const std::string& text : bad) EXPECT_FALSE(ParseWindowPlace(text).has_value()) << text;
}

// A first run opens at the largest whole multiple that fits two thirds of the display each way.
TEST(WindowPlaceTest, AFirstRunOnALargeDisplayOpensAtAWholeMultiple) {
  struct Case {
    int32_t displayWidth, displayHeight, clientWidth, clientHeight;
  };
  // The smaller of the two directions decides: 5120x2880 leaves 3413x1920, which is 4 frames
  // across but 3 down, so 2400x1800. 2560x1440 has room for 2 across but only 1 down. 1024x600 has
  // no room for even one within two thirds and still gets the frame's own size.
  const Case cases[] = {
      {3840, 2160, 1600, 1200}, {5120, 2880, 2400, 1800}, {1920, 1080, 800, 600},
      {2560, 1440, 800, 600},   {3440, 1440, 800, 600},   {1024, 600, 800, 600},
  };
  for (const Case& c : cases) {
    const WindowPlace place = FirstWindowPlace(800, 600, c.displayWidth, c.displayHeight);
    EXPECT_EQ(place.clientWidth, c.clientWidth) << c.displayWidth << "x" << c.displayHeight;
    EXPECT_EQ(place.clientHeight, c.clientHeight) << c.displayWidth << "x" << c.displayHeight;
    EXPECT_FALSE(place.hasPosition || place.fullScreen);
  }
}

// A place kept on another display: its size held to this one, its position kept only when the window
// could still be taken hold of.
TEST(WindowPlaceTest, AKeptPlaceIsFittedToTheDisplay) {
  struct Case {
    WindowPlace kept;
    WindowPlace fitted;
  };
  // The limits on this display are 400x300 to 1920x1080 for the size, 1820 for left and 1040 for
  // top. With a width of 800, a left of -750 shows only 50 pixels and loses the position, while
  // -600 shows 200 and keeps it.
  const Case cases[] = {
      {{1000, 700, true, 100, 80, true}, {1000, 700, true, 100, 80, true}},
      {{3000, 2000, true, 0, 0, false}, {1920, 1080, true, 0, 0, false}},
      {{100, 50, false, 0, 0, false}, {400, 300, false, 0, 0, false}},
      {{800, 600, true, 1900, 100, false}, {800, 600, false, 0, 0, false}},  // off the right edge
      {{800, 600, true, -750, 100, false}, {800, 600, false, 0, 0, false}},  // off the left edge
      {{800, 600, true, -600, 100, false}, {800, 600, true, -600, 100, false}},
      {{800, 600, true, 100, -5, false}, {800, 600, false, 0, 0, false}},    // its title above the top
      {{800, 600, true, 100, 1050, false}, {800, 600, false, 0, 0, false}},  // below the bottom
  };
  for (const Case& c : cases) {
    const WindowPlace fitted = FitToDisplay(c.kept, 800, 600, 1920, 1080);
    EXPECT_TRUE(Same(fitted, c.fitted)) << FormatWindowPlace(c.kept) << "became\n"
                                        << FormatWindowPlace(fitted);
  }
}

TEST(WindowPlaceTest, TheFileIsWrittenWholeAndAnUnreadableOneIsPassedOverWithOneLine) {
  TempFolder folder;
  const std::filesystem::path file = folder.NativePath("config/komorebiya/window.txt");
  DebugCapture debug;
  // Nothing has been made yet, not even the folders above the file.
  EXPECT_FALSE(ReadWindowPlace(file).has_value());
  EXPECT_EQ(debug.Text(), u"") << "a first run is no fault";

  const WindowPlace place{1000, 700, true, 30, 20, true};
  ASSERT_TRUE(WriteWindowPlace(file, place));  // its folders are made
  const std::optional<WindowPlace> back = ReadWindowPlace(file);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(Same(*back, place));
  size_t files = 0;
  // Counts what lies beside the file after the write; a leftover from writing would make it 2.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(file.parent_path())) ++files;
  EXPECT_EQ(files, 1u) << "no temporary file left";

  // Valid as a size line, but the text lacks the first line that marks the file, so it is refused.
  std::ofstream(file, std::ios::trunc) << "size 1000 700\n";
  EXPECT_FALSE(ReadWindowPlace(file).has_value());
  std::filesystem::remove(file);
  // A folder under the file's name can be neither read as a place nor replaced by one; the old
  // file has to go first to free the name.
  std::filesystem::create_directory(file);
  EXPECT_FALSE(ReadWindowPlace(file).has_value());
  EXPECT_FALSE(WriteWindowPlace(file, place));
  const std::u16string& lines = debug.Text();
  // One line for the text that was refused and one for the folder. The missing file, the good read
  // and the failed write add none, so a total of 2 covers them all.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), u'\n'), 2) << Utf16ToUtf8(lines);
}

}  // namespace
