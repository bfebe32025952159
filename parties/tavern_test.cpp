/*
 * Drives the tavern through the whole game object: the tests press keys, then read back the
 * current page, the cursors, the player's state and the debug output. The fixture loads the game
 * data and gives the player a contracted party; EnterTavern walks in from the town, and Request
 * and Dispatch then start from the main menu. A list keeps its cursor while other pages are shown,
 * so some steps depend on the row an earlier one left highlighted. Expected amounts rest on a
 * starting sum of 20000 and on the fees in the loaded destination table.
 */
#include "parties/tavern.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "game/game.h"
#include "input/key_codes.h"
#include "os/system_services.h"
#include "tests/support/scene_game.h"

namespace {

class TavernTest : public SceneTest {
 protected:
  void SetUp() override {
    game_->LoadData();
    player().partyContracted = 1;
    // Compared later to show that neither a dispatch nor a new month changes the contract.
    player().contractedParty = 4;
  }

  void EnterTavern() {
    game_->townCursor = 2;
    Press({kKeyZ});
    // A failed ASSERT returns from this helper only; the calling test runs on.
    ASSERT_EQ(game_->scene, kSceneTavern);
  }
  // From the main menu: request a dispatch (row 0 short, row 1 long).
  void Request(int32_t menuRow) {
    // Set directly rather than by keys, so it works wherever the menu cursor was left.
    game_->tavern.Current().menuCursor = menuRow;
    Press({kKeyZ});
  }
  // From the main menu: request, pick the destination and answer はい.
  void Dispatch(int32_t menuRow, int32_t destination) {
    Request(menuRow);
    // The presses count from the row the list was left on, so destination is a row number only
    // while that list's cursor is still at 0.
    for (int32_t i = 0; i < destination; ++i) Press({kKeyDown});
    // The first Z picks the destination; the second confirms はい, the row the question opens on.
    Press({kKeyZ, kKeyZ});
  }

