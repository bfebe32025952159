// Drawing of the workshop's pages: every page but the talk has the message band at the top with the
// portrait beside its text; lists sit in the panel on the left.
#include <array>

#include "render/texture.h"
#include "ui/screen_grid.h"
#include "workshop/workshop_scene.h"

namespace {

void DrawPortrait(Canvas& canvas, int32_t x, int32_t y) {
  canvas.textures[kSlotPortrait].DrawCell(0, canvas.batch, static_cast<float>(x), static_cast<float>(y));
}

void DrawHeaders(Canvas& canvas, const MenuPage& page) {
  DrawLabel(canvas, page.headers[0], kMessageX, kHeaderY);
  for (size_t column = 0; column < kColumnEndsX.size(); ++column) {
    DrawLabelRight(canvas, page.headers[column + 1], kColumnEndsX[column], kHeaderY);
  }
}

void DrawListRows(Canvas& canvas, const MenuPage& page, uint32_t rows) {
  for (uint32_t row = 0; row < rows && row < kMenuRows; ++row) {
    const int32_t y = kFirstRowY + kRowHeight * static_cast<int32_t>(row);
    DrawLabel(canvas, page.columnB[row], kMessageX, y);
    DrawLabelRight(canvas, page.columnC[row], kColumnEndsX[0], y);
    DrawLabelRight(canvas, page.columnD[row], kColumnEndsX[1], y);
    DrawLabelRight(canvas, page.columnE[row], kColumnEndsX[2], y);
  }
}

// The list panel with its bar under the cursor row, the headers and the filled rows.
void DrawList(Canvas& canvas, const MenuPage& page) {
  DrawListPanel(canvas, kRowHeight * page.listCursor + kRowHeight);
  DrawHeaders(canvas, page);
  DrawListRows(canvas, page, page.rowCount);
}

// The description of the highlighted row, if the cursor is on one.
void DrawCursorLine(Canvas& canvas, const MenuPage& page, int32_t x, int32_t y) {
  if (page.listCursor >= 0 && page.listCursor < kMenuRows) {
    DrawMessage(canvas, page.columnF[static_cast<size_t>(page.listCursor)], x, y);
  }
}

void DrawTopMessage(Canvas& canvas, const std::u16string& text) {
  DrawTopBox(canvas);
  DrawPortrait(canvas, kPortraitX, kTopPortraitY);
  DrawMessage(canvas, text, kBesidePortraitX, kTopMessageY);
}

}  // namespace

void WorkshopRender(Canvas& canvas, const WorkshopState& state) {
  const MenuPage& page = state.menu.Current();
  switch (page.kind) {
    case kWorkshopKindMainMenu:
      DrawTopBox(canvas);
      DrawMenuPanel(canvas, kRowHeight * page.listCursor);
      for (uint32_t row = 0; row < page.rowCount && row < kMenuRows; ++row) {
        DrawLabel(canvas, page.columnB[row], kMessageX, kHeaderY + kRowHeight * static_cast<int32_t>(row));
      }
      DrawPortrait(canvas, kPortraitX, kTopPortraitY);
      DrawCursorLine(canvas, page, kBesidePortraitX, kTopMessageY);
      break;
    case kWorkshopKindRecipeList:
      DrawTopBox(canvas);
      DrawList(canvas, page);
      DrawPortrait(canvas, kPortraitX, kTopPortraitY);
      // An empty list has no highlighted row and so no line to show.
      if (page.rowCount > 0) DrawCursorLine(canvas, page, kBesidePortraitX, kTopMessageY);
      break;
    case kWorkshopKindTalk:
      DrawBottomBox(canvas);
      DrawPortrait(canvas, kPortraitX, kBottomPortraitY);
      DrawMessage(canvas, page.columnF[0], kBesidePortraitX, kBottomMessageY);
      break;
    case kWorkshopKindDayEntry:
      DrawTopMessage(canvas, page.prompt);
      DrawMessage(canvas, page.columnF[0], kBesidePortraitX, kTopMessageY + kRowHeight);
      break;
    case kWorkshopKindCountEntry:
      DrawTopMessage(canvas, page.prompt);
      for (int32_t line = 0; line < 3; ++line) {
        DrawLabel(canvas, page.columnF[static_cast<size_t>(line)], kBesidePortraitX,
                  kAnswerY + kRowHeight * line);
      }
      canvas.textures[kSlotListPanel].DrawCell(0, canvas.batch, kBoxLeftX, kPanelY);
      DrawHeaders(canvas, page);
      DrawListRows(canvas, page, 4);
      break;
    case kWorkshopKindMessage:
      DrawTopMessage(canvas, page.prompt);
      if (page.sourcePage > 0 && page.sourcePage < kMenuPageCount)
        DrawList(canvas, state.menu.Page(page.sourcePage));
      break;
    default:
      break;
  }
}
