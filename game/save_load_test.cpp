#include "game/save_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "game/game.h"
#include "platform/system_services.h"
#include "platform/utf.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh working directory with an empty Data folder, so that the repository's own
// Data folder is never touched.
class SaveLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    char pattern[] = "/tmp/komorebiya-save-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    fs::create_directory(root_ / "Data");
    fs::current_path(root_);
    game_ = std::make_unique<Game>();
    game_->scene = kSceneSaveLoad;
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  void Press(std::initializer_list<int32_t> keys) {
    for (int32_t key : keys) game_->RouteKey(key);
  }
  void SaveThroughTheScene() { Press({kKeyZ, kKeyZ}); }

  // At most 1 MB, so that a save wrongly turned into a device file cannot stall the test.
  static std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(1 << 20, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
  }
  static void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  // Two filled rows; the other 98 stay placeholders.
  void FillFixtureRows() {
    ItemDef& herb = game_->items[0];
    herb = {1, u"薬草", 1, 100, 10, 8, 3, {0, 0, 0, 0, 0, -1}, u"傷に効く。"};
    ItemDef& odd = game_->items[1];
    odd = {-1, u"X", 2, 0, 0, 0, 0, {1, 2, 3, 4, 5, 6}, u""};
  }

  fs::path previous_;
  fs::path root_;
  std::unique_ptr<Game> game_;
};

std::string Utf16Le(std::u16string_view text) {
  return Utf16LeBytes(text);
}

TEST_F(SaveLoadTest, SaveFileHoldsTheVersionLineAndEveryRow) {
  FillFixtureRows();
  SaveThroughTheScene();
  EXPECT_EQ(game_->saveLoad.mode, 0);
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
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("Data")) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(SaveLoadTest, ChoosingLoadReadsNothingAndChangesNothing) {
  FillFixtureRows();
  Press({kKeyDown});
  EXPECT_EQ(game_->saveLoad.actionRow, 1);
  Press({kKeyZ});
  EXPECT_EQ(game_->saveLoad.mode, 2);
  Press({kKeyUp, kKeyDown});  // no effect outside the action choice
  EXPECT_EQ(game_->saveLoad.slotRow, 0);
  EXPECT_EQ(game_->saveLoad.actionRow, 1);
  Press({kKeyZ});
  EXPECT_EQ(game_->saveLoad.mode, 0);
  EXPECT_EQ(game_->items[0].owned, 3);
  EXPECT_FALSE(fs::exists("Data/save100.txt"));
}

TEST_F(SaveLoadTest, CancelGoesBackThenLeavesWithTheActionReset) {
  Press({kKeyDown, kKeyZ, kKeyX});
  EXPECT_EQ(game_->saveLoad.mode, 0);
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

// A save that fails on the way leaves the previous save as it was and no temporary file behind.
TEST_F(SaveLoadTest, FailedSaveKeepsTheOldFile) {
  FillFixtureRows();
  SaveThroughTheScene();
  const std::string old = ReadBytes("Data/save100.txt");
  game_->items[0].owned = 99;

  struct Obstacle {
    const char* what;
    void (*place)();
    void (*remove)();
  };
  const Obstacle obstacles[] = {
      {"the disk is full", [] { fs::create_symlink("/dev/full", "Data/save100.txt.tmp"); },
       [] { fs::remove("Data/save100.txt.tmp"); }},
      {"the temporary file cannot be created", [] { fs::create_directory("Data/save100.txt.tmp"); },
       [] { fs::remove("Data/save100.txt.tmp"); }},
  };
  for (const Obstacle& obstacle : obstacles) {
    obstacle.place();
    SaveThroughTheScene();
    EXPECT_EQ(game_->saveLoad.mode, 0) << obstacle.what;
    EXPECT_EQ(ReadBytes("Data/save100.txt"), old) << obstacle.what;
    EXPECT_EQ(game_->items[0].owned, 99) << obstacle.what;
    if (fs::is_symlink("Data/save100.txt.tmp")) ADD_FAILURE() << obstacle.what << ": the link was left";
    if (fs::is_directory("Data/save100.txt.tmp")) obstacle.remove();
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status("Data/save100.txt.tmp")));

  // The rename fails when a folder stands where the save goes: the folder stays and nothing is left.
  fs::remove("Data/save100.txt");
  fs::create_directory("Data/save100.txt");
  SaveThroughTheScene();
  EXPECT_TRUE(fs::is_directory("Data/save100.txt"));
  EXPECT_FALSE(fs::exists("Data/save100.txt.tmp"));
}

}  // namespace
