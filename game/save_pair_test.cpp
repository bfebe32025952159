#include "game/save_pair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

// Bytes this process has read through read calls so far.
uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

TEST(SavePairTest, AFileIsItsStampsItemSaveOnlyWithTheSameBytes) {
  TempFolder folder;
  const std::string bytes = "\xFF\xFE item rows";
  const ItemSaveStamp stamp = StampOf(bytes);
  std::ofstream(folder.NativePath("save100.txt"), std::ios::binary) << bytes;
  EXPECT_TRUE(FileHasStamp(folder.Path("save100.txt"), stamp));

  std::string changed = bytes;
  changed.back() = 'T';
  std::ofstream(folder.NativePath("save100.txt"), std::ios::binary) << changed;
  EXPECT_FALSE(FileHasStamp(folder.Path("save100.txt"), stamp)) << "same size, other bytes";
  EXPECT_FALSE(FileHasStamp(folder.Path("missing.txt"), stamp));
  EXPECT_FALSE(FileHasStamp(folder.Path("save100.txt"), ItemSaveStamp{})) << "no stamp matches nothing";
}

// A huge file in the item save's place (a damaged disk, a player's mistake) is told apart by its size
// alone: loading does not first read gigabytes.
TEST(SavePairTest, AFileOfAnotherSizeIsNotRead) {
  TempFolder folder;
  const ItemSaveStamp stamp = StampOf("\xFF\xFE item rows");
  std::ofstream(folder.NativePath("save100.txt"), std::ios::binary) << "x";
  std::filesystem::resize_file(folder.NativePath("save100.txt"), uint64_t{1} << 30);  // sparse
  const uint64_t before = BytesReadSoFar();
  EXPECT_FALSE(FileHasStamp(folder.Path("save100.txt"), stamp));
  EXPECT_LT(BytesReadSoFar() - before, uint64_t{1} << 20);
}

}  // namespace
