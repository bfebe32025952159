#include "game/complete_save.h"

#include <gtest/gtest.h>

#include <limits>

#include "commerce/game_random.h"
#include "commerce/monthly_stock.h"
#include "game/save_load.h"
#include "input/key_codes.h"
#include "os/system_services.h"
#include "parties/guild.h"
#include "parties/tavern.h"
#include "tests/support/save_load_fixture.h"

namespace {

using namespace save_load_testing;

// Must name the same file as kCompleteSavePath; otherwise the damage tests would alter a file that
// loading does not read.
constexpr char kCompleteSave[] = "Data/komorebiya_save.txt";

// Replaces the line that starts with name followed by a space.
std::string ReplaceLine(std::string text, const std::string& name, const std::string& line) {
  // The newline in front ties the match to a line start, so the file's first line cannot be found.
  // The space behind keeps "item" from matching "itemSave" and "hallStock" from matching
  // "hallStockCount". The first match wins, so "item" means row 0.
  const size_t at = text.find("\n" + name + " ");
  if (at == std::string::npos) {
    // ADD_FAILURE marks the test as failed without stopping it, so the unchanged text is returned
    // to let the caller go on.
    ADD_FAILURE() << "no line " << name;
    return text;
  }
  const size_t end = text.find('\n', at + 1);
  // Both newlines stay in place. In "\nday 15\n" at is 0 and end is 7, so the 6 characters from
  // index 1 are replaced.
  return text.replace(at + 1, end - at - 1, line);
}

class CompleteSaveTest : public SaveLoadTest {
 protected:
  void SetUp() override {
    SaveLoadTest::SetUp();
    for (int32_t row = 0; row < kItemRowCount; ++row) {
      // Row 7, for example, gets id 1007, owned 2 and marketStock 7, which lets tests work out the
      // expected numbers.
      ItemDef& item = game_->items[row];
      item.id = 1000 + row;
      item.name = u"品" + Utf8ToUtf16(std::to_string(row));
      item.owned = row % 5;
      item.marketStock = row;
    }
    game_->scene = kSceneTown;
  }

  // From the town, through the sixth row.
  void EnterSaveScene() {
    ASSERT_EQ(game_->scene, kSceneTown);
    // Down moves the cursor from 4 to 5, the sixth row counting from 0, wherever it stood before.
    // A failing ASSERT here leaves only this helper; the calling test goes on.
    game_->townCursor = 4;
    Press({kKeyDown, kKeyZ});
    ASSERT_EQ(game_->scene, kSceneSaveLoad);
  }
  // One X reaches the town only from the scene's first choice. From an open save or load list, X
  // just goes back to that choice.
  void LeaveSaveScene() {
    Press({kKeyX});
    ASSERT_EQ(game_->scene, kSceneTown);
  }
  // Needs the game to be in the town already, since Z acts on whatever scene is current.
  void Visit(int32_t townRow, SceneId scene) {
    game_->townCursor = townRow;
    Press({kKeyZ});
    ASSERT_EQ(game_->scene, scene);
  }

