/*
 * Plays key scripts through the game on the headless window system and records what each screen
 * drew: its sprites, copies of their textures and the last presented frame. BenchGameFolder has to
 * come before a replay, since it fills a temporary folder with the game's data and makes it the
 * working folder of the whole process; Record calls it first. The folder and the list of screens
 * are each made once, on first use, and a failure is kept as well, as an empty path or as the
 * error text of the screen concerned.
 */
#include "bench/game_screens.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "app/app_shell.h"
#include "device/software_device.h"
#include "os/game_folders.h"
#include "os/system_services.h"
#include "tools/replay/key_script.h"
#include "tools/replay/replay_run.h"
#include "window/headless_window_system.h"

namespace {

namespace fs = std::filesystem;

std::string MakeGameFolder() {
  // The Data/ of the source tree the benchmarks were built from, found as the game finds it, so that
  // they run from any folder.
  std::error_code failure;
  const fs::path data = fs::absolute(GameFoldersOfThisProgram().shipped / "Data", failure);
  if (failure || !fs::is_directory(data)) return {};
  char pattern[] = "/tmp/komorebiya-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return {};
  const fs::path root = pattern;
  fs::create_directory(root / "Data", failure);
  // The images and the two tables only: a save left in the repository's Data/ must not change a screen.
  for (const auto& entry : fs::directory_iterator(data, failure)) {
    const std::string name = entry.path().filename().string();
    // With a start position of 0, rfind can match only at the front of the name, so this tests for
    // a prefix.
    if (entry.path().extension() == ".png" || name.rfind("tova_", 0) == 0) {
      fs::copy_file(entry.path(), root / "Data" / name, failure);
    }
  }
  fs::current_path(root, failure);
  return failure ? std::string() : root.string();
}

// The source rectangle and screen position the batch's command was made from; the sprite batch's
// placement rules run backwards (sizes are the world scale, the corner is undone from the offset).
RecordedSprite FromCommand(const SpriteCommand& c, int32_t texture, const GfxSurfaceDesc& desc) {
  RecordedSprite s;
  s.texture = texture;
  s.colour = c.colour;
  s.command = c;
  // DeviceScreen::Check clears the pointer in its own queued command too, so its memcmp compares
  // everything but the texture's address.
  s.command.texture = nullptr;
  const int32_t w = static_cast<int32_t>(c.world.m[0][0]);
  const int32_t h = static_cast<int32_t>(c.world.m[1][1]);
  // Rounded, not truncated: an offset stored as a fraction of the texture can come back as
  // 40.99999, which must give 41.
  const int32_t left = static_cast<int32_t>(std::lround(c.textureMatrix.m[2][0] * desc.width));
  const int32_t top = static_cast<int32_t>(std::lround(c.textureMatrix.m[2][1] * desc.height));
  s.source = {left, top, left + w, top + h};
  // For a sprite 64 wide on a screen 800 wide, (64 - 800) / 2 is -368, so a world offset of -300
  // gives x = 68. The vertical offset is negated first because world y grows upwards.
  s.x = static_cast<int32_t>(c.world.m[3][0]) - (w - static_cast<int32_t>(kScreenWidth)) / 2;
  s.y = -static_cast<int32_t>(c.world.m[3][1]) - (h - static_cast<int32_t>(kScreenHeight)) / 2;
  return s;
}

RecordedScreen Record(const std::string& name, const std::string& keys) {
  RecordedScreen screen;
  screen.name = name;
  screen.keys = keys;
  if (BenchGameFolder().empty()) {
    screen.error = "no Data/ folder in the source tree";
    return screen;
  }
  std::string error;
  const auto steps = ParseKeyScript(keys, &error);
  if (!steps) {
    screen.error = error;
    return screen;
  }
  DebugCapture quiet;
  HeadlessWindowSystem windows;
  const ReplayOutcome outcome = RunReplay(windows, *steps, [&](const AppShell& shell) {
    if (!shell.game.spriteBatch) return;
    std::map<const GfxTexture*, int32_t> index;
    for (const SpriteCommand& command : shell.game.spriteBatch->queue) {
      const auto* texture = dynamic_cast<const SoftwareTexture*>(command.texture);
      if (texture == nullptr) continue;
      // The size before the push is the index the new texture will get; a texture met again keeps
      // its first index and is not copied twice.
      auto [at, added] = index.try_emplace(texture, static_cast<int32_t>(screen.textures.size()));
      if (added) {
        const GfxSurfaceDesc& desc = texture->Desc();
        const uint32_t* texels = texture->Texels();
        screen.textures.push_back(
            {desc.width, desc.height, desc.format,
             std::vector<uint32_t>(texels, texels + static_cast<size_t>(desc.width) * desc.height)});
      }
      screen.sprites.push_back(FromCommand(command, at->second, texture->Desc()));
    }
  });
  screen.frame = windows.LastFrame();
  // SdlScreen::Check indexes the frame as 800 by 600 without looking at its size, so another size
  // must become an error here.
  if (!outcome.startedUp || outcome.quit || screen.sprites.empty() || screen.frame.size() != 800u * 600u) {
    screen.error = "the game did not reach " + name;
  }
  return screen;
}

}  // namespace

const std::string& BenchGameFolder() {
  struct Folder {
    std::string path = MakeGameFolder();
    ~Folder() {
      std::error_code failure;
      if (!path.empty()) fs::remove_all(path, failure);
    }
  };
  static const Folder folder;
  return folder.path;
}

const std::vector<RecordedScreen>& GameScreens() {
  // The benchmarks pick screens by position (BM_SameFrame takes 1), so the order here must match
  // their indices.
  static const std::vector<RecordedScreen> screens = {
      Record("town", ""),
      Record("workshop_recipe_list", "Z Z"),
      Record("post_list_buying", "Down Z Z Z Z"),
      Record("hall_goods", "Down*4 Z Z"),
      Record("guild_list", "Down*3 Z Z"),
  };
  return screens;
}
