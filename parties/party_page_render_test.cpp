/*
 * Draws guild and tavern pages and probes the picture: single pixels for boxes, panels and bars,
 * and rectangles for the presence of text. The tests put the page number and the cursors straight
 * into the game instead of pressing keys, then draw one frame through ShowGuild or ShowTavern.
 * Cursors must therefore be set before the Show call.
 */
#include "parties/party_page_render.h"

#include <gtest/gtest.h>

#include "os/system_services.h"
#include "parties/guild.h"
#include "parties/tavern.h"
#include "tests/support/scene_game.h"
#include "tests/support/scene_screen.h"

namespace {

constexpr int32_t kBarProbeX = 30;  // inside every panel and bar, left of all text
constexpr int32_t kBarHalf = 16;    // a bar is 32 high

class PartyPageRenderTest : public SceneTest {
 protected:
  // The tables are filled first, because both set-up calls build their pages from them.
  void SetUp() override {
    Game& game = *game_;
    game.player.Initialize();
    FillPartyTable(game.parties);
    FillDestinationTable(game.destinations);
    TavernSetUp(game.tavern, game.destinations);
    GuildSetUp(game.guild, game.parties);
  }
  void ShowGuild(int32_t page) {
    game_->scene = kSceneGuild;
    game_->guild.currentPage = page;
    frame.Draw();
  }
  void ShowTavern(int32_t page) {
    game_->scene = kSceneTavern;
    game_->tavern.currentPage = page;
    frame.Draw();
  }
  // The colour across the middle of a bar whose top is at y.
  uint32_t BarAt(int32_t y) const { return frame.Pixel(kBarProbeX, y + kBarHalf); }

