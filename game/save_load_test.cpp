/*
 * Drives the save-and-load scene by key presses and checks the files it leaves in Data, its
 * messages, its state and the game data. The file tests work on relative Data/ paths, so they act
 * on whatever folder the process is running in. They set up game data, save or load through the
 * scene, and then compare the bytes on disk or a dump of the game with what was there before. The
 * render test touches no save files: it fills in the scene's state by hand, draws a frame and
 * probes pixels and areas for ink.
 */
#include "game/save_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "input/key_codes.h"
#include "os/system_services.h"
#include "tests/support/save_load_fixture.h"
#include "tests/support/scene_screen.h"

namespace {

using namespace save_load_testing;

// Adds no byte-order mark: the 17 characters of the version line give 34 bytes. Where a file
// starts with the mark, the expected text has to put it in front itself.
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
  // Fourteen fields with a tab between neighbours. 4294967295 is the largest uint32_t and must
  // come out unsigned, not as -1; in the next row the empty last field still keeps the tab before
  // it.
  want += Utf16Le(u"1\t薬草\t1\t100\t10\t8\t3\t0\t0\t0\t0\t0\t4294967295\t傷に効く。\r\n");
  want += Utf16Le(u"4294967295\tX\t2\t0\t0\t0\t0\t1\t2\t3\t4\t5\t6\t\r\n");
  // Rows the fixture leaves alone are written too, as placeholders, so the file has one line per
  // table row whether or not the row is in use.
  for (int row = 2; row < kItemRowCount; ++row)
    want += Utf16Le(u"0\tダミー\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\tダミー\r\n");
  const std::string bytes = ReadBytes("Data/save100.txt");
  EXPECT_EQ(bytes, want);

  size_t lines = 0;
  // Starts after the two-byte mark and steps one UTF-16 unit at a time; i + 3 keeps the four
  // compared bytes inside the file. The explicit length 4 is needed because the literal holds zero
  // bytes. The result, 101, is the version line and 100 rows.
  for (size_t i = 2; i + 3 < bytes.size(); i += 2)
    lines += bytes.compare(i, 4, std::string("\r\0\n\0", 4)) == 0;
  EXPECT_EQ(lines, 101u);
}

TEST_F(SaveLoadTest, SavingTwiceKeepsTheSecondSave) {
  FillFixtureRows();
  SaveThroughTheScene();
  game_->items[0].owned = 42;
  SaveThroughTheScene();
  const std::string bytes = ReadBytes("Data/save100.txt");
  // The owned count is searched for together with the 8 before it and the tabs around it, so a 42
  // or 3 elsewhere in the file cannot match.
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
  // Taken before any key, so that a load that fails halfway through changing the game would show.
  // The row and the message do change below, so the later comparison holds only because the dump
  // leaves the scene's own state out.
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
  // The first X only closes the load list and keeps the row on load. The second is pressed
  // separately so that this state in between can be checked before the scene is left and the row
  // goes back to 0.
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
  // A folder counts as existing as well: the probe asks whether the name is taken, not whether a
  // save could be read from it.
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
  // The old content is 100 bytes and the marker 34, so a size of 34 shows that the leftover tail
  // was cut off and not just overwritten at the front.
  SaveLoadEnter();
  EXPECT_EQ(ReadBytes("Data/save00.txt").size(), 34u);
  fs::remove_all("Data");
  SaveLoadEnter();
  EXPECT_FALSE(fs::exists("Data"));
}

