// The whole game on the headless backend: the input's item and recipe tables as the game's data files,
// then the player's keys, display switches and device losses, one frame drawn after each, with every
// invariant checked after every step. At the end the game is saved and loaded through the save scene
// into a game just started on the same tables, which must then hold exactly what was saved.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_shell.h"
#include "commerce/game_random.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/game_input.h"
#include "fuzz/quiet_debug_output.h"
#include "game/complete_save.h"
#include "input/key_codes.h"
#include "os/utf.h"
#include "tests/support/game_invariants.h"
#include "tests/support/temp_folder.h"
#include "window/headless_window_system.h"

namespace {

constexpr size_t kLargestInput = 64 * 1024;  // tables and keys together
constexpr int32_t kMaxRecoveryPasses = 64;
constexpr int32_t kSaveRow = 5;  // the town's row of the save scene

[[noreturn]] void Finding(const std::string& what, const std::vector<std::string>& details = {}) {
  std::fprintf(stderr, "whole game: %s\n", what.c_str());
  for (const std::string& line : details) std::fprintf(stderr, "  %s\n", line.c_str());
  std::abort();
}

// The repository's images, copied once; the tables and everything the game writes are per input.
void PrepareDataFolder() {
  static const bool imagesCopied = [] {
    static const WorkingFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(KOMOREBIYA_SOURCE_DIR "/Data")) {
      if (entry.path().extension() == ".png")
        std::filesystem::copy_file(entry.path(), "Data" / entry.path().filename());
    }
    return true;
  }();
  (void)imagesCopied;
  for (const auto& entry : std::filesystem::directory_iterator("Data")) {
    if (entry.path().extension() != ".png") std::filesystem::remove_all(entry.path());
  }
}

void WriteTable(const char* path, const std::optional<std::string_view>& bytes) {
  if (!bytes) return;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) Finding("cannot write the scratch table");
  if (!bytes->empty() && std::fwrite(bytes->data(), 1, bytes->size(), file) != bytes->size())
    Finding("cannot write the scratch table");
  std::fclose(file);
}

void CheckStep(const AppShell& shell, const CountSnapshot& before, size_t step) {
  std::vector<std::string> broken = BrokenInvariants(shell.game, TableValues::Any);
  for (std::string& line : WrappedCounts(before, shell.game)) broken.push_back(std::move(line));
  if (shell.deviceLost != 0) broken.push_back("the device did not come back");
  if (shell.quitRequested != 0) broken.push_back("the game quit");
  if (!broken.empty()) Finding("step " + std::to_string(step) + " broke the game", broken);
}

void RunSteps(HeadlessWindowSystem& windows, AppShell& shell, const std::vector<PlayerStep>& steps) {
  // One pass of the main loop, then more while the device recovers.
  const auto frame = [&shell] {
    shell.FrameTick();
    for (int32_t extra = 0; shell.deviceLost != 0 && shell.resetFailed == 0 && extra < kMaxRecoveryPasses;
         ++extra) {
      shell.PumpMessages();
      shell.FrameTick();
    }
  };
  frame();
  for (size_t i = 0; i < steps.size(); ++i) {
    const PlayerStep& step = steps[i];
    if (step.kind == StepKind::LoseDevice) {
      windows.LoseDeviceAtNextPresent();
      continue;
    }
    const CountSnapshot before = SnapshotCounts(shell.game);
    windows.PostKeyPress(step.kind == StepKind::Enter ? kKeyEnter : static_cast<uint32_t>(step.key),
                         shell.window);
    shell.PumpMessages();
    if (step.drawsFrame) frame();
    CheckStep(shell, before, i);
  }
  frame();
}

// From the town: the save scene, then its action row (0 save, 1 load), then Z on the one file.
void UseSaveScene(Game& game, bool load) {
  game.townCursor = kSaveRow;
  game.RouteKey(kKeyZ);
  if (load) game.RouteKey(kKeyDown);
  game.RouteKey(kKeyZ);
  game.RouteKey(kKeyZ);
}

void SaveAndLoadBack(Game& played) {
  const std::string expected = FormatCompleteSave(played);
  // Out of the save scene first, whatever it was doing: X backs out of a file list, then to the town.
  for (int32_t i = 0; i < 3 && played.scene == kSceneSaveLoad; ++i) played.RouteKey(kKeyX);
  played.scene = kSceneTown;
  UseSaveScene(played, false);

  auto fresh = std::make_unique<Game>();
  fresh->LoadData();
  UseSaveScene(*fresh, true);
  if (fresh->saveLoad.message != u"ロードしました。") {
    Finding("the game's own save did not load", {"saving said: " + Utf16ToUtf8(played.saveLoad.message),
                                                 "loading said: " + Utf16ToUtf8(fresh->saveLoad.message)});
  }
  const std::string loaded = FormatCompleteSave(*fresh);
  if (loaded != expected) Finding("the loaded game differs from the saved one", {expected, loaded});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietDebugOutput quiet;
  if (size > kLargestInput) return 0;
  PrepareDataFolder();
  const GameInput input = SplitGameInput({reinterpret_cast<const char*>(data), size});
  WriteTable("Data/tova_item.txt", input.itemTable);
  WriteTable("Data/tova_mix.txt", input.recipeTable);
  SetGameRandomState(1);

  HeadlessWindowSystem windows;
  auto shell = std::make_unique<AppShell>(windows);
  if (!shell->StartUp()) Finding("the game did not start");
  RunSteps(windows, *shell, input.steps);
  SaveAndLoadBack(shell->game);
  shell->Exit();
  return 0;
}
