/*
 * Fills the Data folder of a temporary working folder. PNG files are copied from the Data folder
 * under Previous(), and the two tables are either copied along with them or written here from
 * short texts. The constructor makes that choice, and the written tables go through
 * WriteUtf16File, which splits each unit into bytes itself.
 */
#include "tests/support/game_folder.h"

#include <fstream>

void WriteUtf16File(const std::filesystem::path& path, const std::u16string& text) {
  std::ofstream file(path, std::ios::binary);
  for (char16_t unit : text) {
    // Low byte first, so U+FEFF goes out as FF FE. Binary mode matters here: text mode on Windows
    // would put a 0D before each 0A byte and shift every unit after it.
    file.put(static_cast<char>(unit & 0xFF));
    file.put(static_cast<char>(unit >> 8));
  }
}

namespace {

// A few items and recipes with the roles the game addresses by row: materials the post sells, a
// product, the gamble's prize rows and the hall's rows are left as placeholder rows on purpose.
void WriteFixtureTables(const std::filesystem::path& data) {
  WriteUtf16File(data / "tova_item.txt",
                 u"\uFEFFid\tname\n"
                 u"0\t何か\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t不明な品。\n"
                 u"1\t小麦\t1\t20\t10\t0\t3\t0\t0\t0\t0\t0\t0\t粉にする麦。\n"
                 u"2\t砂糖\t1\t30\t5\t0\t0\t0\t0\t0\t0\t0\t0\t甘い。\n"
                 u"3\tパン\t0\t120\t0\t0\t0\t0\t0\t0\t0\t0\t0\t焼きたて。\n"
                 u"4\t飴\t0\t90\t0\t2\t0\t0\t0\t0\t0\t0\t0\t甘い飴。\n"
                 u"5\t石\t2\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\tただの石。\n");
  WriteUtf16File(data / "tova_mix.txt",
                 u"\uFEFFproduct\n"
                 u"3\t0\t0\t1\t1\t2\t1\t0\t0\t0\t0\t2\t10\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                 u"4\t0\t0\t2\t2\t1\t1\t0\t0\t0\t0\t1\t5\t0\t0\t0\t0\t0\t0\t0\t0\t0\n"
                 u"3\t0\t0\t0\t0\t1\t1\t0\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\n");
}

}  // namespace

GameFolder::GameFolder(GameTables tables) {
  const std::filesystem::path data = folder_.Root() / "Data";
  // copy_file creates no folders, so Data has to exist under Root() before this loop.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Previous() / "Data")) {
    const std::filesystem::path name = entry.path().filename();
    const bool image = entry.path().extension() == ".png";
    const bool table = name == "tova_item.txt" || name == "tova_mix.txt";
    // For Fixture the two tables are skipped here, as they are written below instead.
    if (image || (table && tables == GameTables::Shipped))
      std::filesystem::copy_file(entry.path(), data / name);
  }
  if (tables == GameTables::Fixture) WriteFixtureTables(data);
}
