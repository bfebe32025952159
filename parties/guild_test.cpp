/*
 * Plays the guild scene by key presses on a loaded game and checks the page, the cursors, the
 * money and the contract after them. Most tests walk in with EnterGuild, and those about hiring go
 * on with AskForParty, which stops at the question so that the test gives the answer. Cursors stay
 * where earlier presses left them, so the key sequences depend on what was pressed before.
 */
#include "parties/guild.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "game/game.h"
#include "input/key_codes.h"
#include "tests/support/scene_game.h"

namespace {

class GuildTest : public SceneTest {
 protected:
  // Loading the data also builds the guild's pages, which the first test checks without entering
  // the scene.
  void SetUp() override { game_->LoadData(); }

  // The ASSERT macros need a function returning void, so the helpers return nothing.
  void EnterGuild() {
    game_->townCursor = 3;
    Press({kKeyZ});
    ASSERT_EQ(game_->scene, kSceneGuild);
  }
  // From the free main menu, highlights party row and asks to contract it.
  void AskForParty(int32_t row) {
    Press({kKeyZ});  // 契約
    ASSERT_EQ(page(), kGuildContractList);
    // Counted from row 0, so the list's cursor must not have moved yet. Asking for row 2 a second
    // time would end on row 4.
    for (int32_t i = 0; i < row; ++i) Press({kKeyDown});
    Press({kKeyZ});
    ASSERT_EQ(page(), kGuildContractQuestion);
  }

