// The shared look of every scene but the town: message boxes, menu and list panels with their
// highlight bars, the yes/no pointer and black labels, on a fixed grid of screen pixels.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The kit only passes image slots on; whoever draws with them or fills them includes render/texture.h.
struct SpriteBatch;
struct TextRenderer;
struct Texture;

constexpr int kTextureSlotCount = 100;
using TextureSlots = std::array<Texture, kTextureSlotCount>;

// Texture slots the kit draws from.
constexpr int kSlotFramePieces = 2;  // cell 0 left part of a message box, cell 1 right part
constexpr int kSlotListPanel = 3;
constexpr int kSlotMenuPanel = 4;
constexpr int kSlotBars = 5;  // cell 0 list highlight, cell 1 menu highlight and yes/no pointer
constexpr int kSlotPortrait = 6;

constexpr uint32_t kTextBlack = 0xFF000000;

// What a drawing routine draws with: the frame's batch, the font and the image slots.
struct Canvas {
  SpriteBatch& batch;
  TextRenderer& text;
  const TextureSlots& textures;
};

void DrawLabel(Canvas& canvas, std::u16string_view text, int32_t x, int32_t y);       // starts at (x, y)
void DrawLabelRight(Canvas& canvas, std::u16string_view text, int32_t x, int32_t y);  // ends at x
void DrawMessage(Canvas& canvas, std::u16string_view text, int32_t x, int32_t y);     // wraps before x 750
void DrawTopBox(Canvas& canvas);
void DrawBottomBox(Canvas& canvas);
void DrawMenuPanel(Canvas& canvas, int32_t barOffset);  // panel at (25, 175), bar at (25, 200 + offset)
void DrawListPanel(Canvas& canvas, int32_t barOffset);
void DrawPointer(Canvas& canvas, int32_t y);  // the yes/no pointer at (25, y)
