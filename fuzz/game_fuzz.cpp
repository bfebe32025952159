// The whole game's logic: the input's item and recipe tables as the game's data files, then the
// player's keys, each routed to the game as the shell routes it, with every invariant checked after
// every key. At the end one frame of the last screen is drawn, and the game is saved and loaded through
// the save scene into a game just started on the same tables, which must then hold exactly what was saved.
//
// Built for depth: an input plays at most kMostSteps keys, and few of them save or load; the game is
// made anew for each input without a window or a device (drawing changes no state of the game, and the
// device, the images and display switches have harnesses and tests of their own, so the steps that
// switch the display or lose the device are passed over here); one sprite batch and one text renderer,
// without a device, serve every input's frame; and the saves go through the game's own file layer with
// only the flush to the disk turned off.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commerce/game_random.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/game_input.h"
#include "fuzz/quiet_debug_output.h"
#include "game/complete_save.h"
#include "game/game.h"
#include "game/player_fields.h"
#include "input/key_codes.h"
#include "os/pending_file.h"
#include "os/system_services.h"
#include "os/utf.h"
#include "render/sprite_batch.h"
#include "render/text_renderer.h"
#include "tests/support/game_invariants.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr size_t kLargestInput = 64 * 1024;  // tables and keys together
// The keys of an input that are played; the rest are passed over. A few hundred reach every scene's
// deepest page many times over.
constexpr size_t kMostSteps = 300;
// The Zs of the save scene an input plays: each opens a file list (reading the saves), saves or loads,
// which costs far more than any other key, and the fuzzer, which rewards a branch run more often than
// before, would otherwise fill its corpus with inputs that do little else. Six are three saves or loads,
// each after opening its list, between stretches of play in any order; the input ends at its next Z
// there. (Without the bound, a corpus of six minutes saved and loaded ten times an input each.)
constexpr int32_t kMostSaveSceneZs = 6;
constexpr int32_t kSaveRow = 5;  // the town's row of the save scene

[[noreturn]] void Finding(const std::string& what, const std::vector<std::string>& details = {}) {
  std::fprintf(stderr, "whole game: %s\n", what.c_str());
  for (const std::string& line : details) std::fprintf(stderr, "  %s\n", line.c_str());
  std::abort();
}

// A working folder of its own for the whole run with the repository's images in it, copied once, so
// that the game finds its Data/ whole; the tables and everything the game writes are per input.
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
  // What the last input left: its tables and everything the game wrote. Read with the system's own
  // calls, which cost a tenth of the library's directory walk at every input.
  std::vector<std::string> left;
  if (DIR* folder = ::opendir("Data")) {
    while (const dirent* entry = ::readdir(folder)) {
      const std::string_view name = entry->d_name;
      if (name != "." && name != ".." && !name.ends_with(".png")) left.emplace_back(name);
    }
    ::closedir(folder);
  }
  for (const std::string& name : left) {
    const std::string path = "Data/" + name;
    if (::unlink(path.c_str()) != 0) std::filesystem::remove_all(path);
  }
}

// Message boxes (a missing table is told in one) shown to nobody, and no sleeping.
class SilentServices : public SystemServices {
 public:
  void ShowMessageBox(std::u16string_view, std::u16string_view) override {}
  void Sleep(uint32_t) override {}
};

void WriteTable(const char* path, const std::optional<std::string_view>& bytes) {
  if (!bytes) return;
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) Finding("cannot write the scratch table");
  if (!bytes->empty() && std::fwrite(bytes->data(), 1, bytes->size(), file) != bytes->size())
    Finding("cannot write the scratch table");
  std::fclose(file);
}

void CheckStep(const Game& game, const CountSnapshot& before, size_t step) {
  std::vector<std::string> broken = BrokenInvariants(game, TableValues::Any);
  for (std::string& line : WrappedCounts(before, game)) broken.push_back(std::move(line));
  if (!broken.empty()) Finding("step " + std::to_string(step) + " broke the game", broken);
}

void RunSteps(Game& game, const std::vector<PlayerStep>& steps) {
  int32_t saveSceneZs = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    const PlayerStep& step = steps[i];
    if (step.kind != StepKind::Key) continue;
    if (game.scene == kSceneSaveLoad && step.key == kKeyZ && ++saveSceneZs > kMostSaveSceneZs) return;
    const CountSnapshot before = SnapshotCounts(game);
    game.RouteKey(step.key);
    CheckStep(game, before, i);
  }
}

