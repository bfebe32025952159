// The shell's quit: Escape and a close write the game to the autosave before the loop ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/app_shell.h"
#include "game/complete_save.h"
#include "game/save_load.h"
#include "input/key_codes.h"
#include "os/system_services.h"
#include "os/utf.h"
#include "tests/support/file_contents.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/temp_folder.h"
#include "window/headless_window_system.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAutosave = "Data/komorebiya_autosave.txt";

// A shell on an empty game folder of its own, so that no autosave lands in the repository's Data/.
class AutosaveOnQuitTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (!HasFatalFailure()) Pass();
  }
  // A key pressed and the pass that takes it.
  void Play(uint32_t key) {
    Press(key);
    Pass();
  }

  WorkingFolder folder;
};

TEST_F(AutosaveOnQuitTest, EscapeAndACloseSaveTheGameBeforeItEnds) {
  for (const bool byClose : {false, true}) {
    fs::remove(kAutosave);
    shell->quitRequested = 0;
    Play(kKeyLeft);  // a day passes in the town
    const std::string game = FormatCompleteSave(shell->game);
    if (byClose) {
      windows.PostCloseRequest(shell->window);
    } else {
      Press(kKeyEscape);
    }
    EXPECT_TRUE(Pass()) << "the loop ends at once";
    EXPECT_EQ(FileContents<std::string>(kAutosave), game) << (byClose ? "close" : "Escape");
    SavedGame saved;
    EXPECT_EQ(ReadCompleteSave(kAutosavePath, saved), SaveReadResult::Ok);
    EXPECT_FALSE(saved.itemSave.present) << "an autosave has no item save beside it";
  }
  EXPECT_FALSE(fs::exists("Data/save100.txt")) << "the player's own save is not touched";
  EXPECT_FALSE(fs::exists("Data/komorebiya_save.txt"));
}

// An installed copy writes into the user's folder, and so does its autosave.
TEST_F(AutosaveOnQuitTest, TheAutosaveGoesToTheFolderTheGameWritesTo) {
  fs::create_directories("user/Data");
  shell->game.folders.written = fs::absolute("user");
  Play(kKeyLeft);
  Press(kKeyEscape);
  EXPECT_TRUE(Pass());
  EXPECT_TRUE(fs::is_regular_file("user/Data/komorebiya_autosave.txt"));
  EXPECT_FALSE(fs::exists(kAutosave));
}

// A run whose game a save already holds, or that only started, has nothing to keep: the autosave of
// the run before stays (a player who loads their own save by mistake and quits loses nothing).
TEST(AutosaveOnQuitKeepTest, QuittingWithNothingUnsavedKeepsTheEarlierAutosave) {
  struct Case {
    const char* what;
    std::vector<uint32_t> keys;
  };
  const uint32_t kRecords[] = {kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyZ};
  std::vector<uint32_t> save(std::begin(kRecords), std::end(kRecords));
  save.insert(save.begin(), kKeyLeft);
  save.insert(save.end(), {kKeyZ, kKeyZ});
  std::vector<uint32_t> load = save;
  load.insert(load.end(), {kKeyX, kKeyLeft, kKeyZ, kKeyDown, kKeyZ, kKeyZ});
  const Case cases[] = {
      {"as it started", {kKeyDown, kKeyUp}},
      {"just saved", save},
      {"the player's save just loaded", load},
  };
  for (const Case& c : cases) {
    WorkingFolder folder;
    DebugCapture debug;
    const std::string earlier = "KOMOREBIYA GAME SAVE\nversion 2\n# a month of play\n";
    std::ofstream(kAutosave, std::ios::binary) << earlier;
    HeadlessWindowSystem windows;
    AppShell shell(windows);
    ASSERT_TRUE(shell.StartUp());
    for (const uint32_t key : c.keys) windows.PostKeyPress(key, shell.window);
    windows.PostKeyPress(kKeyEscape, shell.window);
    shell.RunMainLoop();
    if (std::string(c.what) != "as it started") {
      EXPECT_EQ(shell.game.player.day, 16u) << c.what << ": the keys did not all arrive";
    }
    EXPECT_EQ(FileContents<std::string>(kAutosave), earlier) << c.what;
    shell.Exit();
  }
}

TEST_F(AutosaveOnQuitTest, AnAutosaveThatCannotBeWrittenIsReportedAndTheGameStillEnds) {
  fs::create_directory(kAutosave);  // no file can replace a folder
  Play(kKeyLeft);
  Press(kKeyEscape);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(Pass());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "komorebiya: the autosave could not be written to Data/komorebiya_autosave.txt\n");
  EXPECT_TRUE(fs::is_directory(kAutosave));
  EXPECT_NE(debug.Text().find(u"Autosave: Data/komorebiya_autosave.txt could not be written\n"),
            std::u16string::npos)
      << Utf16ToUtf8(debug.Text());
  for (const auto& entry : fs::directory_iterator("Data")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
