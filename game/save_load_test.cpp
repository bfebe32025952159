#include "game/save_load.h"

#include <gtest/gtest.h>

#include "game/save_load_test_fixture.h"
#include "platform/system_services.h"
#include "player/key_codes.h"
#include "tests/support/scene_screen.h"

namespace {

using namespace save_load_testing;

std::string Utf16Le(std::u16string_view text) {
  return Utf16LeBytes(text);
}

TEST_F(SaveLoadTest, SaveFileHoldsTheVersionLineAndEveryRow) {
  FillFixtureRows();
  SaveThroughTheScene();
  EXPECT_EQ(game_->saveLoad.mode, SaveLoadMode::Choose);
  EXPECT_EQ(game_->scene, kSceneSaveLoad);

  std::string want = "\xFF\xFE";
  want += Utf16Le(u"TOVA_SAVE_VER_100\r\n");
  want += Utf16Le(u"1\t薬草\t1\t100\t10\t8\t3\t0\t0\t0\t0\t0\t4294967295\t傷に効く。\r\n");
  want += Utf16Le(u"4294967295\tX\t2\t0\t0\t0\t0\t1\t2\t3\t4\t5\t6\t\r\n");
  for (int row = 2; row < kItemRowCount; ++row)
    want += Utf16Le(u"0\tダミー\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\tダミー\r\n");
  const std::string bytes = ReadBytes("Data/save100.txt");
  EXPECT_EQ(bytes, want);

  size_t lines = 0;
  for (size_t i = 2; i + 3 < bytes.size(); i += 2)
    lines += bytes.compare(i, 4, std::string("\r\0\n\0", 4)) == 0;
  EXPECT_EQ(lines, 101u);
  EXPECT_FALSE(fs::exists("Data/save100.txt.tmp"));
}

TEST_F(SaveLoadTest, SavingTwiceKeepsTheSecondSave) {
  FillFixtureRows();
  SaveThroughTheScene();
  game_->items[0].owned = 42;
  SaveThroughTheScene();
  const std::string bytes = ReadBytes("Data/save100.txt");
  EXPECT_NE(bytes.find(Utf16Le(u"\t8\t42\t")), std::string::npos);
  EXPECT_EQ(bytes.find(Utf16Le(u"\t8\t3\t")), std::string::npos);
  EXPECT_EQ(bytes.size(), ReadBytes("Data/save100.txt").size());
  // The item save and the complete save beside it, and no temporary file.
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("Data")) ++files;
  EXPECT_EQ(files, 2u);
  EXPECT_EQ(game_->saveLoad.message, u"セーブしました。");
}

TEST_F(SaveLoadTest, LoadingWithoutASaveChangesNothing) {
  FillFixtureRows();
  const std::string before = DumpGame(*game_);
  Press({kKeyDown});
  EXPECT_EQ(game_->saveLoad.actionRow, 1);
  Press({kKeyZ});
  EXPECT_EQ(game_->saveLoad.mode, SaveLoadMode::Load);
  Press({kKeyUp, kKeyDown});  // no effect outside the action choice
  EXPECT_EQ(game_->saveLoad.slotRow, 0);
  EXPECT_EQ(game_->saveLoad.actionRow, 1);
  Press({kKeyZ});
  EXPECT_EQ(game_->saveLoad.mode, SaveLoadMode::Choose);
  EXPECT_EQ(game_->saveLoad.message, u"セーブデータがありません。");
  EXPECT_EQ(DumpGame(*game_), before);
  EXPECT_FALSE(fs::exists("Data/save100.txt"));
}

TEST_F(SaveLoadTest, CancelGoesBackThenLeavesWithTheActionReset) {
  Press({kKeyDown, kKeyZ, kKeyX});
  EXPECT_EQ(game_->saveLoad.mode, SaveLoadMode::Choose);
  EXPECT_EQ(game_->saveLoad.actionRow, 1);
  EXPECT_EQ(game_->scene, kSceneSaveLoad);
  Press({kKeyX});
  EXPECT_EQ(game_->scene, kSceneTown);
  EXPECT_EQ(game_->saveLoad.actionRow, 0);
  EXPECT_FALSE(fs::exists("Data/save100.txt"));
}

TEST_F(SaveLoadTest, EnterHookProbesTheTenSlotsAndWritesTheMarker) {
  WriteBytes("Data/save03.txt", "x");
  fs::create_directory("Data/save10.txt");
  DebugCapture debug;
  SaveLoadEnter();
  std::u16string want;
  for (int slot = 1; slot <= 10; ++slot) {
    const std::u16string number = slot < 10 ? u"0" + Utf8ToUtf16(std::to_string(slot)) : u"10";
    want += u"Data/save" + number + u".txt" + (slot == 3 || slot == 10 ? u" : Exists\n" : u" : Not So\n");
  }
  EXPECT_EQ(debug.Text(), want);
  const std::string marker = ReadBytes("Data/save00.txt");
  EXPECT_EQ(marker.size(), 34u);
  EXPECT_EQ(marker, Utf16Le(u"TOVA_SAVE_VER_100"));

  // An existing marker is replaced; without a Data folder nothing is written and nothing fails.
  WriteBytes("Data/save00.txt", std::string(100, 'x'));
  SaveLoadEnter();
  EXPECT_EQ(ReadBytes("Data/save00.txt").size(), 34u);
  fs::remove_all("Data");
  SaveLoadEnter();
  EXPECT_FALSE(fs::exists("Data"));
}