  // Moves a cursor or a page in every other scene, so that a load that fails to start them afresh shows.
  void DisturbTheOtherScenes() {
    // The values are written straight into the scenes, so the current scene and the player stay as
    // they are.
    game_->guild.currentPage = kGuildBrowseList;
    game_->guild.Page(kGuildBrowseList).listCursor = 6;
    game_->tavern.Page(kTavernLongList).menuCursor = 4;
    game_->workshop.menu.currentPage = 3;
    game_->workshop.listTop = 13;
    game_->tradingPost.menuRow = 2;
    game_->tradingPost.phase = TradingPhase::ItemList;
    game_->gatheringHall.menuRow = 1;
    game_->gatheringHall.bid = 900;
  }
};

TEST_F(CompleteSaveTest, TheTownsSixthRowLeadsToTheSaveScene) {
  DebugCapture debug;
  EnterSaveScene();
  EXPECT_EQ(game_->townCursor, 5);
  EXPECT_NE(debug.Text().find(u"Data/save10.txt : Not So\n"), std::u16string::npos);
  EXPECT_EQ(ReadBytes("Data/save00.txt").size(), 34u);
  LeaveSaveScene();
  // The town keeps the row it was left from, so the next Down or Z starts there.
  EXPECT_EQ(game_->townCursor, 5);
}

TEST_F(CompleteSaveTest, LoadPutsTheGameWhereItWasSaved) {
  // The scenes of the game straight after start-up, as the replay tool dumps them.
  const char* const scenes[] = {"workshop", "tradingPost", "tavern", "guild", "gatheringHall"};
  std::string freshScenes;
  nlohmann::ordered_json freshDump;
  {
    // A second game supplies the expected scenes, because loading starts them afresh instead of
    // bringing back their cursors and pages.
    Game fresh;
    fresh.LoadData();
    freshScenes = DumpScenes(fresh);
    const nlohmann::ordered_json all = DumpGameState(fresh);
    for (const char* scene : scenes) freshDump[scene] = all[scene];
  }
  // Play: days pass, a party is hired, a dispatch is paid, the month's gamble and hall are used.
  Press({kKeyLeft, kKeyLeft, kKeyLeft});
  Visit(3, kSceneGuild);
  Press({kKeyZ, kKeyDown, kKeyDown, kKeyZ, kKeyZ});  // contract party 2
  ASSERT_EQ(game_->player.contractedParty, 2);
  Press({kKeyUp, kKeyZ});  // 出る
  Visit(2, kSceneTavern);
  Press({kKeyZ, kKeyDown, kKeyZ, kKeyZ});  // short dispatch to row 1
  ASSERT_EQ(game_->player.shortDispatched, 1);
  Press({kKeyUp, kKeyZ});
  ASSERT_EQ(game_->scene, kSceneTown);
  // These fields are set by hand to values the loader accepts: 55 and 60 pass as hall goods and 63
  // as an auction item, whereas 5 and 12 are refused in the damaged cases below.
  game_->player.gambledThisMonth = 1;
  game_->player.salesThisMonth = 1234;
  game_->player.hallStockCount = 2;
  game_->player.hallStock[0] = 55;
  game_->player.hallStock[1] = 60;
  game_->player.auctionItem = 63;
  game_->items[5].owned = 7;
  game_->items[6].marketStock = 0;
  // Moves the generator on before saving; the seven draws after the save move it away again, so
  // only a restored state can match.
  for (int i = 0; i < 3; ++i) GameRandom();
  // The 18000 left shows that both the contract and the dispatch were really paid for by the key
  // sequences above.
  ASSERT_EQ(game_->player.money, 20000u - 500u - 1500u);

  EnterSaveScene();
  // The first Z opens the save list and the second writes the save.
  Press({kKeyZ, kKeyZ});
  EXPECT_EQ(game_->saveLoad.message, u"セーブしました。");
  const std::string saved = DumpGame(*game_);
  // These parts are left out of the comparison: five scenes restart on loading, and the save
  // scene's own message and cursor differ between saving and loading.
  const auto kept = {"workshop", "tradingPost", "tavern", "guild", "gatheringHall", "saveLoad"};
  const nlohmann::ordered_json savedDump = StateWithout(*game_, kept);
  LeaveSaveScene();

  // Change everything again.
  for (int i = 0; i < 40; ++i) Press({kKeyLeft});
  Visit(3, kSceneGuild);
  Press({kKeyDown, kKeyZ, kKeyZ});  // from 出る, where the cursor was left, round to 解約; はい
  ASSERT_EQ(game_->player.partyContracted, 0);
  Press({kKeyX});
  game_->player.money = 3;
  game_->player.auctionItem = 0;
  game_->items[5].owned = 0;
  game_->items[6].marketStock = 40;
  // The last row held 99 % 5 = 4, so this shows whether loading reaches the end of the table.
  game_->items[99].owned = 12;
  for (int i = 0; i < 7; ++i) GameRandom();
  DisturbTheOtherScenes();
  // Without a real difference here, the equal dumps after loading would prove nothing.
  ASSERT_NE(DumpGame(*game_), saved);

  EnterSaveScene();
  // Down goes to the load row, Z opens its list, and the second Z loads.
  Press({kKeyDown, kKeyZ, kKeyZ});
  EXPECT_EQ(game_->saveLoad.message, u"ロードしました。");
  EXPECT_EQ(game_->saveLoad.mode, SaveLoadMode::Choose);
  EXPECT_EQ(game_->scene, kSceneSaveLoad);
  EXPECT_EQ(DumpGame(*game_), saved);
  EXPECT_EQ(StateWithout(*game_, kept), savedDump);
  EXPECT_EQ(DumpScenes(*game_), freshScenes);
  const nlohmann::ordered_json loaded = DumpGameState(*game_);
  for (const char* scene : scenes) EXPECT_EQ(loaded[scene], freshDump[scene]) << scene;

  // The game goes on from there: X to the town, and the guild shows the contracted menu.
  LeaveSaveScene();
  Visit(3, kSceneGuild);
  // The guild restarted on loading, so this page follows from the restored contract and not from a
  // remembered page.
  EXPECT_EQ(game_->guild.currentPage, kGuildMenuContracted);
}

// One way to spoil a good save, with the message the player must then see. damage is a plain
// function pointer, so its lambdas cannot capture anything; what labels a failure.
struct DamagedCase {
  const char* what;
  std::string (*damage)(const std::string& save);
  const char16_t* message;
};

TEST_F(CompleteSaveTest, DamagedSavesAreRefusedAndChangeNothing) {
  EnterSaveScene();
  Press({kKeyZ, kKeyZ});
  const std::string good = ReadBytes(kCompleteSave);
  ASSERT_FALSE(good.empty());
  const std::string itemSave = ReadBytes("Data/save100.txt");

  static std::string itemSaveBytes;
  itemSaveBytes = itemSave;
  const DamagedCase cases[] = {
      {"cut in half", [](const std::string& s) { return s.substr(0, s.size() / 2); },
       u"セーブデータが途中で切れています。"},
      {"last line missing", [](const std::string& s) { return s.substr(0, s.rfind("end\n")); },
       u"セーブデータが途中で切れています。"},
      {"empty", [](const std::string&) { return std::string(); }, u"セーブデータが途中で切れています。"},
      {"a later version", [](const std::string& s) { return ReplaceLine(s, "version", "version 3"); },
       u"このバージョンでは読めないセーブデータです。"},
      {"month 13", [](const std::string& s) { return ReplaceLine(s, "month", "month 13"); },
       u"セーブデータの数値が範囲を超えています。"},
      {"money beyond 32 bits",
       [](const std::string& s) { return ReplaceLine(s, "money", "money 4294967296"); },
       u"セーブデータの数値が範囲を超えています。"},
      {"a holding beyond 32 bits",
       [](const std::string& s) { return ReplaceLine(s, "item", "item 0 1000 2147483648 0 品0"); },
       u"セーブデータの数値が範囲を超えています。"},
      {"a stamp that is no hash",
       [](const std::string& s) { return ReplaceLine(s, "itemSave", "itemSave 12 0123456789abcdeg"); },
       u"セーブデータが壊れています。"},
      {"a version 1 save with a stamp",
       [](const std::string& s) { return ReplaceLine(s, "version", "version 1"); },
       u"セーブデータが壊れています。"},
      {"a party that does not exist",
       [](const std::string& s) { return ReplaceLine(s, "contractedParty", "contractedParty 13"); },
       u"セーブデータの数値が範囲を超えています。"},
      {"hall goods beyond their count",
       [](const std::string& s) {
         return ReplaceLine(s, "hallStock", "hallStock 52 60 68 0 5 0 0 0 0 0 0 0 0");
       },
       u"セーブデータの数値が範囲を超えています。"},
      {"a hall good that is no hall good",
       [](const std::string& s) {
         return ReplaceLine(ReplaceLine(s, "hallStockCount", "hallStockCount 1"), "hallStock",
                            "hallStock 5 0 0 0 0 0 0 0 0 0 0 0 0");
       },
       u"セーブデータの数値が範囲を超えています。"},
      {"an auction item that is no auction item",
       [](const std::string& s) { return ReplaceLine(s, "auctionItem", "auctionItem 12"); },
       u"セーブデータの数値が範囲を超えています。"},
      // Fields each in range that no play gives together: the month changed, and the new month's hall
      // already there.
      {"a month change with the hall's goods still there",
       [](const std::string& s) { return ReplaceLine(s, "monthChanged", "monthChanged 1"); },
       u"このゲームのセーブデータではありません。"},
      {"a month change with twelve hall goods and no auction",
       [](const std::string& s) {
         std::string changed = ReplaceLine(s, "monthChanged", "monthChanged 1");
         changed = ReplaceLine(changed, "hallStockCount", "hallStockCount 12");
         changed = ReplaceLine(changed, "hallStock", "hallStock 52 53 54 55 56 57 58 59 60 61 62 63 0");
         return ReplaceLine(changed, "auctionItem", "auctionItem 0");
       },
       u"このゲームのセーブデータではありません。"},
      {"a number beyond 64 bits",
       [](const std::string& s) {
         return ReplaceLine(s, "randomState", "randomState 99999999999999999999999");
       },
       u"セーブデータの数値が範囲を超えています。"},
      {"the item save", [](const std::string&) { return itemSaveBytes; },
       u"このゲームのセーブデータではありません。"},
      {"some other text", [](const std::string&) { return std::string("[settings]\nvolume=3\n"); },
       u"このゲームのセーブデータではありません。"},
      {"a word for a number", [](const std::string& s) { return ReplaceLine(s, "money", "money lots"); },
       u"セーブデータが壊れています。"},
      {"a line missing", [](const std::string& s) { return ReplaceLine(s, "day", "# no day"); },
       u"セーブデータが壊れています。"},
      {"two numbers for one", [](const std::string& s) { return ReplaceLine(s, "day", "day 3 4"); },
       u"セーブデータが壊れています。"},
      {"rows out of order",
       [](const std::string& s) { return ReplaceLine(s, "item", "item 1 1001 1 1 品1"); },
       u"セーブデータが壊れています。"},
      {"text after the end", [](const std::string& s) { return s + "item 100 0 0 0\nend\n"; },
       u"セーブデータが壊れています。"},
  };

  // A different game state, so that any applied value would show.
  LeaveSaveScene();
  for (int i = 0; i < 20; ++i) Press({kKeyLeft});
  game_->player.money = 77;
  game_->items[3].owned = 9;
  GameRandom();
  DisturbTheOtherScenes();
  const std::string state = DumpGame(*game_);
  const std::string scenes = DumpScenes(*game_);
  EnterSaveScene();
  const nlohmann::ordered_json whole = StateWithout(*game_, {"saveLoad"});

  for (const DamagedCase& c : cases) {
    WriteBytes(kCompleteSave, c.damage(good));
    LoadThroughTheScene();
    EXPECT_EQ(game_->saveLoad.message, c.message) << c.what;
    EXPECT_EQ(game_->saveLoad.mode, SaveLoadMode::Choose) << c.what;
    EXPECT_EQ(DumpGame(*game_), state) << c.what;
    EXPECT_EQ(DumpScenes(*game_), scenes) << c.what;
    EXPECT_EQ(StateWithout(*game_, {"saveLoad"}), whole) << c.what;
  }

  fs::remove(kCompleteSave);
  fs::create_directory(kCompleteSave);
  LoadThroughTheScene();
  EXPECT_EQ(game_->saveLoad.message, u"セーブデータを読み込めませんでした。");
  fs::remove(kCompleteSave);
  LoadThroughTheScene();
  EXPECT_EQ(game_->saveLoad.message, u"セーブデータがありません。");
  EXPECT_EQ(DumpGame(*game_), state);
  EXPECT_EQ(DumpScenes(*game_), scenes);

  // The good save still loads, and the item save was never touched by loading.
  WriteBytes(kCompleteSave, good);
  LoadThroughTheScene();
  EXPECT_EQ(game_->saveLoad.message, u"ロードしました。");
  EXPECT_EQ(ReadBytes("Data/save100.txt"), itemSave);
}

// The hall's goods and auction item at the ends of their rows, each in a slot play fills, load back.
TEST_F(CompleteSaveTest, TheHallsFirstAndLastRowsLoadBack) {
  struct Case {
    int32_t count;
    int32_t first, second;
    int32_t auction;
  };
  const Case cases[] = {{2, kFirstHallGoodsRow, kLastHallGoodsRow, kLastAuctionRow},
                        {1, kLastHallGoodsRow, 0, kFirstAuctionRow}};
  for (const Case& c : cases) {
    PlayerState& player = game_->player;
    player.hallStock.fill(0);
    player.hallStockCount = c.count;
    player.hallStock[0] = c.first;
    player.hallStock[1] = c.second;
    player.auctionItem = c.auction;
    const PlayerState saved = player;
    EnterSaveScene();
    Press({kKeyZ, kKeyZ});
    ASSERT_EQ(game_->saveLoad.message, u"セーブしました。");
    player.hallStockCount = 0;
    player.hallStock.fill(0);
    player.auctionItem = 0;
    Press({kKeyDown, kKeyZ, kKeyZ});
    EXPECT_EQ(game_->saveLoad.message, u"ロードしました。") << c.first << " " << c.second << " " << c.auction;
    EXPECT_EQ(game_->player, saved);
    LeaveSaveScene();
  }
}

TEST_F(CompleteSaveTest, FileListsShowWhatIsThere) {
  EnterSaveScene();
  Press({kKeyZ});  // save list, nothing saved yet
  EXPECT_EQ(game_->saveLoad.slot, SaveSlotView::None);
  Press({kKeyX, kKeyDown, kKeyZ});  // load list
  EXPECT_EQ(game_->saveLoad.slot, SaveSlotView::None);
  Press({kKeyZ});
  EXPECT_EQ(game_->saveLoad.message, u"セーブデータがありません。");

  game_->player.money = 4321;
  game_->player.day = 28;
  SaveThroughTheScene();
  game_->saveLoad.actionRow = 1;
  Press({kKeyZ});
  EXPECT_EQ(game_->saveLoad.mode, SaveLoadMode::Load);
  EXPECT_EQ(game_->saveLoad.slot, SaveSlotView::Saved);
  EXPECT_EQ(game_->saveLoad.slotMonth, 1u);
  EXPECT_EQ(game_->saveLoad.slotDay, 28u);
  EXPECT_EQ(game_->saveLoad.slotMoney, 4321u);
  Press({kKeyX});

  // The header and month are valid but the text stops there, so the list must judge the whole
  // file, not just the values it shows.
  WriteBytes(kCompleteSave, "KOMOREBIYA GAME SAVE\nversion 1\nmonth 1\n");
  Press({kKeyZ});
  EXPECT_EQ(game_->saveLoad.slot, SaveSlotView::Unreadable);
}

TEST_F(CompleteSaveTest, AMessageLastsUntilTheNextKeyWhichDoesWhatItAlwaysDoes) {
  EnterSaveScene();
  Press({kKeyZ, kKeyZ});
  ASSERT_EQ(game_->saveLoad.message, u"セーブしました。");
  // The key is not used up by dismissing the message: the same Down also moves from row 0 to row
  // 1.
  Press({kKeyDown});
  EXPECT_TRUE(game_->saveLoad.message.empty());
  EXPECT_EQ(game_->saveLoad.actionRow, 1);
  Press({kKeyZ, kKeyZ});
  ASSERT_EQ(game_->saveLoad.message, u"ロードしました。");
  Press({kKeyX});
  EXPECT_EQ(game_->scene, kSceneTown);
  EXPECT_TRUE(game_->saveLoad.message.empty());
}

TEST_F(CompleteSaveTest, ARowWhoseIdChangedKeepsItsValues) {
  EnterSaveScene();
  Press({kKeyZ, kKeyZ});
  // The save holds id 1004 with 4 owned and 4 in stock, so 11 and 12 can survive only if the row
  // is skipped. Row 7 must still go from 30 back to 2.
  game_->items[4].id = 5555;
  game_->items[4].owned = 11;
  game_->items[4].marketStock = 12;
  game_->items[7].owned = 30;
  DebugCapture debug;
  LoadThroughTheScene();
  EXPECT_EQ(game_->saveLoad.message, u"ロードしました。");
  EXPECT_EQ(game_->items[4].owned, 11);
  EXPECT_EQ(game_->items[4].marketStock, 12);
  EXPECT_EQ(game_->items[7].owned, 7 % 5);
  EXPECT_NE(debug.Text().find(u"row 4 holds id 5555, the save has id 1004"), std::u16string::npos)
      << "debug output";
}

TEST_F(CompleteSaveTest, TheSaveIsPlainTextAndKeepsExtremeValues) {
  game_->player.money = 4294967295u;
  game_->player.daysLeft = 0;
  game_->items[2].id = -5;
  // A tab or carriage return in a name must become a space, or it could upset the line layout of
  // the save.
  game_->items[2].name = u"名前\tに\r制御文字";
  // Larger than the signed 32-bit maximum of 2147483647, so the state must be written and read as
  // unsigned.
  SetGameRandomState(4000000000u);
  EnterSaveScene();
  Press({kKeyZ, kKeyZ});
  const std::string text = ReadBytes(kCompleteSave);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(text.rfind("KOMOREBIYA GAME SAVE\nversion 2\nitemSave ", 0), 0u);
  EXPECT_NE(text.find("\nmonth 1\nday 15\n"), std::string::npos);
  EXPECT_NE(text.find("\nmoney 4294967295\n"), std::string::npos);
  EXPECT_NE(text.find("\ngamblePrizes 84 18 84 37 84 18 40 37 84 44 40 37 84 44 40 49\n"), std::string::npos);
  EXPECT_NE(text.find("\nrandomState 4000000000\n"), std::string::npos);
  EXPECT_NE(text.find("\nitem 2 -5 2 2 名前 に 制御文字\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "end\n");

  // A copy edited on another system, with CR LF line ends, still reads.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  SavedGame read;
  ASSERT_EQ(ParseCompleteSave(crlf, read), SaveReadResult::Ok);
  EXPECT_EQ(read.player.money, 4294967295u);
  EXPECT_EQ(read.randomState, 4000000000u);
  EXPECT_EQ(read.items[2].id, -5);
  EXPECT_EQ(read.items[99].marketStock, 99);
}

// Whatever an item table gives, play keeps, and so a save must read back: counts at both ends of the
// 32-bit range and names long enough to have taken the save past the size loading reads.
TEST_F(CompleteSaveTest, EverythingTheTablesGiveLoadsBack) {
  // Each of these characters takes 3 bytes in UTF-8, so 100 uncut names would need 6,000,000
  // bytes.
  const std::u16string longName(20000, u'品');
  const int32_t counts[] = {std::numeric_limits<int32_t>::min(), -1, 0, std::numeric_limits<int32_t>::max()};
  for (int32_t row = 0; row < kItemRowCount; ++row) {
    // The two fields run one step apart: row 0 gets the minimum and -1, row 3 the maximum and the
    // minimum.
    game_->items[row].owned = counts[row % 4];
    game_->items[row].marketStock = counts[(row + 1) % 4];
    game_->items[row].name = longName;
  }
  // A name cut for the reader never splits a character in two.
  game_->items[1].name = std::u16string(119, u'a') + u"\U0001F600" + u"b";
  const std::string saved = DumpGame(*game_);
  EnterSaveScene();
  Press({kKeyZ, kKeyZ});
  EXPECT_EQ(game_->saveLoad.message, u"セーブしました。");
  const std::string text = ReadBytes(kCompleteSave);
  EXPECT_NE(text.find("\nitem 0 1000 -2147483648 -1 "), std::string::npos);
  EXPECT_NE(text.find("\nitem 1 1001 -1 0 " + std::string(119, 'a') + "\n"), std::string::npos);
  EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "no replacement character";

  // 5 is none of the four counts, so a row that was not loaded would show.
  for (ItemDef& item : game_->items) item.owned = item.marketStock = 5;
  LoadThroughTheScene();
  EXPECT_EQ(game_->saveLoad.message, u"ロードしました。");
  EXPECT_EQ(DumpGame(*game_), saved);
}

// A save written before the item save's stamp existed has no itemSave line and still loads.
TEST_F(CompleteSaveTest, AVersion1SaveStillLoads) {
  game_->player.money = 1234;
  const std::string saved = DumpGame(*game_);
  // The stamp makes sure there is an itemSave line to take out below.
  std::string text = FormatCompleteSave(*game_, StampOf("x"));
  text = ReplaceLine(text, "version", "version 1");
  // The extra 1 removes the line's newline too, so no blank line is left behind.
  text.erase(text.find("itemSave "), text.find('\n', text.find("itemSave ")) - text.find("itemSave ") + 1);
  WriteBytes(kCompleteSave, text);
  game_->player.money = 1;
  EnterSaveScene();
  DebugCapture debug;
  LoadThroughTheScene();
  EXPECT_EQ(game_->saveLoad.message, u"ロードしました。");
  EXPECT_EQ(DumpGame(*game_), saved);
  EXPECT_EQ(debug.Text().find(u"not the item save"), std::u16string::npos) << "nothing to compare with";
}

// The load list offers the autosave under the player's save when there is one; Up and Down move
// between the two and Z loads the chosen one as it loads the player's save.
TEST_F(CompleteSaveTest, TheLoadListOffersTheAutosaveUnderThePlayersSave) {
  EnterSaveScene();
  Press({kKeyZ, kKeyZ});  // the player's save
  const std::string playersGame = DumpGame(*game_);
  Press({kKeyDown, kKeyZ, kKeyDown});
  EXPECT_EQ(game_->saveLoad.autosave, SaveSlotView::None);
  EXPECT_EQ(game_->saveLoad.slotRow, 0) << "one entry: nothing to move to";
  Press({kKeyX});

  game_->player.day = 27;
  game_->player.money = 4321;
  game_->items[8].owned = 40;
  GameRandom();
  ASSERT_TRUE(WriteAutosave(*game_));
  const std::string autosaved = DumpGame(*game_);
  game_->player.money = 1;
  game_->items[8].owned = 0;
  DisturbTheOtherScenes();

  game_->saveLoad.actionRow = 0;
  Press({kKeyZ});
  EXPECT_EQ(game_->saveLoad.autosave, SaveSlotView::None) << "the save list has only the player's save";
  Press({kKeyX, kKeyDown, kKeyZ});
  EXPECT_EQ(game_->saveLoad.slot, SaveSlotView::Saved);
  EXPECT_EQ(game_->saveLoad.autosave, SaveSlotView::Saved);
  EXPECT_EQ(game_->saveLoad.autosaveMonth, 1u);
  EXPECT_EQ(game_->saveLoad.autosaveDay, 27u);
  EXPECT_EQ(game_->saveLoad.autosaveMoney, 4321u);
  Press({kKeyDown});
  EXPECT_EQ(game_->saveLoad.slotRow, 1);
  // With two entries the cursor wraps: Down from row 1 gives 0, and Up from row 0 gives 1.
  Press({kKeyDown});
  EXPECT_EQ(game_->saveLoad.slotRow, 0);
  Press({kKeyUp});
  EXPECT_EQ(game_->saveLoad.slotRow, 1);
  DebugCapture debug;
  Press({kKeyZ});
  EXPECT_EQ(game_->saveLoad.message, u"ロードしました。");
  // Loading puts the cursor back on the first entry, which is why the next two Z presses load the
  // player's save.
  EXPECT_EQ(game_->saveLoad.slotRow, 0);
  EXPECT_EQ(DumpGame(*game_), autosaved);
  EXPECT_EQ(debug.Text().find(u"not the item save"), std::u16string::npos) << "no item save goes with it";

  // The first entry is still the player's save.
  Press({kKeyZ, kKeyZ});
  EXPECT_EQ(DumpGame(*game_), playersGame);

  // A damaged autosave is listed as such and refused like any damaged save.
  WriteBytes("Data/komorebiya_autosave.txt", "KOMOREBIYA GAME SAVE\nversion 2\n");
  Press({kKeyZ});
  EXPECT_EQ(game_->saveLoad.autosave, SaveSlotView::Unreadable);
  Press({kKeyDown, kKeyZ});
  EXPECT_EQ(game_->saveLoad.message, u"セーブデータが途中で切れています。");
  EXPECT_EQ(DumpGame(*game_), playersGame);
}

// A slip (a run started, a day passed by mistake, Escape) cannot wipe a game: the last three autosaves
// are kept, newest first, each listed with its date and money, and the oldest goes.
TEST_F(CompleteSaveTest, TheLoadListKeepsTheLastThreeAutosavesNewestFirst) {
  std::vector<std::string> games;
  for (uint32_t day : {20u, 21u, 22u, 23u}) {
    game_->player.day = day;
    game_->player.money = 1000 + day;
    ASSERT_TRUE(WriteAutosave(*game_));
    games.push_back(DumpGame(*game_));
  }
  game_->player.day = 2;
  EnterSaveScene();
  Press({kKeyDown, kKeyZ});
  const SaveLoadState& state = game_->saveLoad;
  EXPECT_EQ(state.autosave, SaveSlotView::Saved);
  EXPECT_EQ(state.autosaveDay, 23u);
  ASSERT_EQ(state.olderAutosaves[0].view, SaveSlotView::Saved);
  EXPECT_EQ(state.olderAutosaves[0].day, 22u);
  EXPECT_EQ(state.olderAutosaves[0].money, 1022u);
  ASSERT_EQ(state.olderAutosaves[1].view, SaveSlotView::Saved);
  EXPECT_EQ(state.olderAutosaves[1].day, 21u);
  EXPECT_FALSE(fs::exists("Data/komorebiya_autosave_4.txt"));

  // The cursor runs over the four entries, round at both ends; Z loads the one it is on.
  std::vector<int32_t> rows;
  for (int i = 0; i < 4; ++i) {
    Press({kKeyDown});
    rows.push_back(state.slotRow);
  }
  EXPECT_EQ(rows, (std::vector<int32_t>{1, 2, 3, 0}));
  Press({kKeyUp});
  EXPECT_EQ(state.slotRow, 3);
  Press({kKeyZ});
  EXPECT_EQ(state.message, u"ロードしました。");
  EXPECT_EQ(DumpGame(*game_), games[1]) << "the oldest kept: day 21";

  // Loaded and left at once, the run keeps nothing new: the game is in a save already.
  EXPECT_TRUE(GameIsInASave(*game_));

  // With only the player's save and one older autosave there, the cursor passes over the missing rows.
  fs::remove(kAutosavePath);
  fs::remove("Data/komorebiya_autosave_2.txt");
  Press({kKeyZ});
  Press({kKeyDown});
  EXPECT_EQ(state.slotRow, 3);
  Press({kKeyDown});
  EXPECT_EQ(state.slotRow, 0);
}

}  // namespace
