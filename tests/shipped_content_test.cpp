// The content shipped in Data/: the two tables hold what the scenes address by row and by id, and the
// seven images hold the cells the game draws, light where black text goes on them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "commerce/trading_post.h"
#include "game/game.h"
#include "input/key_codes.h"
#include "player/player_state.h"
#include "tests/support/file_contents.h"
#include "tests/support/scene_game.h"
#include "workshop/item_table.h"
#include "workshop/load_item_table.h"
#include "workshop/recipe_table.h"

namespace {

constexpr int32_t kListEndRow = 92;  // the first page start that holds a category 2 row

struct Shipped {
  ItemTable items;
  RecipeTable recipes;
  Shipped() {
    LoadItemTable(items);
    LoadRecipeTable(recipes);
  }
  int32_t RecipeCount() const {
    int32_t n = 0;
    while (n < kRecipeRowCount && recipes[static_cast<size_t>(n)].productId != 0) ++n;
    return n;
  }
};

TEST(ShippedContentTest, TablesAreUtf16WithBomHeaderAndExactlyHundredLineFeedLines) {
  for (const char* path : {"Data/tova_item.txt", "Data/tova_mix.txt"}) {
    SCOPED_TRACE(path);
    const std::vector<unsigned char> bytes = FileContents(path);
    ASSERT_GE(bytes.size(), 4u);
    ASSERT_EQ(bytes.size() % 2, 0u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    int32_t lineFeeds = 0;
    bool carriageReturn = false, nul = false;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const unsigned unit = bytes[i] | (bytes[i + 1] << 8);
      lineFeeds += unit == 0x0A;
      carriageReturn |= unit == 0x0D;
      nul |= unit == 0;
    }
    EXPECT_EQ(lineFeeds, 101) << "a header line and 100 data lines";
    EXPECT_FALSE(carriageReturn);
    EXPECT_FALSE(nul) << "the reader would stop at a U+0000";
    EXPECT_EQ(bytes[bytes.size() - 2], 0x0A) << "the last data line must end with its LINE FEED";
  }
}

TEST(ShippedContentTest, EveryListedRowIsARealGoodAndTheListEndsAtRow92) {
  const Shipped data;
  for (int32_t row = 1; row < kListEndRow; ++row) {
    const ItemDef& item = data.items[static_cast<size_t>(row)];
    SCOPED_TRACE(row);
    EXPECT_NE(item.id, 0);
    EXPECT_NE(item.category, 2);
    EXPECT_GE(item.basePrice, 1);
    // Without a standard stock the post would buy the good for 1 G.
    EXPECT_GE(item.standardStock, 1);
    EXPECT_FALSE(item.name.empty());
    EXPECT_LE(item.name.size(), 8u) << "the name column ends at x 270";
    EXPECT_LE(item.description.size(), 40u) << "two lines of the workshop's top box";
  }
  EXPECT_EQ(data.items[kListEndRow].category, 2);
  // Ids are unique, so FindItemRow finds each good at its own row.
  std::set<int32_t> ids;
  for (int32_t row = 1; row < kListEndRow; ++row) ids.insert(data.items[static_cast<size_t>(row)].id);
  EXPECT_EQ(ids.size(), static_cast<size_t>(kListEndRow - 1));
  EXPECT_EQ(ids.count(0), 0u);

  // Paging right through the post's list stops on the page of rows 79 to 91.
  ItemTable items = data.items;
  RestockMarket(items);
  PlayerState player;
  player.Initialize();
  TradingPostState post;
  post.phase = TradingPhase::ItemList;
  for (int i = 0; i < 10; ++i) TradingPostInput(kKeyRight, player, post, items);
  EXPECT_EQ(post.firstRow, 78);
}

TEST(ShippedContentTest, RowsAddressedByNumberHoldGoodsFitForTheirRole) {
  const Shipped data;
  const auto& items = data.items;
  // Gamble prizes: worth rising from the common prize, 84, to the best, 49; none is sold by the post.
  const int32_t prizes[] = {84, 18, 37, 40, 44, 49};
  for (size_t i = 0; i < std::size(prizes); ++i) {
    const ItemDef& prize = items[static_cast<size_t>(prizes[i])];
    SCOPED_TRACE(prizes[i]);
    EXPECT_EQ(prize.category, 0);
    if (i > 0) {
      EXPECT_GT(prize.basePrice, items[static_cast<size_t>(prizes[i - 1])].basePrice);
    }
  }
  EXPECT_LT(items[84].basePrice, 500) << "the common prize is worth less than the gamble's fee";
  EXPECT_GT(items[49].basePrice, 500 * 4);

  // Hall goods (52 to 68) and auction items (61 to 69): rare goods, each a material of a recipe.
  std::set<int32_t> materialIds;
  for (int32_t r = 0; r < data.RecipeCount(); ++r) {
    for (const RecipeMaterial& m : data.recipes[static_cast<size_t>(r)].materials) {
      if (m.itemId != 0) materialIds.insert(m.itemId);
    }
  }
  for (int32_t row = 52; row <= 69; ++row) {
    const ItemDef& good = items[static_cast<size_t>(row)];
    SCOPED_TRACE(row);
    EXPECT_EQ(good.category, 0) << "rare goods are not on sale at the trading post";
    EXPECT_EQ(materialIds.count(good.id), 1u);
  }
  EXPECT_EQ(items[0].id, 0) << "the fallback of unknown ids holds no real good";
}

TEST(ShippedContentTest, RecipesMakeListedGoodsFromRealMaterialsAndPay) {
  const Shipped data;
  const int32_t count = data.RecipeCount();
  EXPECT_GE(count, 20);
  EXPECT_LE(count, 40);
  for (int32_t r = count; r < kRecipeRowCount; ++r)
    EXPECT_EQ(data.recipes[static_cast<size_t>(r)].productId, 0);

  ItemTable items = data.items;
  RestockMarket(items);
  std::set<int32_t> products;
  for (int32_t r = 0; r < count; ++r) {
    const RecipeDef& recipe = data.recipes[static_cast<size_t>(r)];
    SCOPED_TRACE(r);
    const int32_t productRow = FindItemRow(items, recipe.productId);
    EXPECT_GE(productRow, 1);
    EXPECT_LT(productRow, kListEndRow) << "a product the trading post cannot buy could never be sold";
    EXPECT_TRUE(products.insert(recipe.productId).second) << "one recipe per product";
    EXPECT_GE(recipe.maxCount, 1);
    EXPECT_GE(recipe.days, 1);
    const RecipeMaterial& a = recipe.materials[0];
    const RecipeMaterial& b = recipe.materials[1];
    EXPECT_NE(a.itemId, b.itemId);
    int32_t cost = 0;
    for (const RecipeMaterial& m : {a, b}) {
      EXPECT_GE(m.quantity, 1);
      EXPECT_NE(FindItemRow(items, m.itemId), 0) << "material " << m.itemId << " is in no row";
      const int32_t row = FindItemRow(items, m.itemId);
      const ItemDef& material = items[static_cast<size_t>(row)];
      // What one unit costs the player: bought at the post; at most three times its base at the hall
      // or the auction; or, for a product made first, the price it would have fetched.
      if (material.category == 1) {
        cost += material.MarketCost(1, TradeDirection::Buying);
      } else if (row >= 52 && row <= 69) {
        cost += 3 * material.basePrice;
      } else {
        cost += material.basePrice;
      }
    }
    for (const RecipeMaterial& m : {recipe.materials[2], recipe.materials[3]}) EXPECT_EQ(m.itemId, 0);
    const ItemDef& product = items[static_cast<size_t>(productRow)];
    EXPECT_GT(product.MarketCost(1, TradeDirection::Selling), cost) << "making " << r << " must pay";
  }
}

struct PngImage {
  uint32_t width = 0, height = 0;
  bool rgba8 = false;               // 8-bit RGBA as stored in the file (colour type 6, depth 8)
  std::vector<unsigned char> rgba;  // rows top down
  unsigned char At(uint32_t x, uint32_t y, int channel) const { return rgba[(y * width + x) * 4 + channel]; }
};

PngImage ReadPng(const std::string& path) {
  PngImage result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  result.width = image.width;
  result.height = image.height;
  result.rgba8 = image.format == PNG_FORMAT_RGBA;
  image.format = PNG_FORMAT_RGBA;
  result.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr)) result.rgba.clear();
  png_image_free(&image);
  return result;
}