// A save that fails on the way leaves both previous files as they were and no temporary file behind.
TEST_F(SaveLoadTest, FailedSaveKeepsTheOldFiles) {
  FillFixtureRows();
  SaveThroughTheScene();
  const std::string oldItems = ReadBytes("Data/save100.txt");
  const std::string oldGame = ReadBytes("Data/komorebiya_save.txt");
  game_->items[0].owned = 99;
  game_->player.money = 5;
  const std::string state = DumpGame(*game_);

  const char* const temporaries[] = {"Data/save100.txt.tmp", "Data/komorebiya_save.txt.tmp"};
  for (const char* temporary : temporaries) {
    struct Obstacle {
      const char* what;
      bool link;  // a link to a device that is always full, else a folder where the file would go
    };
    for (const Obstacle obstacle :
         {Obstacle{"the disk is full", true}, Obstacle{"no temporary file", false}}) {
      if (obstacle.link) {
        fs::create_symlink("/dev/full", temporary);
      } else {
        fs::create_directory(temporary);
      }
      SaveThroughTheScene();
      const std::string what = std::string(temporary) + ": " + obstacle.what;
      EXPECT_EQ(game_->saveLoad.mode, SaveLoadMode::Choose) << what;
      EXPECT_EQ(game_->saveLoad.message, u"セーブできませんでした。") << what;
      EXPECT_EQ(ReadBytes("Data/save100.txt"), oldItems) << what;
      EXPECT_EQ(ReadBytes("Data/komorebiya_save.txt"), oldGame) << what;
      EXPECT_EQ(DumpGame(*game_), state) << what;
      EXPECT_FALSE(fs::is_symlink(temporary)) << what << ": the link was left";
      if (fs::is_directory(temporary)) fs::remove(temporary);
      for (const char* other : temporaries) EXPECT_FALSE(fs::exists(fs::symlink_status(other))) << what;
    }
  }

  // The rename fails when a folder stands where the item save goes: the folder stays, the complete save
  // is not replaced either, and nothing is left behind.
  fs::remove("Data/save100.txt");
  fs::create_directory("Data/save100.txt");
  SaveThroughTheScene();
  EXPECT_EQ(game_->saveLoad.message, u"セーブできませんでした。");
  EXPECT_TRUE(fs::is_directory("Data/save100.txt"));
  EXPECT_EQ(ReadBytes("Data/komorebiya_save.txt"), oldGame);
  for (const char* other : temporaries) EXPECT_FALSE(fs::exists(other));
}

TEST(SaveLoadRenderTest, ShowsTheChoiceTheListEntryAndTheOutcome) {
  DebugCapture debug;
  const std::unique_ptr<Game> game = std::make_unique<Game>();
  SceneScreen frame{*game};
  SaveLoadState& state = game->saveLoad;
  game->scene = kSceneSaveLoad;

  state.actionRow = 1;
  frame.Draw();
  EXPECT_EQ(frame.Pixel(30, 20), kMessageBoxLeftColour);
  EXPECT_EQ(frame.Pixel(30, 225 + 16), kMenuBarColour);
  EXPECT_EQ(frame.Pixel(30, 200 + 16), kMenuPanelColour);
  EXPECT_TRUE(frame.HasInk({50, 200, 100, 224})) << "セーブ";
  EXPECT_TRUE(frame.HasInk({50, 225, 100, 249})) << "ロード";
  EXPECT_TRUE(frame.HasInk({260, 25, 300, 49})) << "the eleven characters of the load prompt";

  // An outcome replaces the prompt: eight characters end before x 260.
  state.message = u"ロードしました。";
  frame.Draw();
  EXPECT_TRUE(frame.HasInk({50, 25, 240, 49}));
  EXPECT_FALSE(frame.HasInk({260, 25, 300, 49}));

  // The load list: the one entry lies under the highlight, its date and money ending at 350 and 500.
  state.message.clear();
  state.mode = SaveLoadMode::Load;
  state.slot = SaveSlotView::Saved;
  state.slotMonth = 12;
  state.slotDay = 30;
  state.slotMoney = 4294967295u;
  frame.Draw();
  EXPECT_EQ(frame.Pixel(30, 200 + 16), kListBarColour);
  EXPECT_EQ(frame.Pixel(30, 300), kListPanelColour);
  EXPECT_TRUE(frame.HasInk({50, 200, 120, 224}));
  EXPECT_TRUE(frame.HasInk({300, 200, 350, 224}));
  EXPECT_TRUE(frame.HasInk({440, 200, 500, 224}));
  EXPECT_FALSE(frame.HasInk({50, 225, 520, 500})) << "one entry only";

  state.slot = SaveSlotView::None;
  frame.Draw();
  EXPECT_TRUE(frame.HasInk({50, 200, 200, 224}));
  EXPECT_FALSE(frame.HasInk({440, 200, 500, 224})) << "no money without a save";
}

}  // namespace
