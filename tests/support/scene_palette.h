// The colours the scene tests fill the kit's image slots with. Each slot holds one flat colour taken
// from its own image (assets/svg/), the one a player sees most of there, so that a test frame looks like
// the game and a test tells each image by the colour of a pixel. Where one image lends two cells the same
// paper or glow, each cell takes one end of that image's gradient, so the cells stay apart.
#pragma once

#include <cstdint>

constexpr uint32_t kTownBoardColour = 0xFFA8703F;       // slot 0 cell 0: the board's wood (cell 1 left clear)
constexpr uint32_t kTownHighlightColour = 0xFFFFD75E;   // slot 1: the sunlight under a town label
constexpr uint32_t kMessageBoxLeftColour = 0xFFFFFAEA;  // slot 2 cell 0: the box's paper, top tone
constexpr uint32_t kMessageBoxRightColour = 0xFFFBEFD2;  // slot 2 cell 1: the box's paper, bottom tone
constexpr uint32_t kListPanelColour = 0xFFF3DEB4;        // slot 3: the list's header band
constexpr uint32_t kMenuPanelColour = 0xFFFBF0D6;        // slot 4: the menu's paper
constexpr uint32_t kListBarColour = 0xFFFFF0A0;          // slot 5 cell 0: the list highlight's glow, top
constexpr uint32_t kMenuBarColour = 0xFFFFD468;   // slot 5 cell 1: the menu highlight and yes/no pointer
constexpr uint32_t kPortraitColour = 0xFFD7E9A8;  // slot 6: the portrait's leafy background
