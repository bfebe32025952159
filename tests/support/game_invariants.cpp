/*
 * Tests a game's state in two ways and reports each failure as a line of text. BrokenInvariants
 * looks at one state alone and holds its fields to fixed ranges and sets of values. WrappedCounts
 * compares a state with counts taken earlier, so SnapshotCounts must run before the key and
 * WrappedCounts after it. Both collect their findings in a local Checker that carries on after a
 * failure, so one call can return several lines, and the game itself is only read.
 */
#include "tests/support/game_invariants.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string_view>

#include "commerce/monthly_stock.h"
#include "game/game.h"
#include "game/scene_table.h"

namespace {

// Far beyond what play can earn: money above it can only be a subtraction that wrapped.
constexpr uint32_t kWrappedMoney = 0x80000000u;

// A field's name as a finding gives it: "base", "base[index]" or "base[index].member". Made into text
// only for a field that broke, since the checks run after every key of a fuzz run.
struct FieldName {
  FieldName(const char* name) : base(name) {}  // implicit: most checks name a plain field
  FieldName(std::string_view name, int32_t row, std::string_view field = {})
      : base(name), index(row), member(field) {}

  // Both names are views, not copies, so the text behind them must outlive the FieldName. Literals
  // do, and so does the set name held by CheckMenuSet's caller.
  std::string_view base;
  int32_t index = -1;  // none when below 0
  std::string_view member;

  // {"items", 7, "owned"} becomes "items[7].owned". With index -1 the brackets are left out, which
  // is how CheckMenuSet gets "workshop.currentPage".
  std::string Text() const {
    std::string text(base);
    if (index >= 0) text.append("[").append(std::to_string(index)).append("]");
    if (!member.empty()) text.append(".").append(member);
    return text;
  }
};

class Checker {
 public:
  // Both ends are allowed. The 64-bit parameters hold signed and unsigned 32-bit fields alike
  // without changing their value, so money of 3000000000 does not turn negative here.
  void InRange(const FieldName& name, int64_t value, int64_t low, int64_t high) {
    if (value < low || value > high)
      Fail(name, value, "outside " + std::to_string(low) + ".." + std::to_string(high));
  }
  void OneOf(const FieldName& name, int64_t value, std::initializer_list<int64_t> allowed) {
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
      Fail(name, value, "is not one of its values");
  }
  void Fail(const FieldName& name, int64_t value, const std::string& why) {
    std::ostringstream line;
    line << name.Text() << " " << value << " " << why;
    broken.push_back(line.str());
  }
  std::vector<std::string> broken;
};

void CheckMenuSet(Checker& check, std::string_view name, const MenuSet& menu,
                  std::initializer_list<int64_t> pages) {
  // A menu set's fields read "workshop.currentPage": the set's name, then the member.
  const auto field = [name](std::string_view member) { return FieldName{name, -1, member}; };
  check.OneOf(field("currentPage"), menu.currentPage, pages);
  // A page number outside the page count stops here, before Current() is asked for that page; a
  // finding from OneOf is kept. A page that exists but is not in the scene's set still has its
  // cursors checked.
  if (menu.currentPage < 0 || menu.currentPage >= kMenuPageCount) return;
  const MenuPage& page = menu.Current();
  if (page.listCursorOn != 0) {
    // With numberEntry set the bounds may stand in either order, so a first of 9 and a last of 0
    // allow 0..9. Without it, a last below the first means an empty list, handled apart below.
    const int32_t low = std::min(page.listFirst, page.listLast);
    const int32_t high = std::max(page.listFirst, page.listLast);
    // An empty list (last below first) leaves its cursor on row 0.
    if (page.numberEntry == 0 && page.listLast < page.listFirst) {
      check.InRange(field("listCursor"), page.listCursor, 0, 0);
    } else {
      check.InRange(field("listCursor"), page.listCursor, low, high);
    }
  }
  // Checked whether or not the list cursor is on.
  check.InRange(field("menuCursor"), page.menuCursor, std::min(page.menuFirst, page.menuLast),
                std::max(page.menuFirst, page.menuLast));
}

}  // namespace

