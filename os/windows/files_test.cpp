// The Windows file calls behind the game's writers: whole-or-nothing replacement, the in-place file,
// what a save cut short leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/in_place_file.h"
#include "os/pending_file.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowsFilesTest, APendingFileReplacesTheOldOneWholeOrLeavesIt) {
  TempFolder temp;
  const std::u16string path = temp.Path("save.txt");
  std::ofstream(temp.NativePath("save.txt"), std::ios::binary) << "old save";
  {
    // The scope ends without a Commit, so the half-written text must never reach save.txt.
    PendingFile abandoned;
    ASSERT_TRUE(abandoned.Open(path));
    ASSERT_TRUE(abandoned.Write("half a sa"));
  }
  EXPECT_EQ(FileContents<std::string>(temp.NativePath("save.txt")), "old save");
  PendingFile file;
  ASSERT_TRUE(file.Open(path));
  ASSERT_TRUE(file.Write("new save"));
  ASSERT_TRUE(file.Commit());
  // Read while file is still alive: Commit alone must have put the new text in place.
  EXPECT_EQ(FileContents<std::string>(temp.NativePath("save.txt")), "new save");
  // The one entry is save.txt itself, so the abandoned write and the committed one must both have
  // cleared their temporary files.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.Root()), {}), 1) << "a temporary file stayed";
}

TEST(WindowsFilesTest, TheInPlaceFileCutsAnOlderLongerFileAndRefusesAFolder) {
  TempFolder temp;
  // Longer than the new text on purpose: without the cut the file would read "shorth longer old
  // marker".
  std::ofstream(temp.NativePath("marker.txt"), std::ios::binary) << "a much longer old marker";
  InPlaceFile marker;
  ASSERT_TRUE(marker.Open(temp.Path("marker.txt")));
  ASSERT_TRUE(marker.Write("short"));
  ASSERT_TRUE(marker.Finish());
  EXPECT_EQ(FileContents<std::string>(temp.NativePath("marker.txt")), "short");
  // A folder under a file's name must be refused and left standing.
  fs::create_directory(temp.NativePath("folder.bmp"));
  InPlaceFile folder;
  EXPECT_FALSE(folder.Open(temp.Path("folder.bmp")));
  EXPECT_TRUE(fs::is_directory(temp.NativePath("folder.bmp")));
}

TEST(WindowsFilesTest, LeftoversOfASaveCutShortGoAndNothingElse) {
  TempFolder temp;
  // Only the first name ends in exactly six letters or digits after the mark; the second goes on
  // with ".txt" and the third has five.
  for (const char* name : {"save.txt.tmp-aB3xZ9", "save.txt.tmp-aB3xZ9.txt", "save.txt.tmp-short"}) {
    // The unnamed stream closes at the end of the statement, so no open handle hinders the
    // removal.
    std::ofstream(temp.NativePath(name)) << "x";
  }
  // "folder" has six letters and fits the pattern, so only its being a directory can spare it.
  fs::create_directory(temp.NativePath("save.txt.tmp-folder"));
  RemoveLeftovers(temp.Path("save.txt"));
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(temp.Root()))
    left.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"save.txt.tmp-aB3xZ9.txt", "save.txt.tmp-folder",
                                            "save.txt.tmp-short"}));
}

}  // namespace
