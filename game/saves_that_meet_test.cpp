// Two games saving into one folder at the same moment (two copies of the game started by one player):
// each save is written whole, the pair left behind is one game's, and the files of a save in progress
// are never taken for leftovers of one cut short.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "game/complete_save.h"
#include "game/save_load.h"
#include "input/key_codes.h"
#include "tests/support/save_load_fixture.h"

namespace {

using namespace save_load_testing;

constexpr int kRounds = 40;

TEST_F(SaveLoadTest, TwoGamesSavingAtOnceBothSucceedAndLeaveOnePair) {
  Game other;
  other.LoadData();
  other.scene = kSceneSaveLoad;
  game_->player.money = 1111;
  other.player.money = 2222;
  std::atomic<int> failedSaves = 0;
  std::atomic<int> failedAutosaves = 0;
  const auto play = [&](Game& game) {
    for (int round = 0; round < kRounds; ++round) {
      game.saveLoad.mode = SaveLoadMode::Save;
      SaveLoadInput(kKeyZ, game);
      if (game.saveLoad.message != u"セーブしました。") ++failedSaves;
      if (!WriteAutosave(game)) ++failedAutosaves;
    }
  };
  std::thread first([&] { play(*game_); });
  std::thread second([&] { play(other); });
  first.join();
  second.join();
  EXPECT_EQ(failedSaves, 0);
  EXPECT_EQ(failedAutosaves, 0);

  SavedGame saved;
  ASSERT_EQ(ReadCompleteSave(kCompleteSavePath, saved), SaveReadResult::Ok);
  EXPECT_TRUE(FileHasStamp(kSaveFilePath, saved.itemSave)) << "the item save is the other game's";
  for (const auto& entry : fs::directory_iterator("Data")) {
    EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path() << " left behind";
  }
}

}  // namespace