  int32_t page() const { return game_->guild.currentPage; }
  PlayerState& player() { return game_->player; }
};

TEST_F(GuildTest, SetUpBuildsTheListsFromThePartyTable) {
  const MenuSet& menu = game_->guild;
  EXPECT_EQ(menu.currentPage, kGuildMenuFree);
  const MenuPage& list = menu.Page(kGuildContractList);
  EXPECT_EQ(list.rowCount, 13u);
  EXPECT_EQ(list.headers[0], u"パーティー名");
  EXPECT_EQ(list.headers[3], u"契約料");
  EXPECT_EQ(list.columnB[0], game_->parties[0].name);
  EXPECT_EQ(list.columnD[12], u"Ｓ");
  EXPECT_EQ(list.columnE[0], u"200Ｇ");
  EXPECT_EQ(list.columnE[12], u"18000Ｇ");
  EXPECT_EQ(list.columnF[4], game_->parties[4].description);
  EXPECT_EQ(menu.Page(kGuildMenuFree).columnB[0], u"契約");
  EXPECT_EQ(menu.Page(kGuildMenuContracted).columnB[0], u"解約");
  EXPECT_EQ(menu.Page(kGuildMenuFree).columnF[3], u"冒険者ギルドを出ます。");
}

// Party 3 costs 800, so this is the edge of the fee check: 800 is not less than 800, and 0
// remains.
TEST_F(GuildTest, ContractWithExactlyTheFeeLeavesNothing) {
  player().money = 800;
  EnterGuild();
  AskForParty(3);
  Press({kKeyZ});  // はい
  EXPECT_EQ(page(), kGuildMenuContracted);
  EXPECT_EQ(player().money, 0u);
  EXPECT_EQ(player().partyContracted, 1);
  EXPECT_EQ(player().contractedParty, 3);
}

// One short of party 3's fee of 800.
TEST_F(GuildTest, TooLittleMoneyShowsTheMessageAndChangesNothing) {
  player().money = 799;
  EnterGuild();
  AskForParty(3);
  Press({kKeyZ});
  EXPECT_EQ(page(), kGuildShortOfMoney);
  EXPECT_EQ(game_->guild.Current().columnF[0], u"資金不足です。");
  // A notice has no cursor to move, so the arrow keys must neither change the page nor hide its
  // text.
  Press({kKeyUp, kKeyDown});
  EXPECT_EQ(page(), kGuildShortOfMoney);
  EXPECT_EQ(player().money, 799u);
  EXPECT_EQ(player().partyContracted, 0);
  Press({kKeyX});
  EXPECT_EQ(page(), kGuildMenuFree);
}

TEST_F(GuildTest, NoAndCancelReturnToTheListOnTheSameParty) {
  EnterGuild();
  AskForParty(5);
  // Down moves the question's cursor to its second row; the list keeps its own cursor on party 5.
  Press({kKeyDown, kKeyZ});  // いいえ
  EXPECT_EQ(page(), kGuildContractList);
  EXPECT_EQ(game_->guild.Current().listCursor, 5);
  Press({kKeyZ});
  EXPECT_EQ(page(), kGuildContractQuestion);
  Press({kKeyX});
  EXPECT_EQ(page(), kGuildContractList);
  EXPECT_EQ(game_->guild.Current().listCursor, 5);
  // 20000 is the money a new game starts with.
  EXPECT_EQ(player().money, 20000u);
  EXPECT_EQ(player().partyContracted, 0);
}

TEST_F(GuildTest, LookingThroughThePartiesChangesNothing) {
  EnterGuild();
  Press({kKeyDown, kKeyZ});  // 確認
  EXPECT_EQ(page(), kGuildBrowseList);
  Press({kKeyUp});  // wraps to the last party
  EXPECT_EQ(game_->guild.Current().listCursor, 12);
  // Rows of this list link straight to the main menu and carry no contract action.
  Press({kKeyZ});
  EXPECT_EQ(page(), kGuildMenuFree);
  EXPECT_EQ(player().money, 20000u);
  EXPECT_EQ(player().partyContracted, 0);

  // With a contract, the same walk lands on the contracted menu.
  player().partyContracted = 1;
  // The free menu's cursor is still on 確認, so the first Z opens the list and the second one
  // returns.
  Press({kKeyZ, kKeyZ});
  EXPECT_EQ(page(), kGuildMenuContracted);
  EXPECT_EQ(player().partyContracted, 1);
}

TEST_F(GuildTest, EndingAContractRefundsNothingAndANewOneCostsTheFullFee) {
  EnterGuild();
  AskForParty(2);
  Press({kKeyZ});
  // Party 2 costs 500: 20000 - 500 = 19500.
  ASSERT_EQ(player().money, 19500u);
  ASSERT_EQ(page(), kGuildMenuContracted);
  Press({kKeyZ});  // 解約
  EXPECT_EQ(page(), kGuildEndQuestion);
  Press({kKeyZ});  // はい
  EXPECT_EQ(page(), kGuildMenuFree);
  EXPECT_EQ(player().partyContracted, 0);
  EXPECT_EQ(player().contractedParty, 0);
  EXPECT_EQ(player().money, 19500u);

  // The list still highlights party 2, and hiring it again costs the full fee.
  Press({kKeyZ, kKeyZ, kKeyZ});
  // The three presses pass the menu, the list and the question, whose cursors have not moved:
  // 19500 - 500 = 19000.
  EXPECT_EQ(player().money, 19000u);
  EXPECT_EQ(player().contractedParty, 2);
}

TEST_F(GuildTest, DecliningToEndTheContractKeepsIt) {
  player().partyContracted = 1;
  player().contractedParty = 7;
  EnterGuild();
  Press({kKeyZ, kKeyDown, kKeyZ});  // 解約, いいえ
  EXPECT_EQ(page(), kGuildMenuContracted);
  // The same question is left by X this time, which must keep the contract just as いいえ does.
  Press({kKeyZ, kKeyX});
  EXPECT_EQ(page(), kGuildMenuContracted);
  EXPECT_EQ(player().partyContracted, 1);
  EXPECT_EQ(player().contractedParty, 7);
}

TEST_F(GuildTest, MainMenuFollowsTheContractOnEnteringAfterZAndAfterX) {
  // Entering: page 1 turns into page 9 when a party was contracted meanwhile.
  EnterGuild();
  Press({kKeyX});
  ASSERT_EQ(game_->scene, kSceneTown);
  EXPECT_EQ(page(), kGuildMenuFree);
  // Set directly while the player is in town, so only the enter hook can bring up page 9.
  player().partyContracted = 1;
  EnterGuild();
  EXPECT_EQ(page(), kGuildMenuContracted);

  // After X back to page 1.
  Press({kKeyDown, kKeyZ});  // 確認
  // Page 9 keeps its cursor between visits, so each single Down below goes one row further: 確認,
  // 話す, then 出る.
  ASSERT_EQ(page(), kGuildBrowseList);
  Press({kKeyX});
  EXPECT_EQ(page(), kGuildMenuContracted);

  // After Z on the talk line.
  Press({kKeyDown, kKeyZ});  // 話す
  ASSERT_EQ(page(), kGuildTalk);
  Press({kKeyUp, kKeyDown});
  EXPECT_EQ(page(), kGuildTalk);
  EXPECT_EQ(game_->guild.Current().listCursor, 0);
  Press({kKeyZ});
  EXPECT_EQ(page(), kGuildMenuContracted);

  // Leaving from page 9 goes through page 5 and stores page 1; coming back shows page 9 again.
  Press({kKeyDown, kKeyZ});  // 出る
  EXPECT_EQ(game_->scene, kSceneTown);
  EXPECT_EQ(page(), kGuildMenuFree);
  EnterGuild();
  EXPECT_EQ(page(), kGuildMenuContracted);
}

// X leaves without passing the 出る row, so the cursor is still on row 1 when the player comes back.
TEST_F(GuildTest, CancelOnTheMainMenuLeavesAndKeepsThePage) {
  EnterGuild();
  Press({kKeyDown, kKeyX});
  EXPECT_EQ(game_->scene, kSceneTown);
  EXPECT_EQ(page(), kGuildMenuFree);
  EnterGuild();
  EXPECT_EQ(game_->guild.Current().listCursor, 1);
}

}  // namespace
