// The complete save as the load action reads it: any bytes as the file's text. Whatever is accepted
// must put the game in a state that play could reach, and a save of that state must read back the same.
#include <cstdlib>
#include <memory>
#include <string_view>

#include "fuzz/fuzz_target.h"
#include "fuzz/quiet_debug_output.h"
#include "game/complete_save.h"
#include "game/game.h"
#include "tests/support/game_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietDebugOutput quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  SavedGame saved;
  if (ParseCompleteSave(text, saved) != SaveReadResult::Ok) return 0;

  auto game = std::make_unique<Game>();
  game->player.Initialize();
  ApplySavedGame(*game, saved);
  // A save may hold whatever the item table gave (any 32-bit count), so only what play keeps is checked.
  if (!BrokenInvariants(*game, TableValues::Any).empty()) std::abort();

  SavedGame again;
  if (ParseCompleteSave(FormatCompleteSave(*game), again) != SaveReadResult::Ok) std::abort();
  if (FormatCompleteSave(*game) != [&] {
        auto copy = std::make_unique<Game>();
        copy->player.Initialize();
        ApplySavedGame(*copy, again);
        return FormatCompleteSave(*copy);
      }()) {
    std::abort();  // a save did not read back as written
  }
  return 0;
}