// A cell's rectangle in an image cut into cells row by row.
struct Cell {
  uint32_t x, y, w, h;
};
Cell CellOf(const PngImage& image, uint32_t w, uint32_t h, uint32_t index) {
  const uint32_t perRow = image.width / w;
  return {index % perRow * w, index / perRow * h, w, h};
}

int OpaquePixels(const PngImage& image, Cell c) {
  int n = 0;
  for (uint32_t y = c.y; y < c.y + c.h; ++y)
    for (uint32_t x = c.x; x < c.x + c.w; ++x) n += image.At(x, y, 3) > 0;
  return n;
}

// Black text stays readable where the composed colour of the pixel over the clear colour is light.
bool LightUnderText(const PngImage& image, uint32_t x, uint32_t y) {
  const double a = image.At(x, y, 3) / 255.0;
  const double clear[3] = {128, 128, 255};
  double rgb[3];
  for (int c = 0; c < 3; ++c) rgb[c] = image.At(x, y, c) * a + clear[c] * (1 - a);
  return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2] > 170;
}

TEST(ShippedContentTest, ImagesHoldTheCellsTheGameDraws) {
  struct Expected {
    const char* file;
    uint32_t cellW, cellH, cells;
  };
  const Expected images[] = {
      {"TOVA_MainMenu.png", 256, 512, 2}, {"TOVA_MainMenuHilite.png", 256, 256, 1},
      {"TOVA_ShopTop.png", 512, 256, 2},  {"TOVA_ShopLeft.png", 512, 512, 1},
      {"TOVA_ShopMenu.png", 256, 256, 1}, {"TOVA_ShopBar.png", 512, 32, 2},
      {"TOVA_Face.png", 128, 128, 1},
  };
  for (const Expected& e : images) {
    SCOPED_TRACE(e.file);
    const PngImage image = ReadPng(std::string("Data/") + e.file);
    ASSERT_TRUE(image.rgba8) << "the game's images are 8-bit RGBA";
    ASSERT_EQ(image.rgba.size(), size_t{image.width} * image.height * 4);
    // Power-of-two sizes, whole cells, and as many as the game draws.
    EXPECT_EQ(image.width & (image.width - 1), 0u);
    EXPECT_EQ(image.height & (image.height - 1), 0u);
    EXPECT_EQ(image.width % e.cellW, 0u);
    EXPECT_EQ(image.height % e.cellH, 0u);
    ASSERT_GE((image.width / e.cellW) * (image.height / e.cellH), e.cells);
    for (uint32_t i = 0; i < e.cells; ++i)
      EXPECT_GT(OpaquePixels(image, CellOf(image, e.cellW, e.cellH, i)), 0);
  }
}

