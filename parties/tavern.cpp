/*
 * Runs the tavern as a graph of menu pages: TavernSetUp fills them from the destination table, and
 * TavernInput hands each key to the shared menu scene code together with callbacks into this code.
 * Confirming a row runs TavernAction, which either lets the row's nextPage link be followed or
 * sets currentPage itself and returns false. A dispatch passes through two such actions: an ask on
 * the main menu, which checks whether the request is allowed, and a pay on the question page,
 * which checks the money and records the dispatch. The chosen destination is not stored in
 * between; it is the cursor left on the list page.
 */
#include "parties/tavern.h"

#include "input/key_codes.h"
#include "parties/party_page_render.h"
#include "ui/debug_print.h"
#include "ui/menu_scene.h"
#include "ui/text_builder.h"

namespace {

// Kept in MenuPage::action and switched on in TavernAction. They start at 1 because 0 marks a row
// that only follows its link.
constexpr int32_t kActionAskShort = 1;
constexpr int32_t kActionAskLong = 2;
constexpr int32_t kActionPayShort = 3;
constexpr int32_t kActionPayLong = 4;

enum class DispatchKind { Short, Long };

// The range is inclusive, so last is the row count minus one: 3 for the four rows of the main
// menu, 0 for a notice with a single row.
void SetMenuRange(MenuPage& page, int32_t last) {
  page.menuCursor = 0;
  page.menuFirst = 0;
  page.menuLast = last;
}

void SetUpMainMenu(MenuPage& page) {
  struct Row {
    const char16_t* label;
    int32_t next;
    int32_t action;
    const char16_t* note;
  };
  static constexpr Row kRows[4] = {
      {u"短期", kTavernShortList, kActionAskShort, u"契約しているパーティーを短期派遣します。"},
      {u"長期", kTavernLongList, kActionAskLong, u"契約しているパーティーを長期派遣します。"},
      {u"話す", kTavernTalk, 0, u"バーテンと話します。"},
      {u"出る", kTavernLeave, 0, u"星見亭を出ます。"},
  };
  page.Reset();
  page.id = kTavernMenu;
  page.kind = kPartyPageMenu;
  page.rowCount = 4;
  for (int32_t row = 0; row < 4; ++row) {
    page.columnA[row] = kRows[row].label;
    page.columnG[row] = kRows[row].note;
    page.nextPage[row] = kRows[row].next;
    page.action[row] = kRows[row].action;
  }
  // No tavern page has the number 0: the main menu has nothing to go back to, and cancelling there
  // leaves the scene.
  page.backPage = 0;
  SetMenuRange(page, 3);
}

// All rows link to the same question page, so which destination was picked survives only as this
// page's cursor. The fee is turned into text here, while PayDispatch reads the number from the
// table again.
void SetUpDestinationList(MenuPage& page, int32_t id, int32_t next, DispatchKind kind,
                          const DestinationTable& destinations) {
  page.Reset();
  page.id = id;
  page.kind = kPartyPageList;
  page.rowCount = kDestinationCount;
  // The headers line up with the first four texts given to SetRow: name, a blank, rank and fee.
  page.headers = {u"地名", u"", u"難易度", u"派遣料"};
  for (int32_t row = 0; row < kDestinationCount; ++row) {
    const Destination& place = destinations[row];
    TextBuilder fee;
    fee << (kind == DispatchKind::Short ? place.shortFee : place.longFee) << u"Ｇ";
    page.SetRow(row, next, place.name, u"", place.rank, fee.Str(), place.description);
  }
  page.backPage = kTavernMenu;
  SetMenuRange(page, kDestinationCount - 1);
}

// A talk line or a refusal: one text, confirmed or cancelled back to the main menu.
void SetUpNotice(MenuPage& page, int32_t id, int32_t kind, const char16_t* text) {
  page.Reset();
  page.id = id;
  page.kind = kind;
  page.columnF[0] = text;
  page.nextPage[0] = kTavernMenu;
  page.backPage = kTavernMenu;
  SetMenuRange(page, 0);
}

void SetUpQuestion(MenuPage& page, int32_t id, int32_t payAction, int32_t list) {
  page.Reset();
  page.MakeYesNo(id, kPartyPageQuestionOverList, u"派遣しますか？", payAction, list, list);
  // PayDispatch reads the cursor of this page, so it must name the list that leads to the
  // question. With the other list, the wrong row would be charged and recorded.
  page.sourcePage = list;
}

// The request checks, in their order: one dispatch a month, a contracted party, the deadline.
// Returns the refusal page, or 0 when the request may go on to the destination list.
int32_t RefusalOf(const PlayerState& player, uint32_t lastDay, int32_t tooLatePage) {
  // Either flag blocks both kinds of dispatch. The order matters when several refusals apply: with
  // a dispatch made, no contract and day 30, the player is told of the dispatch.
  if (player.shortDispatched == 1 || player.longDispatched == 1) return kTavernAlreadyDispatched;
  if (player.partyContracted == 0) return kTavernNoContract;
  // The last day itself still passes: for a short request 20 > 20 is false, and day 21 is the
  // first one refused.
  if (player.day > lastDay) return tooLatePage;
  return 0;
}

// A refusal sets the page and returns false, so that the row's own link to the destination list is
// not followed over it.
bool AskForDispatch(MenuSet& menu, const PlayerState& player, uint32_t lastDay, int32_t tooLatePage) {
  const int32_t refusal = RefusalOf(player, lastDay, tooLatePage);
  if (refusal == 0) return true;
  menu.currentPage = refusal;
  return false;
}

bool PayDispatch(MenuSet& menu, PlayerState& player, const DestinationTable& destinations,
                 DispatchKind kind) {
  // Needs the question page to be current still, since sourcePage is read from it. The list shows
  // the table in order, so its cursor is also the table index.
  const int32_t row = menu.Page(menu.Current().sourcePage).menuCursor;
  const Destination& place = destinations[static_cast<size_t>(row)];
  const uint32_t fee = kind == DispatchKind::Short ? place.shortFee : place.longFee;
  // Checked before anything is written, so a refusal leaves the player unchanged. Money equal to
  // the fee is enough, and the subtraction below cannot go under zero.
  if (player.money < fee) {
    menu.currentPage = kTavernShortOfMoney;
    return false;
  }
  (kind == DispatchKind::Short ? player.shortDispatched : player.longDispatched) = 1;
  player.dispatchDestination = row;
  player.money -= fee;
  // A dispatch brings nothing back yet: the game only records where the party went. The outcome of a
  // dispatch (what the party finds, when it returns) would be worked out here.
  return true;
}

}  // namespace

