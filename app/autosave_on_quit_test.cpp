// The shell's quit: Escape and a close write the game to the autosave before the loop ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/app_shell.h"
#include "game/complete_save.h"
#include "game/save_load.h"
#include "platform/headless_window_system.h"
#include "platform/system_services.h"
#include "platform/utf.h"
#include "player/key_codes.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAutosave = "Data/komorebiya_autosave.txt";

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A shell on an empty game folder of its own, so that no autosave lands in the repository's Data/.
class AutosaveOnQuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell_ = std::make_unique<AppShell>(windows_);
    ASSERT_TRUE(shell_->StartUp());
    Pass();
  }
  void TearDown() override { shell_->Exit(); }

  bool Pass() {
    shell_->PumpMessages();
    return shell_->FrameTick();
  }
  void Press(uint32_t key) {
    windows_.PostKeyPress(key, shell_->window);
    Pass();
  }

  WorkingFolder folder_;
  DebugCapture debug_;
  HeadlessWindowSystem windows_;
  std::unique_ptr<AppShell> shell_;
};

TEST_F(AutosaveOnQuitTest, EscapeAndACloseSaveTheGameBeforeItEnds) {
  for (const bool byClose : {false, true}) {
    fs::remove(kAutosave);
    shell_->quitRequested = 0;
    Press(kKeyLeft);  // a day passes in the town
    const std::string game = FormatCompleteSave(shell_->game);
    if (byClose) {
      windows_.PostCloseRequest(shell_->window);
    } else {
      windows_.PostKeyPress(kKeyEscape, shell_->window);
    }
    EXPECT_TRUE(Pass()) << "the loop ends at once";
    EXPECT_EQ(FileText(kAutosave), game) << (byClose ? "close" : "Escape");
    SavedGame saved;
    EXPECT_EQ(ReadCompleteSave(kAutosavePath, saved), SaveReadResult::Ok);
    EXPECT_FALSE(saved.itemSave.present) << "an autosave has no item save beside it";
  }
  EXPECT_FALSE(fs::exists("Data/save100.txt")) << "the player's own save is not touched";
  EXPECT_FALSE(fs::exists("Data/komorebiya_save.txt"));
}

// A run in which nothing was played has nothing to keep: the autosave of the run before stays.
TEST_F(AutosaveOnQuitTest, QuittingAGameAsItStartedKeepsTheEarlierAutosave) {
  const std::string earlier = "KOMOREBIYA GAME SAVE\nversion 2\n# a month of play\n";
  std::ofstream(kAutosave, std::ios::binary) << earlier;
  Press(kKeyDown);  // only the town's cursor moves; a save holds none of it
  Press(kKeyEscape);
  EXPECT_EQ(shell_->quitRequested, 1);
  EXPECT_EQ(FileText(kAutosave), earlier);
}

TEST_F(AutosaveOnQuitTest, AnAutosaveThatCannotBeWrittenIsReportedAndTheGameStillEnds) {
  fs::create_directory(kAutosave);  // no file can replace a folder
  Press(kKeyLeft);
  windows_.PostKeyPress(kKeyEscape, shell_->window);
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(Pass());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "komorebiya: the autosave could not be written to Data/komorebiya_autosave.txt\n");
  EXPECT_TRUE(fs::is_directory(kAutosave));
  EXPECT_NE(debug_.Text().find(u"Autosave: Data/komorebiya_autosave.txt could not be written\n"),
            std::u16string::npos)
      << Utf16ToUtf8(debug_.Text());
  for (const auto& entry : fs::directory_iterator("Data")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
