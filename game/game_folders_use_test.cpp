// The game reads and writes its files in the folders it is given, not in the working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "game/game.h"
#include "input/key_codes.h"
#include "player/scene_id.h"
#include "tests/support/scene_game.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(GameFoldersUseTest, TablesAndImagesComeFromTheShippedFolderAndSavesGoToTheWrittenOne) {
  WorkingFolder workingDirectory;  // empty but for Data/: nothing may be read or written here
  TempFolder written;
  fs::create_directory(written.Root() / "Data");
  const GameFolders folders{GameFoldersOfThisProgram().shipped, written.Root()};  // the source tree

  auto game = std::make_unique<Game>();
  game->folders = folders;
  game->LoadData();
  EXPECT_EQ(game->items[1].id, 101) << "no item table from the shipped folder";
  game->LoadDeviceResources(nullptr);
  // The records row, save, save into the one file.
  PressKey(*game, kKeyDown, 5);
  PressKeys(*game, {kKeyZ, kKeyZ, kKeyZ});
  ASSERT_EQ(game->scene, kSceneSaveLoad);
  game->ReleaseDeviceResources();

  for (const char* name : {"Data/save00.txt", "Data/save100.txt", "Data/komorebiya_save.txt", "text.bmp"}) {
    EXPECT_TRUE(fs::is_regular_file(written.Root() / name)) << name;
    EXPECT_FALSE(fs::exists(workingDirectory.Root() / name)) << name;
  }

  // The next run with the same folders finds that save: load it.
  auto next = std::make_unique<Game>();
  next->folders = folders;
  next->LoadData();
  PressKey(*next, kKeyDown, 5);
  PressKeys(*next, {kKeyZ, kKeyDown, kKeyZ, kKeyZ});
  EXPECT_EQ(next->saveLoad.message, u"ロードしました。");
}

}  // namespace
