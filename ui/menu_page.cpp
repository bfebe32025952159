/*
 * Fills menu pages and moves their cursors: the MenuPage methods write the ranges that the two
 * Move functions then keep to.
 */
#include "ui/menu_page.h"

const std::u16string& MenuColumn::EmptyRow() {
  // One shared string serves every unwritten row, as the const operator[] returns a reference that
  // must outlive the call.
  static const std::u16string empty;
  return empty;
}

void MenuPage::Reset() {
  id = 0;
  backPage = 0;
  menuCursor = 0;
  rowCount = 0;
  for (auto& header : headers) header.clear();
  prompt.clear();
  sourcePage = 0;
  columnB.Clear();
  columnC.Clear();
  columnD.Clear();
  columnE.Clear();
  columnF.Clear();
  nextPage.fill(0);
  action.fill(0);
}

void MenuPage::MakeYesNo(int32_t pageId, int32_t pageKind, std::u16string_view question, int32_t yesAction,
                         int32_t noPage, int32_t back) {
  // Only rows 0 and 1 are written, so later rows keep their contents unless Reset ran first.
  // numberEntry is not set either and must not be 1 if the list cursor is to wrap.
  id = pageId;
  kind = pageKind;
  prompt = question;
  columnF[0] = u"はい";
  columnF[1] = u"いいえ";
  nextPage[0] = 1;
  nextPage[1] = noPage;
  action[0] = yesAction;
  action[1] = 0;
  backPage = back;
  listCursorOn = 1;
  listCursor = 0;
  listFirst = 0;
  listLast = 1;
  menuCursor = 0;
  menuFirst = 0;
  menuLast = 1;
}

// row must be within 0 to 19. action[row] keeps its value.
void MenuPage::SetRow(int32_t row, int32_t next, std::u16string_view b, std::u16string_view c,
                      std::u16string_view d, std::u16string_view e, std::u16string_view f) {
  columnB.Set(row, b);
  columnC.Set(row, c);
  columnD.Set(row, d);
  columnE.Set(row, e);
  columnF.Set(row, f);
  nextPage[row] = next;
}

void MenuPage::StartNumberEntry(int32_t maximum, int32_t minimum) {
  listCursorOn = 1;
  // Starts at 0 even below the minimum: with 10 and 1, either key then gives 1.
  listCursor = 0;
  listFirst = maximum;
  listLast = minimum;
}

void MoveListCursor(MenuPage& page, CursorKey key) {
  if (page.listCursorOn == 0) return;
  if (page.numberEntry == 1) {
    if (key == CursorKey::Up) {
      if (++page.listCursor > page.listFirst) page.listCursor = page.listFirst;
    } else {
      if (--page.listCursor < page.listLast) page.listCursor = page.listLast;
    }
    return;
  }
  if (key == CursorKey::Up) {
    // In rows 0 to 3, Up from 0 reaches -1 and wraps to 3.
    if (--page.listCursor < page.listFirst) page.listCursor = page.listLast;
  } else {
    if (++page.listCursor > page.listLast) page.listCursor = page.listFirst;
  }
}

void MoveMenuCursor(MenuPage& page, CursorKey key) {
  if (key == CursorKey::Up) {
    if (--page.menuCursor < page.menuFirst) page.menuCursor = page.menuLast;
  } else {
    if (++page.menuCursor > page.menuLast) page.menuCursor = page.menuFirst;
  }
}
