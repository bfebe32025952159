// A menu scene's screens as data: texts, links to other pages, action codes and cursors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

constexpr int kMenuRows = 20;
constexpr int kMenuPageCount = 100;

// The texts of one column of a page, one a row. Most pages fill few of their columns and most of a
// set's pages none, so a column's rows are made when one is first written to; until then every row
// reads as empty. A game holds three sets of a hundred pages and makes them anew at every load.
class MenuColumn {
 public:
  MenuColumn() = default;
  MenuColumn(const MenuColumn& other) : rows_(other.rows_ ? std::make_unique<Rows>(*other.rows_) : nullptr) {}
  // Keeps the rows it has made, so that copying a page over a used one takes nothing new.
  MenuColumn& operator=(const MenuColumn& other) {
    if (this == &other) return *this;
    if (!other.rows_) {
      Clear();
    } else if (rows_) {
      *rows_ = *other.rows_;
    } else {
      rows_ = std::make_unique<Rows>(*other.rows_);
    }
    return *this;
  }
  MenuColumn(MenuColumn&&) noexcept = default;
  MenuColumn& operator=(MenuColumn&&) noexcept = default;
  ~MenuColumn() = default;

  std::u16string& operator[](size_t row) {
    if (!rows_) rows_ = std::make_unique<Rows>();
    return (*rows_)[row];
  }
  const std::u16string& operator[](size_t row) const { return rows_ ? (*rows_)[row] : EmptyRow(); }
  // Sets a row's text; an empty text in a column never written leaves it unmade.
  void Set(size_t row, std::u16string_view text) {
    if (!text.empty() || rows_) (*this)[row] = text;
  }
  // Empties every row.
  void Clear() {
    if (rows_) {
      for (std::u16string& text : *rows_) text.clear();
    }
  }

 private:
  using Rows = std::array<std::u16string, kMenuRows>;
  static const std::u16string& EmptyRow();
  std::unique_ptr<Rows> rows_;
};

struct MenuPage {
  int32_t id = 0;
  int32_t kind = 0;
  uint32_t rowCount = 0;
  std::array<std::u16string, 4> headers;
  std::u16string prompt;
  MenuColumn columnA;
  MenuColumn columnB;
  MenuColumn columnC;
  MenuColumn columnD;
  MenuColumn columnE;
  MenuColumn columnF;
  MenuColumn columnG;
  std::array<int32_t, kMenuRows> nextPage{};
  int32_t backPage = 0;
  std::array<int32_t, kMenuRows> action{};
  int32_t sourcePage = 0;
  int32_t listCursorOn = 0;
  int32_t listCursor = 0;
  int32_t listFirst = 0;  // in number entry: the largest value
  int32_t listLast = 0;   // in number entry: the smallest value
  int32_t numberEntry = 0;
  int32_t menuCursor = 0;
  int32_t menuFirst = 0;
  int32_t menuLast = 0;

  // Every field starts as Reset leaves it.
  MenuPage() = default;

  // Empties the texts of headers, prompt and columns B to F, zeroes id, backPage, menuCursor, rowCount,
  // sourcePage and the rows' links and actions. kind, columns A and G and the list cursor stay.
  void Reset();
  // Makes a yes/no page: "はい" (yes action, to page 1) and "いいえ" (to noPage), both cursors on 0..1.
  void MakeYesNo(int32_t pageId, int32_t pageKind, std::u16string_view question, int32_t yesAction,
                 int32_t noPage, int32_t back);
  void SetRow(int32_t row, int32_t next, std::u16string_view b, std::u16string_view c, std::u16string_view d,
              std::u16string_view e, std::u16string_view f);
  // Makes the list cursor a number from 0 between minimum and maximum; the caller sets numberEntry.
  void StartNumberEntry(int32_t maximum, int32_t minimum);
};

enum class CursorKey { Up, Down };

// The cursor rules shared by the menu scenes. The list cursor moves only when listCursorOn is not 0:
// as a row it wraps at both ends, as a number (numberEntry 1) Up raises it and both ends hold.
void MoveListCursor(MenuPage& page, CursorKey key);
// The menu cursor wraps between menuFirst and menuLast.
void MoveMenuCursor(MenuPage& page, CursorKey key);

// One scene's pages: exactly kMenuPageCount, allocated together, and the index of the current one.
struct MenuSet {
  int32_t currentPage = 0;
  std::unique_ptr<MenuPage[]> pages = std::make_unique<MenuPage[]>(kMenuPageCount);

  MenuPage& Page(int32_t index) { return pages[static_cast<size_t>(index)]; }
  const MenuPage& Page(int32_t index) const { return pages[static_cast<size_t>(index)]; }
  MenuPage& Current() { return Page(currentPage); }
  const MenuPage& Current() const { return Page(currentPage); }
};
