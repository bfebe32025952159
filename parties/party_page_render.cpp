/*
 * Draws the current page of a party scene by its kind: a menu, a list, a question with or without
 * its list, or a single text in the top or bottom box. The style's member pointers choose the
 * cursor and the menu columns, so one set of functions serves both scenes. Nothing here changes
 * the pages.
 */
#include "parties/party_page_render.h"

#include "ui/screen_grid.h"

namespace {

// A row's text, or nothing for a cursor outside the page's rows: drawing never reads past a page.
std::u16string_view RowText(const MenuColumn& column, int32_t row) {
  // Checked before the cast, since a negative row would turn into a huge index.
  if (row < 0 || row >= kMenuRows) return {};
  return column[static_cast<size_t>(row)];
}

int32_t RowCount(const MenuPage& page) {
  return page.rowCount < kMenuRows ? static_cast<int32_t>(page.rowCount) : kMenuRows;
}

void DrawMenu(Canvas& canvas, const MenuPage& page, const PartyPageStyle& style) {
  // Reads as page.*(style.cursor): the member access binds tighter than the pointer to member.
  const int32_t cursor = page.*style.cursor;
  DrawTopBox(canvas);
  // The bar's offset is counted from row 0, so cursor 2 puts it two row heights down.
  DrawMenuPanel(canvas, kRowHeight * cursor);
  for (int32_t row = 0; row < RowCount(page); ++row) {
    DrawLabel(canvas, RowText(page.*style.menuLabels, row), kMessageX, kHeaderY + kRowHeight * row);
  }
  DrawLabel(canvas, RowText(page.*style.menuNotes, cursor), kMessageX, kTopMessageY);
}

// The list panel, its highlight, the headers and the rows; the caller draws the note, if any.
void DrawListBody(Canvas& canvas, const MenuPage& page, const PartyPageStyle& style) {
  // One row more than the cursor, because the headers take the panel's first line: cursor 4 gives
  // five row heights.
  DrawListPanel(canvas, kRowHeight * (page.*style.cursor + 1));
  DrawLabel(canvas, page.headers[0], kMessageX, kHeaderY);
  for (int column = 0; column < 3; ++column) {
    // Header 0 is drawn at the left, so the right-aligned columns start at header 1.
    DrawLabelRight(canvas, page.headers[column + 1], kColumnEndsX[column], kHeaderY);
  }
  for (int32_t row = 0; row < RowCount(page); ++row) {
    const int32_t y = kFirstRowY + kRowHeight * row;
    DrawLabel(canvas, page.columnB[row], kMessageX, y);
    DrawLabelRight(canvas, page.columnC[row], kColumnEndsX[0], y);
    DrawLabelRight(canvas, page.columnD[row], kColumnEndsX[1], y);
    DrawLabelRight(canvas, page.columnE[row], kColumnEndsX[2], y);
  }
}

void DrawQuestion(Canvas& canvas, const MenuSet& menu, const MenuPage& page, const PartyPageStyle& style,
                  bool withSourceList) {
  DrawTopBox(canvas);
  DrawLabel(canvas, page.prompt, kMessageX, kTopMessageY);
  DrawPointer(canvas, kAnswerY + kRowHeight * (page.*style.cursor));
  DrawLabel(canvas, page.columnF[0], kMessageX, kAnswerY);
  DrawLabel(canvas, page.columnF[1], kMessageX, kAnswerY + kRowHeight);
  // Page 0 counts as no source. The list is drawn with its own cursor, which keeps the asked-about
  // row highlighted.
  if (withSourceList && page.sourcePage > 0 && page.sourcePage < kMenuPageCount) {
    DrawListBody(canvas, menu.Page(page.sourcePage), style);
  }
}

}  // namespace

void DrawPartyPage(Canvas& canvas, const MenuSet& menu, const PartyPageStyle& style) {
  // Has to come before Current(), which is asked for the page at this index.
  if (menu.currentPage < 0 || menu.currentPage >= kMenuPageCount) return;
  const MenuPage& page = menu.Current();
  const int32_t cursor = page.*style.cursor;
  switch (page.kind) {
    case kPartyPageMenu:
      DrawMenu(canvas, page, style);
      break;
    case kPartyPageList:
      DrawTopBox(canvas);
      DrawListBody(canvas, page, style);
      // Drawn here and not in DrawListBody, because under a question the top box already holds the
      // prompt.
      DrawLabel(canvas, RowText(page.columnF, cursor), kMessageX, kTopMessageY);
      break;
    case kPartyPageMessage:
      DrawTopBox(canvas);
      DrawLabel(canvas, RowText(page.columnF, cursor), kMessageX, kTopMessageY);
      break;
    case kPartyPageQuestionOverList:
      DrawQuestion(canvas, menu, page, style, true);
      break;
    case kPartyPageTalk:
      DrawBottomBox(canvas);
      DrawLabel(canvas, RowText(page.columnF, cursor), kMessageX, kBottomMessageY);
      break;
    case kPartyPageQuestion:
      DrawQuestion(canvas, menu, page, style, false);
      break;
    default:
      break;
  }
}