void TavernSetUp(MenuSet& menu, const DestinationTable& destinations) {
  SetUpMainMenu(menu.Page(kTavernMenu));
  SetUpDestinationList(menu.Page(kTavernShortList), kTavernShortList, kTavernShortQuestion,
                       DispatchKind::Short, destinations);
  SetUpDestinationList(menu.Page(kTavernLongList), kTavernLongList, kTavernLongQuestion, DispatchKind::Long,
                       destinations);
  SetUpNotice(menu.Page(kTavernTalk), kTavernTalk, kPartyPageTalk,
              u"派遣先とパーティーの相性には気をつけて。");
  SetUpQuestion(menu.Page(kTavernShortQuestion), kTavernShortQuestion, kActionPayShort, kTavernShortList);
  SetUpQuestion(menu.Page(kTavernLongQuestion), kTavernLongQuestion, kActionPayLong, kTavernLongList);
  SetUpNotice(menu.Page(kTavernShortTooLate), kTavernShortTooLate, kPartyPageMessage,
              u"短期派遣は毎月２０日以前に申請してください。");
  SetUpNotice(menu.Page(kTavernLongTooLate), kTavernLongTooLate, kPartyPageMessage,
              u"長期派遣は毎月１０日以前に申請してください。");
  SetUpNotice(menu.Page(kTavernShortOfMoney), kTavernShortOfMoney, kPartyPageMessage, u"資金不足です。");
  SetUpNotice(menu.Page(kTavernNoContract), kTavernNoContract, kPartyPageMessage,
              u"派遣するにはパーティーと契約しないといけません。");
  SetUpNotice(menu.Page(kTavernAlreadyDispatched), kTavernAlreadyDispatched, kPartyPageMessage,
              u"既に今月は派遣済みです。");
  menu.currentPage = kTavernMenu;
}

bool TavernAction(MenuSet& menu, PlayerState& player, const DestinationTable& destinations) {
  const MenuPage& page = menu.Current();
  switch (page.action[static_cast<size_t>(page.menuCursor)]) {
    case kActionAskShort:
      // Printed before the checks, so a refused request writes it too. The tests compare the text
      // exactly.
      DebugPrint(u"Flag Hit\n");
      return AskForDispatch(menu, player, kShortDispatchLastDay, kTavernShortTooLate);
    case kActionAskLong:
      DebugPrint(u"2nd Flag Hit\n");
      return AskForDispatch(menu, player, kLongDispatchLastDay, kTavernLongTooLate);
    case kActionPayShort:
      return PayDispatch(menu, player, destinations, DispatchKind::Short);
    case kActionPayLong:
      return PayDispatch(menu, player, destinations, DispatchKind::Long);
    // Rows with action 0, such as talk and leave, need nothing done before their link is followed.
    default:
      return true;
  }
}

SceneId TavernInput(int32_t key, MenuSet& menu, PlayerState& player, const DestinationTable& destinations) {
  // Built anew for each key. The lambdas hold references to this call's arguments, so the scene
  // must not be kept after the call returns.
  const MenuScene scene{kSceneTavern,
                        kTavernMenu,
                        kTavernLeave,
                        &MenuPage::menuCursor,
                        [&] { return TavernAction(menu, player, destinations); },
                        [&](CursorKey cursorKey) { MoveMenuCursor(menu.Current(), cursorKey); },
                        {}};
  return MenuSceneInput(key, menu, scene);
}

void TavernRender(Canvas& canvas, const MenuSet& menu) {
  DrawPartyPage(canvas, menu, kTavernPageStyle);
}