// The last screen, drawn by the scene's own routine through a batch and a text renderer that have no
// device: the routine's reads of the state are checked, and the glyphs it needs stay cached from one
// input to the next.
void DrawLastScreen(Game& game) {
  static std::unique_ptr<SpriteBatch> batch;
  static std::unique_ptr<TextRenderer> text;
  if (!batch) {
    SpriteBatch::Create(nullptr, batch);
    TextRenderer::Create(nullptr, GameFontHeight(), text);
    text->sheetPath.clear();  // written nowhere
  }
  game.spriteBatch = std::move(batch);
  game.textRenderer = std::move(text);
  game.Frame();
  batch = std::move(game.spriteBatch);
  text = std::move(game.textRenderer);
}

// From the town: the save scene, then its action row (0 save, 1 load), then Z on the one file.
void UseSaveScene(Game& game, bool load) {
  game.townCursor = kSaveRow;
  game.RouteKey(kKeyZ);
  if (load) game.RouteKey(kKeyDown);
  game.RouteKey(kKeyZ);
  game.RouteKey(kKeyZ);
}

// A game made anew in the same memory each time: a fresh Game as construction leaves it, without
// asking the allocator for (and the sanitizer for fresh pages of) a record of more than a megabyte at
// every input. Destroyed at the end of each input, so that an input frees all it took: libFuzzer runs
// its leak check again on every input that does not.
class GameInPlace {
 public:
  Game& MakeNew() {
    Destroy();
    new (storage_) Game;
    made_ = true;
    return Get();
  }
  void Destroy() {
    if (made_) Get().~Game();
    made_ = false;
  }

 private:
  Game& Get() { return *std::launder(reinterpret_cast<Game*>(storage_)); }
  alignas(Game) unsigned char storage_[sizeof(Game)];
  bool made_ = false;
};

// What a loaded game holds that the saved one did not, field by field.
std::vector<std::string> Differences(const SavedGame& saved, const SavedGame& loaded) {
  std::vector<std::string> lines;
  const auto differs = [&lines](const std::string& name, int64_t want, int64_t got) {
    if (want != got)
      lines.push_back(name + ": saved " + std::to_string(want) + ", loaded " + std::to_string(got));
  };
  for (const PlayerField& field : PlayerFields()) {
    for (size_t i = 0; i < field.count; ++i) {
      differs(std::string(field.name) + (field.isList ? "[" + std::to_string(i) + "]" : ""),
              field.get(saved.player, i), field.get(loaded.player, i));
    }
  }
  differs("randomState", saved.randomState, loaded.randomState);
  for (size_t row = 0; row < kItemRowCount; ++row) {
    const std::string name = "item " + std::to_string(row);
    differs(name + " id", saved.items[row].id, loaded.items[row].id);
    differs(name + " owned", saved.items[row].owned, loaded.items[row].owned);
    differs(name + " marketStock", saved.items[row].marketStock, loaded.items[row].marketStock);
  }
  if (lines.empty()) lines.push_back("the player records differ outside the saved fields");
  return lines;
}

// The game is saved, then made anew in its own memory on the same tables and loaded: what it holds then
// must be what was saved (every field the save holds; the item names come from the tables).
void SaveAndLoadBack(GameInPlace& place, Game& played) {
  const SavedGame expected = CaptureSavedGame(played);
  // Out of the save scene first, whatever it was doing: X backs out of a file list, then to the town.
  for (int32_t i = 0; i < 3 && played.scene == kSceneSaveLoad; ++i) played.RouteKey(kKeyX);
  played.scene = kSceneTown;
  UseSaveScene(played, false);
  const std::string savingSaid = Utf16ToUtf8(played.saveLoad.message);

  Game* fresh = &place.MakeNew();  // played is gone from here on
  fresh->LoadData();
  UseSaveScene(*fresh, true);
  if (fresh->saveLoad.message != u"ロードしました。") {
    Finding("the game's own save did not load",
            {"saving said: " + savingSaid, "loading said: " + Utf16ToUtf8(fresh->saveLoad.message)});
  }
  const SavedGame loaded = CaptureSavedGame(*fresh);
  if (!SameGame(expected, loaded)) {
    Finding("the loaded game differs from the saved one", Differences(expected, loaded));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietDebugOutput quiet;
  static SilentServices silent;
  static SystemServices* const previous = SetSystemServices(&silent);
  (void)previous;
  static const bool durable = SetFlushesToDisk(false);
  (void)durable;
  if (size > kLargestInput) return 0;
  PrepareDataFolder();
  const GameInput input = SplitGameInput({reinterpret_cast<const char*>(data), size}, kMostSteps);
  WriteTable("Data/tova_item.txt", input.itemTable);
  WriteTable("Data/tova_mix.txt", input.recipeTable);
  SetGameRandomState(1);

  static GameInPlace playedGame;
  Game* game = &playedGame.MakeNew();
  game->LoadData();
  CheckStep(*game, SnapshotCounts(*game), 0);
  RunSteps(*game, input.steps);
  DrawLastScreen(*game);
  SaveAndLoadBack(playedGame, *game);
  playedGame.Destroy();
  return 0;
}
