// What the save-and-load tests share: a fresh working directory per test, a loaded game and a dump of
// everything a save keeps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "commerce/game_random.h"
#include "game/game.h"
#include "input/key_codes.h"
#include "os/utf.h"
#include "tests/support/file_contents.h"
#include "tests/support/scene_game.h"
#include "tests/support/temp_folder.h"
#include "tools/replay/state_dump.h"

namespace save_load_testing {

namespace fs = std::filesystem;

// At most 1 MB, so that a save wrongly turned into a device file cannot stall a test.
inline std::string ReadBytes(const fs::path& path) {
  return FileContents<std::string>(path, 1 << 20);
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Everything a complete save keeps, written out field by field on its own (not with the save's code).
inline std::string DumpGame(const Game& game) {
  const PlayerState& p = game.player;
  std::ostringstream out;
  out << "date " << p.month << "/" << p.day << " left " << p.daysLeft << " money " << p.money << "\n"
      << "contract " << p.partyContracted << " " << p.contractedParty << " dispatch " << p.shortDispatched
      << " " << p.longDispatched << " " << p.dispatchDestination << "\n"
      << "monthChanged " << p.monthChanged << " sales " << p.salesThisMonth << " gambled "
      << p.gambledThisMonth << "\nprizes";
  for (int32_t prize : p.gamblePrizes) out << " " << prize;
  out << "\nhall " << p.hallStockCount << ":";
  for (int32_t row : p.hallStock) out << " " << row;
  out << " auction " << p.auctionItem << "\nrandom " << GameRandomState() << "\n";
  for (const ItemDef& item : game.items)
    out << item.id << " " << item.owned << " " << item.marketStock << "\n";
  return out.str();
}

// The scenes' own states: cursors and pages.
inline std::string DumpScenes(const Game& game) {
  std::ostringstream out;
  const auto menu = [&out](const char* name, const MenuSet& set) {
    out << name << " page " << set.currentPage << ":";
    for (int32_t page = 0; page < kMenuPageCount; ++page) {
      out << " " << set.Page(page).listCursor << "/" << set.Page(page).menuCursor;
    }
    out << "\n";
  };
  menu("workshop", game.workshop.menu);
  menu("tavern", game.tavern);
  menu("guild", game.guild);
  const TradingPostState& post = game.tradingPost;
  out << "post " << static_cast<int32_t>(post.phase) << " " << post.menuRow << " " << post.listRow << " "
      << post.firstRow << " " << post.tradeChoice << " " << post.count << " " << post.price << " "
      << post.gambleChoice << "\n";
  const GatheringHallState& hall = game.gatheringHall;
  out << "hall " << static_cast<int32_t>(hall.mode) << " " << hall.menuRow << " " << hall.goodsRow << " "
      << hall.buyConfirm << " " << hall.auctionConfirm << " " << hall.bid << "\n";
  out << "workshop " << game.workshop.purchaseCost << " " << game.workshop.listTop << "\n";
  return out.str();
}

// The replay tool's whole state dump, without the parts named.
inline nlohmann::ordered_json StateWithout(const Game& game, std::initializer_list<const char*> parts) {
  nlohmann::ordered_json state = DumpGameState(game);
  for (const char* part : parts) state.erase(part);
  return state;
}

// Each test runs in a fresh working directory with an empty Data folder, so that the repository's own
// Data folder is never touched.
class SaveLoadTest : public SceneTest {
 protected:
  void SetUp() override {
    folder_ = std::make_unique<WorkingFolder>();
    SetGameRandomState(1);
    game_ = std::make_unique<Game>();
    game_->LoadData();
    game_->scene = kSceneSaveLoad;
  }
  void TearDown() override { folder_.reset(); }

  // From the action choice of the save scene.
  void SaveThroughTheScene() {
    game_->saveLoad.actionRow = 0;
    Press({kKeyZ, kKeyZ});
  }
  void LoadThroughTheScene() {
    game_->saveLoad.actionRow = 1;
    Press({kKeyZ, kKeyZ});
  }

  // Two filled rows; the other 98 stay placeholders.
  void FillFixtureRows() {
    game_->items[0] = {1, u"薬草", 1, 100, 10, 8, 3, {0, 0, 0, 0, 0, -1}, u"傷に効く。"};
    game_->items[1] = {-1, u"X", 2, 0, 0, 0, 0, {1, 2, 3, 4, 5, 6}, u""};
  }

  std::unique_ptr<WorkingFolder> folder_;
};

// The names of everything in Data, sorted.
inline std::vector<std::string> SaveFolderFiles() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("Data")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace save_load_testing