  // Declared before frame, so it is built first and destroyed last.
  DebugCapture debug;
  // Built from game_ before SetUp runs, so the game must already exist when the fixture is
  // constructed.
  SceneScreen frame{*game_};
};

TEST_F(PartyPageRenderTest, MenuPagesHighlightTheirOwnCursor) {
  // The guild highlights with the list cursor, the tavern with the menu cursor.
  game_->guild.Page(kGuildMenuFree).listCursor = 2;
  // The two cursors differ on purpose: following this one would put the bar at 200 instead of 250.
  game_->guild.Page(kGuildMenuFree).menuCursor = 0;
  ShowGuild(kGuildMenuFree);
  EXPECT_EQ(frame.Pixel(kBarProbeX, 20), kMessageBoxLeftColour);
  EXPECT_EQ(frame.Pixel(420, 20), kMessageBoxRightColour);
  // Rows start at 200 and are 25 apart, so row 2 is at 200 + 25 * 2 = 250.
  EXPECT_EQ(BarAt(250), kMenuBarColour);
  EXPECT_EQ(BarAt(200), kMenuPanelColour);
  EXPECT_TRUE(frame.HasInk({50, 200, 100, 224})) << "label of row 0";
  EXPECT_TRUE(frame.HasInk({50, 275, 100, 299})) << "label of row 3";
  // The four rows start at 200, 225, 250 and 275; a fifth would start at 300.
  EXPECT_FALSE(frame.HasInk({50, 300, 100, 324})) << "nothing below the last row";
  EXPECT_TRUE(frame.HasInk({50, 25, 300, 49})) << "the highlighted row's note";

  game_->tavern.Page(kTavernMenu).menuCursor = 1;
  game_->tavern.Page(kTavernMenu).listCursor = 3;
  ShowTavern(kTavernMenu);
  EXPECT_EQ(BarAt(225), kMenuBarColour);
  // Row 3, where the tavern's list cursor points, must stay plain.
  EXPECT_EQ(BarAt(275), kMenuPanelColour);
  EXPECT_TRUE(frame.HasInk({50, 200, 100, 224})) << "tavern labels come from column A";
  EXPECT_TRUE(frame.HasInk({50, 25, 300, 49})) << "tavern notes come from column G";
}

TEST_F(PartyPageRenderTest, ListPagesShowHeadersRowsAndTheHighlightBelowTheHeader) {
  game_->guild.Page(kGuildContractList).listCursor = 4;
  ShowGuild(kGuildContractList);
  // List rows begin at 225, one line below the headers at 200, so row 4 has its bar at 325.
  EXPECT_EQ(BarAt(225 + 25 * 4), kListBarColour);
  EXPECT_EQ(BarAt(225), kListPanelColour);
  EXPECT_TRUE(frame.HasInk({50, 200, 150, 224})) << "first header";
  EXPECT_TRUE(frame.HasInk({300, 200, 350, 224})) << "rank header, ending at 350";
  EXPECT_TRUE(frame.HasInk({440, 200, 500, 224})) << "fee header, ending at 500";
  EXPECT_FALSE(frame.HasInk({502, 200, 535, 549})) << "nothing right of the fee column";
  // The thirteenth row starts at 225 + 25 * 12 = 525, which shows that the list is drawn to its
  // end.
  EXPECT_TRUE(frame.HasInk({440, 525, 500, 549})) << "fee of the last party, row 12";
  EXPECT_TRUE(frame.HasInk({50, 25, 300, 49})) << "the highlighted party's description";

  game_->tavern.Page(kTavernLongList).menuCursor = 12;
  ShowTavern(kTavernLongList);
  EXPECT_EQ(BarAt(225 + 25 * 12), kListBarColour);
}

TEST_F(PartyPageRenderTest, QuestionsShowThePointerAndTheirSourceList) {
  game_->guild.Page(kGuildContractList).listCursor = 3;
  game_->guild.Page(kGuildContractQuestion).listCursor = 1;
  ShowGuild(kGuildContractQuestion);
  // The answers lie at 75 and 100, so cursor 1 marks the second.
  EXPECT_EQ(BarAt(100), kMenuBarColour) << "pointer on いいえ";
  EXPECT_EQ(BarAt(225 + 25 * 3), kListBarColour) << "the source list's own highlight";
  EXPECT_TRUE(frame.HasInk({50, 25, 150, 49})) << "the question";
  EXPECT_TRUE(frame.HasInk({50, 75, 100, 99})) << "はい";
  EXPECT_TRUE(frame.HasInk({50, 100, 100, 124})) << "いいえ";

  game_->tavern.Page(kTavernLongList).menuCursor = 5;
  game_->tavern.Page(kTavernLongQuestion).menuCursor = 0;
  // A decoy again: the tavern's pointer must follow the menu cursor to 75, not this one to 100.
  game_->tavern.Page(kTavernLongQuestion).listCursor = 1;
  ShowTavern(kTavernLongQuestion);
  EXPECT_EQ(BarAt(75), kMenuBarColour);
  EXPECT_EQ(BarAt(225 + 25 * 5), kListBarColour);

  // The question alone draws no list.
  ShowGuild(kGuildEndQuestion);
  EXPECT_EQ(BarAt(75), kMenuBarColour);
  // This point lies inside the list panel when a list is drawn, so the clear colour proves there
  // is none.
  EXPECT_EQ(frame.Pixel(kBarProbeX, 300), kClearColour);
}

TEST_F(PartyPageRenderTest, MessagesInTheTopBoxAndTalkInTheBottomBox) {
  ShowGuild(kGuildShortOfMoney);
  EXPECT_EQ(frame.Pixel(kBarProbeX, 20), kMessageBoxLeftColour);
  EXPECT_TRUE(frame.HasInk({50, 25, 200, 49}));
  // Neither a list panel nor the bottom box may appear with a message.
  EXPECT_EQ(frame.Pixel(kBarProbeX, 300), kClearColour);
  EXPECT_EQ(frame.Pixel(kBarProbeX, 450), kClearColour);

  ShowTavern(kTavernTalk);
  // Talk leaves the top box out altogether, not merely empty.
  EXPECT_EQ(frame.Pixel(kBarProbeX, 20), kClearColour);
  EXPECT_EQ(frame.Pixel(kBarProbeX, 445), kMessageBoxLeftColour);
  EXPECT_TRUE(frame.HasInk({50, 450, 400, 474}));
  EXPECT_FALSE(frame.HasInk({50, 25, 400, 49}));
}

}  // namespace