TEST(ShippedContentTest, BoxesPanelsAndBarsAreLightWhereTextGoes) {
  // Message box halves: text from screen (50, 25) to (750, 150), the box drawn at (25, 13) and (400, 13).
  const PngImage box = ReadPng("Data/TOVA_ShopTop.png");
  for (uint32_t y = 25 - 13; y < 150 - 13; y += 7) {
    for (uint32_t x = 186 - 25; x < 375; x += 9) EXPECT_TRUE(LightUnderText(box, x, y)) << x << "," << y;
    for (uint32_t x = 0; x < 750 - 400; x += 9) EXPECT_TRUE(LightUnderText(box, x, 256 + y)) << x << "," << y;
  }
  // The halves meet at screen x 400 without overlapping, so translucent edges never double.
  EXPECT_EQ(OpaquePixels(box, {375, 0, 137, 256}), 0);
  EXPECT_EQ(OpaquePixels(box, {375, 256, 137, 256}), 0);
  // Nothing of the top box reaches the panels below it at y 175.
  EXPECT_EQ(OpaquePixels(box, {0, 175 - 13, 512, 256 - (175 - 13)}), 0);

  // List panel at (25, 175): header at y 200 and 13 rows, columns from x 50 to 500.
  const PngImage list = ReadPng("Data/TOVA_ShopLeft.png");
  for (uint32_t y = 200 - 175; y < 225 + 25 * 13 - 175; y += 5)
    for (uint32_t x = 50 - 25; x < 500 - 25; x += 11)
      EXPECT_TRUE(LightUnderText(list, x, y)) << x << "," << y;

  // Menu panel at (25, 175): four rows from x 50.
  const PngImage menu = ReadPng("Data/TOVA_ShopMenu.png");
  for (uint32_t y = 200 - 175; y < 300 - 175; y += 5)
    for (uint32_t x = 50 - 25; x < 194 - 25; x += 8) EXPECT_TRUE(LightUnderText(menu, x, y)) << x << "," << y;

  // Bars lie under black text: light and translucent where the text of the row goes.
  const PngImage bars = ReadPng("Data/TOVA_ShopBar.png");
  for (uint32_t cell = 0; cell < 2; ++cell) {
    for (uint32_t y = 2; y < 23; y += 4) {
      for (uint32_t x = 25; x < (cell == 0 ? 475u : 170u); x += 10) {
        const uint32_t py = cell * 32 + y;
        EXPECT_TRUE(LightUnderText(bars, x, py)) << cell << ":" << x << "," << y;
        EXPECT_LT(bars.At(x, py, 3), 255) << cell << ":" << x << "," << y;
      }
    }
  }
}