std::vector<std::string> BrokenInvariants(const Game& game, TableValues tables) {
  Checker check;
  const bool sound = tables == TableValues::Sound;
  check.OneOf("scene", game.scene, {0, 2, 3, 4, 5, 7, 8});
  // Separate from the set above, so an unknown scene number can give two lines, and a number
  // listed there still needs its table entry.
  if (FindScene(game.scene) == nullptr) check.Fail("scene", game.scene, "has no entry in the scene table");

  const PlayerState& player = game.player;
  check.InRange("player.month", player.month, 1, 12);
  check.InRange("player.day", player.day, 1, 30);
  // Money is unsigned, so spending 150 out of 100 leaves 4294967246 rather than -50, which this
  // limit catches. Tables of any value could reach such amounts honestly, so the check needs sound
  // ones.
  if (sound && player.money >= kWrappedMoney) check.Fail("player.money", player.money, "wrapped");
  if (sound && player.salesThisMonth >= kWrappedMoney)
    check.Fail("player.salesThisMonth", player.salesThisMonth, "wrapped");
  // The count stops one short of the array size, so the last slot always belongs to the unused
  // part.
  check.InRange("player.hallStockCount", player.hallStockCount, 0, kHallStockSize - 1);
  // Walks the whole array, not just the counted part: with a count of 2, slots 0 and 1 must hold
  // goods rows and the slots from 2 on must be 0. The loop is bounded by the array size, so a
  // broken count cannot lead it outside.
  for (int i = 0; i < kHallStockSize; ++i) {
    const int32_t row = player.hallStock[i];
    if (i < player.hallStockCount) {
      check.InRange({"player.hallStock", i}, row, kFirstHallGoodsRow, kLastHallGoodsRow);
    } else {
      check.InRange({"player.hallStock", i}, row, 0, 0);
    }
  }
  // 0 lies outside the auction rows' check and is accepted as it is.
  if (player.auctionItem != 0)
    check.InRange("player.auctionItem", player.auctionItem, kFirstAuctionRow, kLastAuctionRow);
  check.InRange("player.contractedParty", player.contractedParty, 0, kPartyCount - 1);
  check.InRange("player.dispatchDestination", player.dispatchDestination, 0, kDestinationCount - 1);

  // The flag sits in the loop condition, so with tables of any value no row is looked at.
  for (int row = 0; sound && row < kItemRowCount; ++row) {
    const ItemDef& item = game.items[row];
    if (item.owned < 0) check.Fail({"items", row, "owned"}, item.owned, "below 0");
    if (item.marketStock < 0) check.Fail({"items", row, "marketStock"}, item.marketStock, "below 0");
  }

  check.InRange("townCursor", game.townCursor, 0, 5);

  const TradingPostState& post = game.tradingPost;
  check.OneOf("tradingPost.phase", static_cast<int32_t>(post.phase), {0, 1, 2, 3, 4, 5, 7});
  check.InRange("tradingPost.menuRow", post.menuRow, 0, 3);
  check.InRange("tradingPost.listRow", post.listRow, 0, 12);
  check.InRange("tradingPost.firstRow", post.firstRow, 0, kItemRowCount - 1);
  // The first row moves in pages of 13, matching listRow's 0..12: 26 passes and 27 does not.
  if (post.firstRow % 13 != 0) check.Fail("tradingPost.firstRow", post.firstRow, "is not a multiple of 13");
  check.InRange("tradingPost.tradeChoice", post.tradeChoice, 0, 1);
  check.InRange("tradingPost.gambleChoice", post.gambleChoice, 0, 1);
  // A holding below 0 from the tables reads as a huge one where the post compares unsigned, so it can be
  // sold past 99 at a time.
  check.InRange("tradingPost.count", post.count, 0, sound ? 99 : std::numeric_limits<int32_t>::max());
  if (post.price < 0) check.Fail("tradingPost.price", post.price, "below 0");

  const GatheringHallState& hall = game.gatheringHall;
  check.OneOf("gatheringHall.mode", static_cast<int32_t>(hall.mode), {0, 1, 2, 3, 4, 5});
  check.InRange("gatheringHall.menuRow", hall.menuRow, 0, 3);
  // With an empty goods list the cursor is left unwrapped until Z or X resets it.
  if (player.hallStockCount > 0)
    check.InRange("gatheringHall.goodsRow", hall.goodsRow, 0, player.hallStockCount - 1);
  check.InRange("gatheringHall.buyConfirm", hall.buyConfirm, 0, 1);
  check.InRange("gatheringHall.auctionConfirm", hall.auctionConfirm, 0, 1);
  // A bid above the money is accepted in the other modes; it is a finding just while the mode is
  // Bid.
  if (hall.bid > player.money && hall.mode == HallMode::Bid)
    check.Fail("gatheringHall.bid", hall.bid, "above the money");

  CheckMenuSet(check, "workshop", game.workshop.menu, {1, 2, 3, 4, 6, 8, 9});
  check.InRange("workshop.listTop", game.workshop.listTop, 0, kRecipeRowCount - 1);
  if (game.workshop.listTop % 13 != 0)
    check.Fail("workshop.listTop", game.workshop.listTop, "is not a multiple of 13");
  CheckMenuSet(check, "guild", game.guild, {1, 2, 3, 4, 6, 9, 10, 11});
  CheckMenuSet(check, "tavern", game.tavern, {1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 14});

  check.InRange("saveLoad.mode", static_cast<int32_t>(game.saveLoad.mode), 0, 2);
  check.InRange("saveLoad.actionRow", game.saveLoad.actionRow, 0, 1);
  return check.broken;
}

