/*
 * Runs the workshop's pages: fills their texts, moves their cursors and carries out what a chosen
 * row stands for. Workshop::SetUp builds the pages in state.menu and then fills the recipe list,
 * which is filled again on Enter and on paging. WorkshopInput handles the paging keys itself and
 * hands other keys to MenuSceneInput, with WorkshopAction, MoveCursor and RestoreCountEntryLines
 * as callbacks. They share WorkshopState, where currentPage selects the page and listTop the first
 * recipe row shown.
 */
#include "workshop/workshop_scene.h"

#include <algorithm>
#include <array>

#include "input/key_codes.h"
#include "ui/debug_print.h"
#include "ui/menu_scene.h"
#include "ui/text_builder.h"
#include "workshop/crafting.h"
#include "workshop/resting.h"

namespace {

// Row actions, interpreted by WorkshopAction.
constexpr int32_t kActionMake = 1;
constexpr int32_t kActionRest = 2;
constexpr int32_t kActionRecipe = 5;

constexpr std::array<const char16_t*, 3> kCountEntryLines = {u"0個（最高0個)", u"0Ｇ（最高0Ｇ)", u"0日"};

void SetUpMainMenu(MenuPage& page) {
  page.Reset();
  page.kind = kWorkshopKindMainMenu;
  page.rowCount = 4;
  constexpr std::array<const char16_t*, 4> labels = {u"作る", u"休む", u"話す", u"出る"};
  constexpr std::array<const char16_t*, 4> lines = {u"作業を開始する。", u"一日中ゴロゴロする。",
                                                    u"ヴェルマーと話す。", u"工房から出る。"};
  constexpr std::array<int32_t, 4> next = {kWorkshopRecipeList, kWorkshopDayEntry, kWorkshopTalk,
                                           kWorkshopLeave};
  // kActionMake has no case of its own in WorkshopAction; like 0 it takes the default, which lets
  // the menu go to nextPage.
  constexpr std::array<int32_t, 4> actions = {kActionMake, kActionRest, 0, 0};
  for (size_t row = 0; row < labels.size(); ++row) {
    page.columnB[row] = labels[row];
    page.columnF[row] = lines[row];
    page.nextPage[row] = next[row];
    page.action[row] = actions[row];
  }
  page.listCursorOn = 1;
  page.listCursor = 0;
  page.listFirst = 0;
  page.listLast = 3;
}

// Sets the parts that stay the same; FillRecipeList adds rows without a Reset, so headers and
// backPage survive paging. The second header is empty because column C stays blank here: days
// stand in column D, the makeable count in column E.
void SetUpRecipeList(MenuPage& page) {
  page.Reset();
  page.kind = kWorkshopKindRecipeList;
  page.headers = {u"アイテム", u"", u"日数", u"製作可能"};
  page.backPage = kWorkshopMainMenu;
}

void SetUpDayEntry(MenuPage& page) {
  page.Reset();
  page.kind = kWorkshopKindDayEntry;
  page.prompt = u"何日間休もうかな？";
  page.nextPage[0] = kWorkshopMainMenu;
  page.backPage = kWorkshopMainMenu;
  page.sourcePage = kWorkshopMainMenu;
}

void SetUpTalk(MenuPage& page) {
  page.Reset();
  page.kind = kWorkshopKindTalk;
  page.columnF[0] = u"フィオネお嬢様、工房のほうは順調です。";
  page.nextPage[0] = kWorkshopMainMenu;
  page.backPage = kWorkshopMainMenu;
}

void SetUpCountEntry(MenuPage& page) {
  page.Reset();
  page.kind = kWorkshopKindCountEntry;
  page.prompt = u"作る数を指定してください。";
  for (size_t row = 0; row < kCountEntryLines.size(); ++row) page.columnF[row] = kCountEntryLines[row];
  page.headers = {u"アイテム", u"素材", u"在庫", u"追加購入"};
  page.nextPage[0] = kWorkshopMainMenu;
  page.backPage = kWorkshopRecipeList;
  page.sourcePage = kWorkshopRecipeList;
}

// Confirming and going back both lead to next. Through sourcePage, WorkshopRender draws the recipe
// list with its bar below the message.
void SetUpMessage(MenuPage& page, const char16_t* text, int32_t next) {
  page.Reset();
  page.kind = kWorkshopKindMessage;
  page.prompt = text;
  page.nextPage[0] = next;
  page.backPage = next;
  page.sourcePage = kWorkshopRecipeList;
}

// The count entry's three lines are put back whenever the page is shown again.
void RestoreCountEntryLines(WorkshopState& state) {
  if (state.menu.currentPage != kWorkshopCountEntry) return;
  MenuPage& entry = state.menu.Page(kWorkshopCountEntry);
  for (size_t row = 0; row < kCountEntryLines.size(); ++row) entry.columnF[row] = kCountEntryLines[row];
}

void MoveCursor(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state,
                const PlayerState& player, CursorKey key) {
  MenuPage& page = state.menu.Current();
  if (page.listCursorOn == 0) return;
  // An empty recipe list has no row to move to.
  if (state.menu.currentPage == kWorkshopRecipeList && page.rowCount == 0) return;
  // Taken before the move, because page is a reference and afterwards shows the new cursor, while
  // UpdateCountEntry is given the old one.
  const int32_t previous = page.listCursor;
  MoveListCursor(page, key);
  if (state.menu.currentPage == kWorkshopCountEntry)
    UpdateCountEntry(items, recipes, state, player, previous);
  if (state.menu.currentPage == kWorkshopDayEntry) UpdateRestPreview(state, player);
}

}  // namespace

