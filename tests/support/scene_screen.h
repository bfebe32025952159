// A game's frames drawn on the software device for the scene tests: the kit's slots filled with the
// flat colours of scene_palette.h, the game's own font, each frame cleared to the shell's kClearColour.
// Ink is text: a pixel exactly kTextBlack. Fully covered glyph pixels are that whatever lies under them,
// while edge pixels blend with the panel, bar or background, so this is the one rule under which the same
// text has the same ink on every image. The screen runs in a folder of its own, since the text renderer
// writes "text.bmp" where it is destroyed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "app/app_shell.h"  // kClearColour, the colour every frame starts from
#include "game/game.h"
#include "tests/support/scene_palette.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_device.h"

struct ScreenRect {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};

bool IsInk(uint32_t pixel);

// One drawn frame, 0xAARRGGBB, top row first.
struct ScreenPixels {
  std::vector<uint32_t> pixels;
  int32_t width = 0;

  uint32_t At(int32_t x, int32_t y) const;
  // Pixels of the rectangle that pass the test.
  int32_t Count(ScreenRect rect, const std::function<bool(uint32_t)>& test) const;
  int32_t Ink(ScreenRect rect) const { return Count(rect, IsInk); }
  bool HasInk(ScreenRect rect) const { return Ink(rect) > 0; }
  // Which pixels of the rectangle are ink, row by row.
  std::vector<bool> InkMask(ScreenRect rect) const;
};

// Tables of what a frame must show: a pixel of a flat colour (a panel, a bar, the clear colour), and a
// rectangle with text in it or none.
struct PixelColour {
  int32_t x, y;
  uint32_t colour;
  const char* what = "";
};
void ExpectPixels(const ScreenPixels& frame, std::initializer_list<PixelColour> pixels);
struct InkInRect {
  ScreenRect rect;
  bool ink;
  const char* what = "";
};
void ExpectInk(const ScreenPixels& frame, std::initializer_list<InkInRect> rects);

class SceneScreen {
 public:
  // Gives the game its sprite batch, text renderer and the palette's images; they are released again at
  // destruction, before the game itself may go.
  explicit SceneScreen(Game& game);
  ~SceneScreen();
  SceneScreen(const SceneScreen&) = delete;
  SceneScreen& operator=(const SceneScreen&) = delete;

  // One frame of the game's active scene.
  const ScreenPixels& Draw();
  // One frame of whatever draw puts on the game's canvas, with no scene.
  const ScreenPixels& Draw(const std::function<void(Canvas&)>& draw);

  // The last frame drawn.
  uint32_t Pixel(int32_t x, int32_t y) const { return last_.At(x, y); }
  int32_t Count(ScreenRect rect, const std::function<bool(uint32_t)>& test) const {
    return last_.Count(rect, test);
  }
  int32_t Ink(ScreenRect rect) const { return last_.Ink(rect); }
  bool HasInk(ScreenRect rect) const { return last_.HasInk(rect); }

  // Whether the rectangle of frame holds the ink of texts drawn alone (and there is some).
  void ExpectSameInk(const ScreenPixels& frame, ScreenRect rect, const std::function<void(Canvas&)>& texts,
                     const char* what);

 private:
  void Put(int slot, GfxTexture* texture, float cellWidth, float cellHeight);
  const ScreenPixels& Keep();

  WorkingFolder folder_;
  TestDevice device_;
  Game& game_;
  ScreenPixels last_;
};
