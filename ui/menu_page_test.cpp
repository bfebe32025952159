/*
 * Checks what Reset keeps, how columns allocate and copy their texts, how both cursors move at the
 * ends and between them, and how a yes/no page is linked. Each test builds its own pages and needs
 * no scene.
 */
#include "ui/menu_page.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(MenuPageTest, ResetKeepsKindColumnsAGAndListCursor) {
  MenuPage page;
  page.kind = 3;
  page.columnA[0] = u"a";
  page.columnB[0] = u"b";
  page.columnG[2] = u"g";
  page.nextPage[4] = 7;
  page.listCursor = 5;
  page.menuCursor = 2;
  page.Reset();
  EXPECT_EQ(page.kind, 3);
  EXPECT_EQ(page.columnA[0], u"a");
  EXPECT_EQ(page.columnG[2], u"g");
  EXPECT_EQ(page.listCursor, 5);
  EXPECT_TRUE(page.columnB[0].empty());
  EXPECT_EQ(page.nextPage[4], 0);
  EXPECT_EQ(page.menuCursor, 0);
}

// A column's rows are made at the first write; before it every row reads empty, and a copied page owns
// its texts.
TEST(MenuPageTest, ColumnsReadEmptyUntilWrittenAndCopyTheirTexts) {
  MenuPage page;
  // Reading through a const reference picks the operator[] that allocates nothing; through page
  // itself the first read would make the rows.
  const MenuPage& unwritten = page;
  for (int32_t row = 0; row < kMenuRows; ++row) EXPECT_TRUE(unwritten.columnC[row].empty()) << row;
  page.columnC[kMenuRows - 1] = u"last";
  MenuPage copy = page;
  // Changed after the copy was made, so the old text in copy shows that the two do not share rows.
  page.columnC[kMenuRows - 1] = u"changed";
  EXPECT_EQ(copy.columnC[kMenuRows - 1], u"last");
  EXPECT_TRUE(copy.columnC[0].empty());
  // A temporary is moved from, so copy takes over its unmade column and reads empty again.
  copy = MenuPage{};
  EXPECT_TRUE(std::as_const(copy).columnC[kMenuRows - 1].empty());
  EXPECT_EQ(page.columnC[kMenuRows - 1], u"changed");
}

TEST(MenuPageTest, NumberEntryHoldsAtBothEnds) {
  MenuPage page;
  page.StartNumberEntry(10, 1);
  // Without this the cursor would be treated as a row and would wrap.
  page.numberEntry = 1;
  EXPECT_EQ(page.listCursor, 0);
  MoveListCursor(page, CursorKey::Up);
  EXPECT_EQ(page.listCursor, 1);
  // Down takes 1 to 0, below the minimum, and it is put back to 1.
  MoveListCursor(page, CursorKey::Down);
  EXPECT_EQ(page.listCursor, 1);
  page.listCursor = 10;
  MoveListCursor(page, CursorKey::Up);
  EXPECT_EQ(page.listCursor, 10);
}

TEST(MenuPageTest, ListAndMenuCursorsWrap) {
  MenuPage page;
  page.listCursorOn = 1;
  page.listFirst = 0;
  page.listLast = 3;
  // Up from 0 passes listFirst and wraps to 3; Down from 3 passes listLast and wraps to 0.
  MoveListCursor(page, CursorKey::Up);
  EXPECT_EQ(page.listCursor, 3);
  MoveListCursor(page, CursorKey::Down);
  EXPECT_EQ(page.listCursor, 0);
  // Switched off, the list cursor must ignore the key; otherwise Down would give 1. The menu
  // cursor below still moves, as it does not look at this switch.
  page.listCursorOn = 0;
  MoveListCursor(page, CursorKey::Down);
  EXPECT_EQ(page.listCursor, 0);

  page.menuFirst = 0;
  page.menuLast = 3;
  MoveMenuCursor(page, CursorKey::Up);
  EXPECT_EQ(page.menuCursor, 3);
  MoveMenuCursor(page, CursorKey::Down);
  EXPECT_EQ(page.menuCursor, 0);
}

// In a list and a menu of four rows, each key moves one row from every row, the middle ones included.
TEST(MenuPageTest, CursorsOfFourRowsMoveOneRowFromEveryRow) {
  for (int32_t row = 0; row < 4; ++row) {
    for (const CursorKey key : {CursorKey::Up, CursorKey::Down}) {
      // Adding 3 modulo 4 steps back one row without going negative: row 0 gives 3 and row 2 gives
      // 1.
      const int32_t want = key == CursorKey::Up ? (row + 3) % 4 : (row + 1) % 4;
      MenuPage page;
      page.listCursorOn = 1;
      page.listFirst = page.menuFirst = 0;
      page.listLast = page.menuLast = 3;
      page.listCursor = page.menuCursor = row;
      MoveListCursor(page, key);
      MoveMenuCursor(page, key);
      EXPECT_EQ(page.listCursor, want) << "list, from row " << row;
      EXPECT_EQ(page.menuCursor, want) << "menu, from row " << row;
    }
  }
}

TEST(MenuPageTest, MakeYesNoLinksBothAnswers) {
  MenuPage page;
  // The arguments are id 6, kind 4, the question, yes action 3, no page 2 and back page 2. The
  // link from yes to page 1 is fixed in MakeYesNo.
  page.MakeYesNo(6, 4, u"契約しますか？", 3, 2, 2);
  EXPECT_EQ(page.columnF[0], u"はい");
  EXPECT_EQ(page.columnF[1], u"いいえ");
  EXPECT_EQ(page.nextPage[0], 1);
  EXPECT_EQ(page.nextPage[1], 2);
  EXPECT_EQ(page.action[0], 3);
  EXPECT_EQ(page.action[1], 0);
  EXPECT_EQ(page.backPage, 2);
  EXPECT_EQ(page.listLast, 1);
  EXPECT_EQ(page.menuLast, 1);
}

}  // namespace