TEST(ShippedContentTest, TownLabelsSitOnTheirBarsAndTheBarIsTheLabelsSize) {
  const PngImage town = ReadPng("Data/TOVA_MainMenu.png");
  const PngImage bar = ReadPng("Data/TOVA_MainMenuHilite.png");
  // The bar's drawn part, at the top left of its cell.
  uint32_t barRight = 0, barBottom = 0;
  for (uint32_t y = 0; y < bar.height; ++y)
    for (uint32_t x = 0; x < bar.width; ++x)
      if (bar.At(x, y, 3) > 0) barRight = std::max(barRight, x + 1), barBottom = std::max(barBottom, y + 1);
  EXPECT_GE(barBottom, 30u);
  EXPECT_LE(barBottom, 62u) << "bars of neighbouring rows must not touch";
  EXPECT_LE(40 + barRight, 256u) << "the bar stays on the board";
  // Every label's ink lies within its row's bar, at (40, 55 + 62 r); no ink anywhere else.
  int outside = 0;
  int inRow[6] = {};
  for (uint32_t y = 0; y < 512; ++y) {
    for (uint32_t x = 0; x < 256; ++x) {
      if (town.At(256 + x, y, 3) == 0) continue;
      bool placed = false;
      for (uint32_t r = 0; r < 6; ++r) {
        const uint32_t top = 55 + 62 * r;
        if (x >= 40 && x < 40 + barRight && y >= top && y < top + barBottom) ++inRow[r], placed = true;
      }
      outside += !placed;
    }
  }
  EXPECT_EQ(outside, 0);
  for (int r = 0; r < 6; ++r) EXPECT_GT(inRow[r], 100) << "row " << r;
}

// The keys of a key script file: names separated by blanks, NAME*N for N presses, '#' comment lines.
std::vector<int32_t> ReadKeyScript(const char* path) {
  std::ifstream file(path);
  std::vector<int32_t> keys;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      int presses = 1;
      if (const size_t star = word.find('*'); star != std::string::npos) {
        presses = std::stoi(word.substr(star + 1));
        word.resize(star);
      }
      const std::vector<std::pair<std::string, int32_t>> names = {{"Z", kKeyZ},       {"X", kKeyX},
                                                                  {"Up", kKeyUp},     {"Down", kKeyDown},
                                                                  {"Left", kKeyLeft}, {"Right", kKeyRight}};
      int32_t key = -1;
      for (const auto& [name, code] : names) {
        if (word == name) key = code;
      }
      EXPECT_NE(key, -1) << word;
      keys.insert(keys.end(), static_cast<size_t>(presses), key);
    }
  }
  return keys;
}

TEST(ShippedContentTest, FirstMonthKeyScriptCraftsSellsAndRestsAtAProfit) {
  Game game;
  game.LoadData();
  const std::vector<int32_t> keys = ReadKeyScript("tools/first_month.keys");
  ASSERT_FALSE(keys.empty());
  PressKeys(game, keys);

  EXPECT_EQ(game.scene, 0) << "the script ends in the town";
  EXPECT_EQ(game.player.month, 1u);
  EXPECT_EQ(game.player.day, 30u);
  // Everything made was sold, the intermediate jam went into the tarts.
  for (int32_t row : {28, 33, 38, 43, 48}) EXPECT_EQ(game.items[static_cast<size_t>(row)].owned, 0) << row;
  // The figures of the simple month that assets/economy_check.py computes from the price rule.
  EXPECT_EQ(game.player.salesThisMonth, 4010u);
  EXPECT_EQ(game.player.money, 21129u);
  std::cout << "first month: money " << game.player.money << " G, sales " << game.player.salesThisMonth
            << " G\n";
}

}  // namespace
