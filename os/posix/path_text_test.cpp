#include "os/path_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "os/game_folders.h"
#include "os/pending_file.h"
#include "os/posix/user_folders.h"
#include "os/readable_file.h"
#include "os/system_services.h"
#include "os/utf.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A POSIX name is bytes: whatever they are, they come back from the game's UTF-16 unchanged, and the
// ones that are UTF-8 read as the text they spell.
TEST(PathTextTest, AnyBytesOfANameComeBackUnchanged) {
  const std::string names[] = {"plain",    "データ",       "x\xffy",       "\xe3\x81",  // a cut character
                               "\xc0\xaf", "\xed\xa0\x80", "\x80\xbf\xfe", "a\xe3\x81\x82\xff"};
  for (const std::string& name : names) {
    EXPECT_EQ(PathOf(PathText(name)).native(), name) << testing::PrintToString(name);
  }
  EXPECT_EQ(PathText("データ/save.txt"), u"データ/save.txt");
  EXPECT_EQ(Utf16ToUtf8(PathText("x\xffy")), "x\xef\xbf\xbdy") << "shown with a replacement character";
}

// A user's data folder whose name is no UTF-8: the saves are written into it, read back and found.
TEST(PathTextTest, AFolderWhoseNameIsNoUtf8TakesTheSaves) {
  TempFolder temp;
  const fs::path home = temp.Root() / "x\xffy";
  fs::create_directories(temp.Root() / "usr/share/komorebiya/Data");
  const GameFolders installed =
      LocateGameFolders(temp.Root() / "usr/bin/komorebiya", home.c_str(), "/home/player");
  ASSERT_EQ(installed.written, home / "komorebiya");
  std::string failure;
  ASSERT_TRUE(MakeUserFolder(installed.written / "Data", failure)) << failure;

  const std::u16string save = installed.Written(u"Data/komorebiya_save.txt");
  PendingFile file;
  ASSERT_TRUE(file.Open(save));
  ASSERT_TRUE(file.Write(std::string_view("a save")));
  ASSERT_TRUE(file.Commit());
  EXPECT_TRUE(fs::is_regular_file(home / "komorebiya/Data/komorebiya_save.txt"));
  EXPECT_TRUE(FileExists(save));
  FileHandle read = OpenReadableStream(save);
  ASSERT_TRUE(read);
  char bytes[16] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, read.get()), 6u);
  EXPECT_EQ(std::string(bytes), "a save");
}

}  // namespace
