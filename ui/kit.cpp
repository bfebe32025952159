/*
 * Draws the pieces that screens share: black text, two-part boxes, panels with a bar, and a
 * pointer. All text goes through DrawBlackText and all pictures through DrawSlotCell, so colour
 * and texture lookup are each settled in one place.
 */
#include "ui/kit.h"

#include "render/sprite_batch.h"
#include "render/text_renderer.h"
#include "render/texture.h"
#include "ui/screen_grid.h"

namespace {

void DrawBlackText(Canvas& canvas, std::u16string_view text, int32_t x, int32_t y, int32_t wrapLimit,
                   uint32_t flags) {
  const TextLayout layout{x, y, wrapLimit, 0};
  DrawText(text, &canvas.batch, &canvas.text, &layout, flags, kTextBlack);
}

// slot indexes canvas.textures without a check, so it must be one of the kSlot values.
void DrawSlotCell(Canvas& canvas, int slot, uint32_t cell, int32_t x, int32_t y) {
  canvas.textures[slot].DrawCell(cell, canvas.batch, static_cast<float>(x), static_cast<float>(y));
}

}  // namespace

void DrawLabel(Canvas& canvas, std::u16string_view text, int32_t x, int32_t y) {
  DrawBlackText(canvas, text, x, y, 0, kTextFlagsLeft);
}

void DrawLabelRight(Canvas& canvas, std::u16string_view text, int32_t x, int32_t y) {
  DrawBlackText(canvas, text, x, y, 0, kTextFlagsRight);
}

void DrawMessage(Canvas& canvas, std::u16string_view text, int32_t x, int32_t y) {
  DrawBlackText(canvas, text, x, y, kMessageWrapX, kTextFlagsLeft);
}

// The box is two cells side by side, 0 on the left and 1 on the right.
void DrawTopBox(Canvas& canvas) {
  DrawSlotCell(canvas, kSlotFramePieces, 0, kBoxLeftX, kTopBoxY);
  DrawSlotCell(canvas, kSlotFramePieces, 1, kBoxRightHalfX, kTopBoxY);
}

void DrawBottomBox(Canvas& canvas) {
  DrawSlotCell(canvas, kSlotFramePieces, 0, kBoxLeftX, kBottomBoxY);
  DrawSlotCell(canvas, kSlotFramePieces, 1, kBoxRightHalfX, kBottomBoxY);
}

// barOffset is added to kHeaderY, so 0 puts the bar on the header itself.
void DrawMenuPanel(Canvas& canvas, int32_t barOffset) {
  DrawSlotCell(canvas, kSlotMenuPanel, 0, kBoxLeftX, kPanelY);
  DrawSlotCell(canvas, kSlotBars, 1, kBoxLeftX, kHeaderY + barOffset);
}

void DrawListPanel(Canvas& canvas, int32_t barOffset) {
  DrawSlotCell(canvas, kSlotListPanel, 0, kBoxLeftX, kPanelY);
  DrawSlotCell(canvas, kSlotBars, 0, kBoxLeftX, kHeaderY + barOffset);
}

// y is a screen position, not an offset from the header as in the panels.
void DrawPointer(Canvas& canvas, int32_t y) {
  DrawSlotCell(canvas, kSlotBars, 1, kBoxLeftX, y);
}