void Workshop::SetUp(WorkshopState& state, const ItemTable& items, const RecipeTable& recipes) {
  SetUpMainMenu(state.menu.Page(kWorkshopMainMenu));
  SetUpRecipeList(state.menu.Page(kWorkshopRecipeList));
  SetUpDayEntry(state.menu.Page(kWorkshopDayEntry));
  SetUpTalk(state.menu.Page(kWorkshopTalk));
  SetUpCountEntry(state.menu.Page(kWorkshopCountEntry));
  SetUpMessage(state.menu.Page(kWorkshopShortage), u"素材が足りません。", kWorkshopRecipeList);
  SetUpMessage(state.menu.Page(kWorkshopResult), u"完成。", kWorkshopMainMenu);
  state.menu.currentPage = kWorkshopMainMenu;
  // Comes last, because SetUpRecipeList resets the page these rows go into.
  FillRecipeList(items, recipes, state);
}

void Workshop::Enter(WorkshopState& state, const ItemTable& items, const RecipeTable& recipes) {
  FillRecipeList(items, recipes, state);
}

void FillRecipeList(const ItemTable& items, const RecipeTable& recipes, WorkshopState& state) {
  MenuPage& page = state.menu.Page(kWorkshopRecipeList);
  page.rowCount = kRecipeListLines;
  page.listCursorOn = 1;
  page.listCursor = 0;
  page.listFirst = 0;
  page.listLast = kRecipeListLines - 1;
  TextBuilder days;
  for (int32_t line = 0; line < kRecipeListLines; ++line) {
    const int32_t row = state.listTop + line;
    if (row < 0 || row >= kRecipeRowCount || recipes[static_cast<size_t>(row)].productId == 0) {
      // Lines past the end keep their old texts; they are not drawn.
      page.rowCount = static_cast<uint32_t>(line);
      page.listLast = line - 1;
      return;
    }
    const RecipeDef& recipe = recipes[static_cast<size_t>(row)];
    const ItemDef& product = items[static_cast<size_t>(FindItemRow(items, recipe.productId))];
    // The lines share one builder; without the Clear, 2 days followed by 3 would read 23.
    days.Clear();
    days << recipe.days;
    const std::u16string makeable = ComputeMakeable(items, recipes, state, line);
    page.SetRow(line, kWorkshopCountEntry, product.name, u"", days.Str(), makeable, product.description);
    page.action[static_cast<size_t>(line)] = kActionRecipe;
  }
}

// Returns true when the menu is to follow the row's nextPage, false when the page is settled here
// or the choice is refused. The two entry pages come first, since confirming there finishes a
// craft or a rest whatever the row's action says.
bool WorkshopAction(ItemTable& items, const RecipeTable& recipes, WorkshopState& state, PlayerState& player) {
  const int32_t pageIndex = state.menu.currentPage;
  if (pageIndex == kWorkshopCountEntry) {
    CompleteCraft(items, recipes, state, player);
    return false;
  }
  if (pageIndex == kWorkshopDayEntry) {
    CompleteRest(state, player);
    state.menu.currentPage = kWorkshopMainMenu;
    return false;
  }
  const MenuPage& page = state.menu.Current();
  if (pageIndex == kWorkshopRecipeList && page.rowCount == 0) return false;
  const int32_t row = page.listCursor;
  // A cursor outside the rows counts as action 0 instead of reading past the array.
  const int32_t action = row >= 0 && row < kMenuRows ? page.action[static_cast<size_t>(row)] : 0;
  switch (action) {
    case kActionRecipe: {
      if (row >= kRecipeListLines) return false;
      // The stocks may have changed since the list was filled (an earlier craft, for one).
      state.menu.Page(kWorkshopRecipeList).columnE[static_cast<size_t>(row)] =
          ComputeMakeable(items, recipes, state, row);
      if (state.makeableCount[static_cast<size_t>(row)] <= 0) {
        DebugPrint(u"empty\n");
        state.menu.Page(kWorkshopCountEntry).listCursorOn = 0;
        state.menu.currentPage = kWorkshopShortage;
        return false;
      }
      StartCountEntry(items, recipes, state, row);
      return true;
    }
    case kActionRest:
      StartRestEntry(state, player);
      return true;
    default:
      return true;
  }
}

SceneId WorkshopInput(int32_t key, ItemTable& items, const RecipeTable& recipes, WorkshopState& state,
                      PlayerState& player) {
  switch (key) {
    case kKeyRight:
      if (state.menu.currentPage != kWorkshopRecipeList) return kSceneWorkshop;
      // Moves on by a full list, and only if that one starts with a recipe; the range test must
      // stand before the table access.
      if (const int32_t next = state.listTop + kRecipeListLines;
          next < kRecipeRowCount && recipes[static_cast<size_t>(next)].productId != 0) {
        state.listTop = next;
      }
      FillRecipeList(items, recipes, state);
      return kSceneWorkshop;
    case kKeyLeft:
      if (state.menu.currentPage != kWorkshopRecipeList) return kSceneWorkshop;
      state.listTop = std::max(state.listTop - kRecipeListLines, 0);
      FillRecipeList(items, recipes, state);
      return kSceneWorkshop;
    default:
      break;
  }
  // The lambdas hold references to this call's arguments, so scene must not outlive the call.
  const MenuScene scene{kSceneWorkshop,
                        kWorkshopMainMenu,
                        kWorkshopLeave,
                        &MenuPage::listCursor,
                        [&] { return WorkshopAction(items, recipes, state, player); },
                        [&](CursorKey cursorKey) { MoveCursor(items, recipes, state, player, cursorKey); },
                        [&] { RestoreCountEntryLines(state); }};
  return MenuSceneInput(key, state.menu, scene);
}
