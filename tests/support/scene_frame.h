// A game drawn on the software device, with plain-coloured images in the kit's slots so that a test
// can tell each panel, bar and box by its colour, and black text by its ink. It runs in a folder of its
// own, since the text renderer writes "text.bmp" where it is destroyed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "game/game.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_device.h"

constexpr uint32_t kFrameBackground = 0xFF8080FF;
constexpr uint32_t kBoxLeftColour = 0xFFD0D0F0;    // slot 2 cell 0
constexpr uint32_t kBoxRightColour = 0xFFE0D0C0;   // slot 2 cell 1
constexpr uint32_t kListPanelColour = 0xFF30C030;  // slot 3
constexpr uint32_t kMenuPanelColour = 0xFFC0C030;  // slot 4
constexpr uint32_t kListBarColour = 0xFFE06060;    // slot 5 cell 0
constexpr uint32_t kMenuBarColour = 0xFF6060E0;    // slot 5 cell 1, also the yes/no pointer

class SceneFrame {
 public:
  SceneFrame();
  ~SceneFrame();
  SceneFrame(const SceneFrame&) = delete;
  SceneFrame& operator=(const SceneFrame&) = delete;

  // Clears the back buffer as the shell does and draws one frame of the active scene.
  void Draw();
  uint32_t Pixel(int32_t x, int32_t y) const { return device_.Pixel(x, y); }
  // True when some pixel in [left, right) x [top, bottom) is dark enough to be black text.
  bool HasInk(int32_t left, int32_t top, int32_t right, int32_t bottom) const;

  std::unique_ptr<Game> game = std::make_unique<Game>();

 private:
  WorkingFolder folder_;
  TestDevice device_;
};