// Each file of the pair is written whenever it can be, whatever happens to the other; the message says
// which; a load of the complete save says when the item save beside it is not its own, and loads it.
TEST_F(SaveLoadTest, EachFileOfThePairIsWrittenWhenItCanBeAndTheMessageSaysWhich) {
  struct Case {
    const char* what;
    bool blockItems, blockGame;
    const char16_t* message;
  };
  // The complete save decides between success and failure in the message; the item save only adds
  // which of the two files was or was not written.
  const Case cases[] = {
      {"nothing blocked", false, false, u"セーブしました。"},
      {"the item save blocked", true, false, u"セーブしました。save100.txtは書けませんでした。"},
      {"the complete save blocked", false, true, u"セーブできませんでした。save100.txtだけ書きました。"},
      {"both blocked", true, true, u"セーブできませんでした。"},
  };
  const char* const kItemSave = "Data/save100.txt";
  const char* const kGameSave = "Data/komorebiya_save.txt";
  for (const Case& c : cases) {
    // Every case starts from an empty folder and refilled rows, so blocked paths, .old files and
    // the values changed by the case before cannot leak into this one.
    fs::remove_all("Data");
    fs::create_directory("Data");
    FillFixtureRows();
    game_->player.money = 100;
    SaveThroughTheScene();
    const std::string oldItems = ReadBytes(kItemSave);
    const std::string oldGame = ReadBytes(kGameSave);
    const std::string oldState = DumpGame(*game_);

    game_->items[0].owned = 99;
    game_->player.money = 5;
    // Taken before the second save, so the comparison after it proves that saving leaves the game
    // data as it was, even when a file fails.
    const std::string newState = DumpGame(*game_);
    // A folder where a file goes: its new version is written but cannot replace it.
    const auto block = [](const char* path) {
      // The old file is moved aside rather than deleted, so that it can be put back before the
      // load, as if the failed replacement had left it in place.
      fs::rename(path, std::string(path) + ".old");
      fs::create_directory(path);
    };
    if (c.blockItems) block(kItemSave);
    if (c.blockGame) block(kGameSave);
    SaveThroughTheScene();
    EXPECT_EQ(game_->saveLoad.message, c.message) << c.what;
    EXPECT_EQ(game_->saveLoad.mode, SaveLoadMode::Choose) << c.what;
    EXPECT_EQ(DumpGame(*game_), newState) << c.what;
    const std::vector<std::string> left = SaveFolderFiles();
    for (const std::string& name : left)
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << c.what << ": " << name;
    if (c.blockItems) {
      EXPECT_TRUE(fs::is_directory(kItemSave)) << c.what;
      // Removes only an empty folder and throws otherwise, so this also shows that nothing was
      // written inside it.
      fs::remove(kItemSave);
      fs::rename(std::string(kItemSave) + ".old", kItemSave);
      EXPECT_EQ(ReadBytes(kItemSave), oldItems) << c.what;
    } else {
      EXPECT_NE(ReadBytes(kItemSave), oldItems) << c.what;
    }
    if (c.blockGame) {
      fs::remove(kGameSave);
      fs::rename(std::string(kGameSave) + ".old", kGameSave);
      EXPECT_EQ(ReadBytes(kGameSave), oldGame) << c.what;
    }

    // The complete save always loads; it tells when the item save beside it is another save's.
    game_->player.money = 7;
    DebugCapture debug;
    LoadThroughTheScene();
    EXPECT_EQ(game_->saveLoad.message, u"ロードしました。") << c.what;
    // With the complete save blocked the load brings back money 100 and 3 owned, otherwise 5 and
    // 99. Neither is the 7 set just before, so a load that did nothing would fail here.
    EXPECT_EQ(DumpGame(*game_), c.blockGame ? oldState : newState) << c.what;
    // Blocking one file leaves a new file beside an old one, which the stamp tells apart. Blocking
    // both leaves the first save's pair, which still matches, so no notice is expected.
    const bool outOfStep = c.blockItems != c.blockGame;
    EXPECT_EQ(debug.Text().find(u"save100.txt is not the item save") != std::u16string::npos, outOfStep)
        << c.what << ": " << Utf16ToUtf8(debug.Text());
  }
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
  // Rows are 25 pixels apart from y 200, so row 1 starts at 225. The probe at x 30 lies left of
  // the text, which starts at 50, and sees only bar or panel.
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
  // The largest uint32_t, ten digits, gives the widest amount the money column has to hold.
  state.slotMoney = 4294967295u;
  frame.Draw();
  EXPECT_EQ(frame.Pixel(30, 200 + 16), kListBarColour);
  EXPECT_EQ(frame.Pixel(30, 300), kListPanelColour);
  EXPECT_TRUE(frame.HasInk({50, 200, 120, 224}));
  EXPECT_TRUE(frame.HasInk({300, 200, 350, 224}));
  EXPECT_TRUE(frame.HasInk({440, 200, 500, 224}));
  EXPECT_FALSE(frame.HasInk({50, 225, 520, 500})) << "one entry only";

  // With an autosave, its entry is the row under the player's save, whichever row is highlighted.
  state.autosave = SaveSlotView::Saved;
  state.autosaveMonth = 3;
  state.autosaveDay = 1;
  state.autosaveMoney = 5;
  state.slotRow = 1;
  frame.Draw();
  EXPECT_EQ(frame.Pixel(30, 225 + 16), kListBarColour);
  EXPECT_TRUE(frame.HasInk({50, 200, 120, 224})) << "the player's save stays on the first row";
  EXPECT_TRUE(frame.HasInk({50, 225, 150, 249})) << "自動セーブ";
  EXPECT_TRUE(frame.HasInk({300, 225, 350, 249})) << "its date";
  EXPECT_TRUE(frame.HasInk({470, 225, 500, 249})) << "its money";
  EXPECT_FALSE(frame.HasInk({50, 250, 520, 500})) << "two entries only";

  // The older autosaves on the rows under it, newest first, each with its date and money.
  state.olderAutosaves[0] = {SaveSlotView::Saved, 2, 28, 700};
  // An unreadable autosave keeps its row and label, so the list does not close up over it.
  state.olderAutosaves[1] = {SaveSlotView::Unreadable, 0, 0, 0};
  state.slotRow = 3;
  frame.Draw();
  EXPECT_EQ(frame.Pixel(30, 275 + 16), kListBarColour);
  EXPECT_TRUE(frame.HasInk({50, 250, 200, 274})) << "前回の自動セーブ";
  EXPECT_TRUE(frame.HasInk({300, 250, 350, 274})) << "its date";
  EXPECT_TRUE(frame.HasInk({470, 250, 500, 274})) << "its money";
  EXPECT_TRUE(frame.HasInk({50, 275, 200, 299})) << "読み込めない前々回の自動セーブ";
  EXPECT_FALSE(frame.HasInk({440, 275, 500, 299})) << "no money for what cannot be read";
  EXPECT_FALSE(frame.HasInk({50, 300, 520, 500})) << "four entries at most";
  state.olderAutosaves = {};
  state.autosave = SaveSlotView::None;
  state.slotRow = 0;

  // The month, day and money set earlier are still in the state, so the missing ink shows that the
  // view alone decides whether they are drawn.
  state.slot = SaveSlotView::None;
  frame.Draw();
  EXPECT_TRUE(frame.HasInk({50, 200, 200, 224}));
  EXPECT_FALSE(frame.HasInk({440, 200, 500, 224})) << "no money without a save";
}

}  // namespace
