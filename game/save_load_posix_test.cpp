// Links and pipes in the save folder: what a POSIX system lets anyone plant there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "game/save_load.h"
#include "tests/support/save_load_fixture.h"

namespace {

using namespace save_load_testing;

// Links planted where the temporary files went before and at the marker are neither followed nor
// written through; a pipe at the marker does not hold the game up.
TEST_F(SaveLoadTest, SavingFollowsNoLinkAndTheMarkerNoLinkOrPipe) {
  const TempFolder outside;
  const fs::path victim = outside.NativePath("victim.txt");
  WriteBytes(victim, "keep me");
  const fs::path nowhere = outside.NativePath("created-through-a-link.txt");
  for (const char* name : {"Data/save100.txt.tmp", "Data/komorebiya_save.txt.tmp"}) {
    fs::create_symlink(victim, name);
  }
  fs::create_symlink(nowhere, "Data/save00.txt");
  FillFixtureRows();
  SaveLoadEnter();
  SaveThroughTheScene();
  EXPECT_EQ(game_->saveLoad.message, u"セーブしました。");
  EXPECT_EQ(ReadBytes(victim), "keep me");
  EXPECT_FALSE(fs::exists(nowhere)) << "the marker was created through a dangling link";
  EXPECT_TRUE(fs::is_symlink("Data/save00.txt"));
  EXPECT_EQ(ReadBytes("Data/save100.txt").substr(0, 2), "\xFF\xFE");

  fs::remove("Data/save00.txt");
  fs::create_symlink(victim, "Data/save00.txt");
  SaveLoadEnter();
  EXPECT_EQ(ReadBytes(victim), "keep me");

  fs::remove("Data/save00.txt");
  ASSERT_EQ(mkfifo("Data/save00.txt", 0600), 0);
  SaveLoadEnter();  // returns: nothing reads the pipe
  EXPECT_TRUE(fs::is_fifo("Data/save00.txt"));
}

// What a save cut short left behind is cleared by the next save; nothing else at a like name is.
TEST_F(SaveLoadTest, TheNextSaveClearsWhatASaveCutShortLeftBehind) {
  const TempFolder outside;
  const fs::path victim = outside.NativePath("victim.txt");
  WriteBytes(victim, "keep me");
  WriteBytes("Data/save100.txt.tmp-aB3xZ9", "half a save");
  WriteBytes("Data/komorebiya_save.txt.tmp-000000", "half a save");
  WriteBytes("Data/save100.txt.tmp-aB3xZ9.txt", "not ours");
  fs::create_symlink(victim, "Data/save100.txt.tmp-linkme");
  SaveThroughTheScene();
  ASSERT_EQ(game_->saveLoad.message, u"セーブしました。");
  EXPECT_EQ(SaveFolderFiles(),
            (std::vector<std::string>{"komorebiya_save.txt", "save100.txt", "save100.txt.tmp-aB3xZ9.txt",
                                      "save100.txt.tmp-linkme"}));
  EXPECT_EQ(ReadBytes(victim), "keep me");
}

}  // namespace