// Copies the values out, so the snapshot stays as it was while the game goes on changing.
CountSnapshot SnapshotCounts(const Game& game) {
  CountSnapshot counts;
  for (int row = 0; row < kItemRowCount; ++row) {
    counts.owned[row] = game.items[row].owned;
    counts.marketStock[row] = game.items[row].marketStock;
  }
  counts.money = game.player.money;
  counts.salesThisMonth = game.player.salesThisMonth;
  return counts;
}

std::vector<std::string> WrappedCounts(const CountSnapshot& before, const Game& after) {
  Checker check;
  // A load puts back whatever the save held; nothing before it says what that may be.
  if (after.scene == kSceneSaveLoad && after.saveLoad.message == u"ロードしました。") return check.broken;

  // Example: 2147483647 plus 1 wraps to -2147483648, a move of -4294967295, far past the limit,
  // while 3 falling to -5 is a move of -8 and passes. The difference is taken in 64 bits because
  // in 32 it could itself overflow.
  constexpr int64_t kFurthestMove = std::numeric_limits<int32_t>::max();
  const auto jumped = [](int32_t from, int32_t to) {
    const int64_t move = int64_t{to} - from;
    return move > kFurthestMove || move < -kFurthestMove;
  };
  for (int row = 0; row < kItemRowCount; ++row) {
    const ItemDef& item = after.items[row];
    if (jumped(before.owned[row], item.owned))
      check.Fail({"items", row, "owned"}, item.owned, "wrapped from " + std::to_string(before.owned[row]));
    // A jump that lands exactly on standardStock is taken for a restock, which sets the count
    // instead of adding to it.
    if (jumped(before.marketStock[row], item.marketStock) && item.marketStock != item.standardStock)
      check.Fail({"items", row, "marketStock"}, item.marketStock,
                 "wrapped from " + std::to_string(before.marketStock[row]));
  }
  const PlayerState& player = after.player;
  // Sales that rise while money falls point to an addition that wrapped the money; money that
  // stays equal passes.
  if (player.salesThisMonth > before.salesThisMonth && player.money < before.money)
    check.Fail("player.money", player.money, "fell during a sale, from " + std::to_string(before.money));
  // A fall to exactly 0 is accepted as the reset at a month change.
  if (player.salesThisMonth < before.salesThisMonth && player.salesThisMonth != 0)
    check.Fail("player.salesThisMonth", player.salesThisMonth,
               "fell without a month change, from " + std::to_string(before.salesThisMonth));
  return check.broken;
}