  int32_t page() const { return game_->tavern.currentPage; }
  PlayerState& player() { return game_->player; }
};

TEST_F(TavernTest, SetUpBuildsTheListsFromTheDestinationTable) {
  const MenuSet& menu = game_->tavern;
  EXPECT_EQ(menu.currentPage, kTavernMenu);
  EXPECT_EQ(menu.Page(kTavernMenu).columnA[0], u"短期");
  EXPECT_EQ(menu.Page(kTavernMenu).columnG[3], u"星見亭を出ます。");
  // A short fee from the first row and a long fee from the last show that each list takes its own
  // fee and that the table is used to its end.
  EXPECT_EQ(menu.Page(kTavernShortList).columnE[0], u"1000Ｇ");
  EXPECT_EQ(menu.Page(kTavernLongList).columnE[12], u"30000Ｇ");
  EXPECT_EQ(menu.Page(kTavernLongList).headers[2], u"難易度");
  EXPECT_EQ(menu.Page(kTavernShortList).columnB[7], game_->destinations[7].name);
  EXPECT_EQ(menu.Page(kTavernShortQuestion).sourcePage, kTavernShortList);
  EXPECT_EQ(menu.Page(kTavernLongQuestion).sourcePage, kTavernLongList);
}

struct RequestCase {
  const char* what;
  int32_t shortDispatched, longDispatched, contracted;
  uint32_t day;
  int32_t menuRow;  // 0 short, 1 long
  int32_t wantPage;
};

TEST_F(TavernTest, RequestsAreCheckedInTheirOrder) {
  const RequestCase cases[] = {
      {"short on day 20", 0, 0, 1, 20, 0, kTavernShortList},
      {"short on day 21", 0, 0, 1, 21, 0, kTavernShortTooLate},
      {"long on day 10", 0, 0, 1, 10, 1, kTavernLongList},
      {"long on day 11", 0, 0, 1, 11, 1, kTavernLongTooLate},
      {"long on day 15", 0, 0, 1, 15, 1, kTavernLongTooLate},
      {"short on day 15", 0, 0, 1, 15, 0, kTavernShortList},
      {"no contract, too late", 0, 0, 0, 30, 0, kTavernNoContract},
      {"no contract, long", 0, 0, 0, 1, 1, kTavernNoContract},
      {"long after a short", 1, 0, 1, 1, 1, kTavernAlreadyDispatched},
      {"short after a long", 0, 1, 1, 1, 0, kTavernAlreadyDispatched},
      {"dispatched, no contract, late", 1, 0, 0, 30, 0, kTavernAlreadyDispatched},
  };
  EnterTavern();
  for (const RequestCase& c : cases) {
    // Each case starts from the main menu and overwrites every player field the checks read, so
    // none depends on the case before it.
    game_->tavern.currentPage = kTavernMenu;
    player().shortDispatched = c.shortDispatched;
    player().longDispatched = c.longDispatched;
    player().partyContracted = c.contracted;
    player().day = c.day;
    DebugCapture debug;
    Request(c.menuRow);
    EXPECT_EQ(page(), c.wantPage) << c.what;
    EXPECT_EQ(debug.Text(), c.menuRow == 0 ? u"Flag Hit\n" : u"2nd Flag Hit\n") << c.what;
    // Asking is free; the fee is taken only at the question.
    EXPECT_EQ(player().money, 20000u) << c.what;
    // On a list Z would go on to the question, so only the refusals are closed this way.
    if (c.wantPage != kTavernShortList && c.wantPage != kTavernLongList) {
      Press({kKeyZ});
      EXPECT_EQ(page(), kTavernMenu) << c.what << ": Z on the refusal";
    }
  }
}

TEST_F(TavernTest, ExactlyTheFeeIsPaidAndOnlyTheDispatchIsRecorded) {
  // The last day for a long dispatch, with exactly the long fee of row 12 in hand: both limits are
  // met at once.
  player().day = 10;
  player().money = 30000;
  EnterTavern();
  // A copy taken after entering, so the comparison covers the dispatch alone.
  const PlayerState before = player();
  Dispatch(1, 12);
  EXPECT_EQ(page(), kTavernMenu);
  EXPECT_EQ(player().money, 0u);
  EXPECT_EQ(player().longDispatched, 1);
  EXPECT_EQ(player().shortDispatched, 0);
  EXPECT_EQ(player().dispatchDestination, 12);
  EXPECT_EQ(player().partyContracted, before.partyContracted);
  EXPECT_EQ(player().contractedParty, before.contractedParty);
  EXPECT_EQ(player().day, before.day);
}

TEST_F(TavernTest, TooLittleMoneyIsRefusedOnlyAtYes) {
  // One less than the short fee of row 0, which is 1000.
  player().money = 999;
  EnterTavern();
  Request(0);
  ASSERT_EQ(page(), kTavernShortList);
  Press({kKeyZ});
  ASSERT_EQ(page(), kTavernShortQuestion);
  Press({kKeyZ});
  EXPECT_EQ(page(), kTavernShortOfMoney);
  EXPECT_EQ(game_->tavern.Current().columnF[0], u"資金不足です。");
  EXPECT_EQ(player().money, 999u);
  EXPECT_EQ(player().shortDispatched, 0);
  Press({kKeyX});
  EXPECT_EQ(page(), kTavernMenu);
}

TEST_F(TavernTest, NoAndCancelReturnToTheirListOnTheSameDestination) {
  EnterTavern();
  // Early enough for both kinds, whose last days are 20 and 10.
  player().day = 5;
  for (int32_t menuRow : {0, 1}) {
    const int32_t list = menuRow == 0 ? kTavernShortList : kTavernLongList;
    game_->tavern.currentPage = kTavernMenu;
    Request(menuRow);
    // Neither list has been moved yet, so two presses of Down go from row 0 to row 2.
    Press({kKeyDown, kKeyDown, kKeyZ});
    Press({kKeyDown, kKeyZ});  // いいえ
    EXPECT_EQ(page(), list) << menuRow;
    EXPECT_EQ(game_->tavern.Current().menuCursor, 2) << menuRow;
    // Opens the question again from the kept row, this time to leave it by cancel instead of いいえ.
    Press({kKeyZ, kKeyX});
    EXPECT_EQ(page(), list) << menuRow;
    EXPECT_EQ(game_->tavern.Current().menuCursor, 2) << menuRow;
    Press({kKeyX});
    EXPECT_EQ(page(), kTavernMenu) << menuRow;
  }
  EXPECT_EQ(player().money, 20000u);
  EXPECT_EQ(player().shortDispatched + player().longDispatched, 0);
}

TEST_F(TavernTest, ANewMonthAllowsANewDispatchAndKeepsTheContract) {
  player().day = 1;
  EnterTavern();
  Dispatch(0, 3);
  ASSERT_EQ(player().shortDispatched, 1);
  Request(0);
  EXPECT_EQ(page(), kTavernAlreadyDispatched);
  // Request left the menu cursor on row 0, so one Up wraps to row 3.
  Press({kKeyZ, kKeyUp, kKeyZ});  // back to the menu, 出る
  ASSERT_EQ(game_->scene, kSceneTown);
  // Pressing Left in the town passes the time; 30 presses from day 1 reach month 2.
  for (int i = 0; i < 30; ++i) Press({kKeyLeft});
  ASSERT_EQ(player().month, 2u);
  EXPECT_EQ(player().partyContracted, 1);
  EXPECT_EQ(player().contractedParty, 4);
  // The old destination stays recorded into the new month; only the two dispatched flags decide
  // whether another request is allowed.
  EXPECT_EQ(player().dispatchDestination, 3);
  EnterTavern();
  Dispatch(0, 1);  // the list reopens on row 3; one down is row 4
  EXPECT_EQ(player().shortDispatched, 1);
  EXPECT_EQ(player().dispatchDestination, 4);
  // The short fees of rows 3 and 4, 3000 and 4500, leave 12500.
  EXPECT_EQ(player().money, 20000u - 3000u - 4500u);
}

TEST_F(TavernTest, TalkAndLeaving) {
  EnterTavern();
  Press({kKeyUp});  // wraps to 出る
  EXPECT_EQ(game_->tavern.Current().menuCursor, 3);
  Press({kKeyUp, kKeyZ});  // 話す
  EXPECT_EQ(page(), kTavernTalk);
  // A notice has a single row, so the cursor stays at 0.
  Press({kKeyDown});
  EXPECT_EQ(game_->tavern.Current().menuCursor, 0);
  Press({kKeyZ});
  EXPECT_EQ(page(), kTavernMenu);
  Press({kKeyX});
  EXPECT_EQ(game_->scene, kSceneTown);
  // The page is the main menu again after leaving, not kTavernLeave, so the next visit opens
  // there.
  EXPECT_EQ(page(), kTavernMenu);
}

}  // namespace
