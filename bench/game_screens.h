// The game's real screens, recorded for the frame benchmarks: the game is started headless in a
// scratch copy of Data/, driven by keys to a screen, and the sprites its last frame queued are kept
// with copies of the textures they sample, so that any renderer can draw the very same frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/gfx_types.h"
#include "render/sprite_batch.h"

struct RecordedTexture {
  uint32_t width = 0;
  uint32_t height = 0;
  GfxFormat format = kFormatA8R8G8B8;
  std::vector<uint32_t> texels;  // 0xAARRGGBB, top row first
};

// One queued rectangle as the game asked for it: the source rectangle drawn with its top-left corner
// at screen pixel (x, y), tinted by colour.
struct RecordedSprite {
  int32_t texture = 0;  // index into RecordedScreen::textures
  GfxRect source{};
  int32_t x = 0;
  int32_t y = 0;
  uint32_t colour = 0xFFFFFFFF;
  SpriteCommand command{};  // the batch's own command, its texture pointer cleared
};

struct RecordedScreen {
  std::string name;
  std::string keys;  // the replay tool's key script that leads there from a new game
  std::vector<RecordedTexture> textures;
  std::vector<RecordedSprite> sprites;
  std::vector<uint32_t> frame;  // what the game presented, 800 x 600
  std::string error;            // why recording failed; empty on success
};

// The screens the frame benchmarks draw: the town, the workshop's recipe list, the trading post's
// list during a purchase, the hall's goods and the guild's list. Recorded once, on first use.
const std::vector<RecordedScreen>& GameScreens();

// The game's working folder for the benchmarks: a scratch folder holding a copy of Data/, entered on
// first use, kept for the whole run and removed at exit. Empty when it could not be made.
const std::string& BenchGameFolder();
