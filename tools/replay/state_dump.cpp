/*
 * Turns a Game into ordered JSON, whose keys keep the order in which they are written here.
 * DumpGameState builds the top object and calls a helper for each larger part. The tavern and the
 * guild are plain menu sets, while the workshop adds its own keys to what DumpMenuSet returns.
 * Texts are converted from UTF-16 to UTF-8, and most enum values are written as names.
 */
#include "tools/replay/state_dump.h"

#include "commerce/game_random.h"
#include "game/game.h"
#include "game/player_fields.h"
#include "os/utf.h"

namespace {

using Json = nlohmann::ordered_json;

// How many of the count entry page's columnF rows are dumped; it must not exceed kMenuRows.
constexpr int kCountEntryLines = 3;

// The switch has no default, so a compiler that warns about unhandled enum values can point out a
// new phase. A value without a case gives "unknown" and the dump goes on.
const char* PhaseName(TradingPhase phase) {
  switch (phase) {
    case TradingPhase::Menu:
      return "Menu";
    case TradingPhase::ItemList:
      return "ItemList";
    case TradingPhase::BuyOrSell:
      return "BuyOrSell";
    case TradingPhase::BuyCount:
      return "BuyCount";
    case TradingPhase::SellCount:
      return "SellCount";
    case TradingPhase::Talk:
      return "Talk";
    case TradingPhase::GambleConfirm:
      return "GambleConfirm";
  }
  return "unknown";
}

// Shared by the chosen slot, the autosave and the older autosaves, so that all of them read alike
// in the dump.
const char* SlotName(SaveSlotView slot) {
  switch (slot) {
    case SaveSlotView::None:
      return "None";
    case SaveSlotView::Saved:
      return "Saved";
    case SaveSlotView::Unreadable:
      return "Unreadable";
  }
  return "unknown";
}

const char* ModeName(HallMode mode) {
  switch (mode) {
    case HallMode::Menu:
      return "Menu";
    case HallMode::Goods:
      return "Goods";
    case HallMode::AuctionQuestion:
      return "AuctionQuestion";
    case HallMode::Talk:
      return "Talk";
    case HallMode::BuyConfirm:
      return "BuyConfirm";
    case HallMode::Bid:
      return "Bid";
  }
  return "unknown";
}

// Walks the table from PlayerFields, so a field added there appears here without a change. A
// single value is read at index 0; a list becomes an array of count values, even when count is 1.
Json DumpPlayer(const PlayerState& p) {
  Json out = Json::object();
  for (const PlayerField& field : PlayerFields()) {
    if (!field.isList) {
      out[std::string(field.name)] = field.get(p, 0);
      continue;
    }
    Json values = Json::array();
    for (size_t i = 0; i < field.count; ++i) values.push_back(field.get(p, i));
    out[std::string(field.name)] = values;
  }
  return out;
}

Json DumpItems(const ItemTable& items) {
  Json rows = Json::array();
  for (const ItemDef& item : items) {
    // Each element is a pair that starts with a string, which is what makes the JSON library build
    // an object. One element of another shape would turn the row into an array.
    rows.push_back({
        {"id", item.id},
        {"name", Utf16ToUtf8(item.name)},
        {"category", item.category},
        {"basePrice", item.basePrice},
        {"standardStock", item.standardStock},
        {"marketStock", item.marketStock},
        {"owned", item.owned},
        {"reserved", item.reserved},
        {"description", Utf16ToUtf8(item.description)},
    });
  }
  return rows;
}

// A menu set as its current page and that page's cursor fields.
Json DumpMenuSet(const MenuSet& menu) {
  Json out{{"currentPage", menu.currentPage}};
  // An index outside 0 to 99 has no page to read. The dump then holds the index alone, without the
  // cursor keys.
  if (menu.currentPage < 0 || menu.currentPage >= kMenuPageCount) return out;
  const MenuPage& page = menu.Current();
  out["listCursorOn"] = page.listCursorOn;
  out["listCursor"] = page.listCursor;
  out["listFirst"] = page.listFirst;
  out["listLast"] = page.listLast;
  out["numberEntry"] = page.numberEntry;
  out["menuCursor"] = page.menuCursor;
  out["menuFirst"] = page.menuFirst;
  out["menuLast"] = page.menuLast;
  return out;
}

// The two entry pages are read by fixed index, so their values are dumped whichever page is
// current.
Json DumpWorkshop(const WorkshopState& workshop) {
  Json out = DumpMenuSet(workshop.menu);
  out["listTop"] = workshop.listTop;
  out["purchaseCost"] = workshop.purchaseCost;
  out["makeableCount"] = workshop.makeableCount;
  const MenuPage& countEntry = workshop.menu.Page(kWorkshopCountEntry);
  Json lines = Json::array();
  // countEntry is const, so this takes the const operator[]: a column never written gives empty
  // texts and allocates nothing.
  for (int line = 0; line < kCountEntryLines; ++line) lines.push_back(Utf16ToUtf8(countEntry.columnF[line]));
  // On an entry page the list cursor is the number being entered, not a row. The days below are
  // read the same way.
  out["countEntry"] = {{"count", countEntry.listCursor}, {"lines", lines}};
  out["restEntry"] = {{"days", workshop.menu.Page(kWorkshopDayEntry).listCursor}};
  return out;
}

Json DumpTradingPost(const TradingPostState& post) {
  return {
      {"phase", PhaseName(post.phase)},
      {"menuRow", post.menuRow},
      {"listRow", post.listRow},
      {"firstRow", post.firstRow},
      {"tradeChoice", post.tradeChoice},
      {"count", post.count},
      {"price", post.price},
      {"gambleChoice", post.gambleChoice},
  };
}

Json DumpGatheringHall(const GatheringHallState& hall) {
  return {
      {"mode", ModeName(hall.mode)},
      {"menuRow", hall.menuRow},
      {"goodsRow", hall.goodsRow},
      {"buyConfirm", hall.buyConfirm},
      {"auctionConfirm", hall.auctionConfirm},
      {"bid", hall.bid},
      {"auctionOutcome", static_cast<int32_t>(hall.auctionOutcome)},  // 0 none, 1 won, 2 lost
  };
}

// The keys of the first block are in every dump. The two autosave keys depend on what was found,
// so a reader must test for them.
Json DumpSaveLoad(const SaveLoadState& saveLoad) {
  Json dump = {
      {"mode", static_cast<int32_t>(saveLoad.mode)},
      {"actionRow", saveLoad.actionRow},
      {"slotRow", saveLoad.slotRow},
      {"slot", SlotName(saveLoad.slot)},
      {"slotMonth", saveLoad.slotMonth},
      {"slotDay", saveLoad.slotDay},
      {"slotMoney", saveLoad.slotMoney},
      {"message", Utf16ToUtf8(saveLoad.message)},
  };
  // Only a load list that found an autosave has its entry.
  if (saveLoad.autosave != SaveSlotView::None) {
    dump["autosave"] = {{"slot", SlotName(saveLoad.autosave)},
                        {"month", saveLoad.autosaveMonth},
                        {"day", saveLoad.autosaveDay},
                        {"money", saveLoad.autosaveMoney}};
  }
  // And the older ones only where there are any, newest first.
  Json older = Json::array();
  // Empty entries are skipped, not taken as the end, so a place in the dumped array need not match
  // the index here: with None then Saved, the saved one comes out at place 0.
  for (const SaveSummary& summary : saveLoad.olderAutosaves) {
    if (summary.view == SaveSlotView::None) continue;
    older.push_back({{"slot", SlotName(summary.view)},
                     {"month", summary.month},
                     {"day", summary.day},
                     {"money", summary.money}});
  }
  if (!older.empty()) dump["olderAutosaves"] = older;
  return dump;
}

}  // namespace

nlohmann::ordered_json DumpGameState(const Game& game) {
  // Every key but randomState is read from game. That one comes from GameRandomState at the moment
  // of the call, so a dump taken after further draws would not match the rest of the state.
  return {
      {"scene", game.scene},
      {"townCursor", game.townCursor},
      {"player", DumpPlayer(game.player)},
      {"items", DumpItems(game.items)},
      {"workshop", DumpWorkshop(game.workshop)},
      {"tradingPost", DumpTradingPost(game.tradingPost)},
      {"tavern", DumpMenuSet(game.tavern)},
      {"guild", DumpMenuSet(game.guild)},
      {"gatheringHall", DumpGatheringHall(game.gatheringHall)},
      {"saveLoad", DumpSaveLoad(game.saveLoad)},
      {"randomState", GameRandomState()},
  };
}
