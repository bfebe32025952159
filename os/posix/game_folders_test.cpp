#include <gtest/gtest.h>

#include <filesystem>

#include "os/posix/user_folders.h"
#include "os/utf.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder tree with an installed copy (usr/bin, usr/share/komorebiya/Data) and a source tree with a
// build in it (src/build, src/Data), under a Japanese folder name so that the paths go through UTF-16.
class GameFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/komorebiya/Data");
    fs::create_directories(root / "src/build");
    fs::create_directories(root / "src/Data");
    fs::create_directories(root / "half/bin");
    fs::create_directories(root / "half/share/komorebiya");  // no Data/: not an installation
  }

  TempFolder temp;
  fs::path root = temp.Root() / "木漏れ日";
};

TEST_F(GameFoldersTest, AnInstalledCopyReadsItsShareFolderAndWritesIntoTheUsersDataFolder) {
  const fs::path installed = root / "usr/bin/komorebiya";
  const fs::path share = root / "usr/share/komorebiya";
  struct Case {
    const char* xdgDataHome;
    fs::path written;
  };
  const Case cases[] = {
      {"/xdg/data", "/xdg/data/komorebiya"},
      {"/xdg/data/", "/xdg/data/komorebiya"},
      {nullptr, "/home/player/.local/share/komorebiya"},
      {"", "/home/player/.local/share/komorebiya"},
      {"relative/data", "/home/player/.local/share/komorebiya"},  // only absolute paths count
  };
  for (const Case& c : cases) {
    const GameFolders folders = LocateGameFolders(installed, c.xdgDataHome, "/home/player");
    EXPECT_EQ(folders.shipped, share) << (c.xdgDataHome ? c.xdgDataHome : "unset");
    EXPECT_EQ(folders.written, c.written) << (c.xdgDataHome ? c.xdgDataHome : "unset");
  }
  // With no home folder either, nothing is made up: the working directory.
  EXPECT_EQ(LocateGameFolders(installed, nullptr, "").written, fs::path());
}

TEST_F(GameFoldersTest, ABuildReadsAndWritesTheSourceTreeAboveIt) {
  for (const fs::path& executable : {root / "src/build/komorebiya", root / "half/bin/komorebiya"}) {
    const GameFolders folders = LocateGameFolders(executable, "/xdg/data", "/home/player");
    EXPECT_EQ(folders.shipped, executable.parent_path().parent_path());
    EXPECT_EQ(folders.written, folders.shipped);
  }
}

// A build made outside the source tree (cmake -B /elsewhere) reads and writes the tree it was built
// from while it stays in its build folder; a copy of it elsewhere (DIR/build/) and an installed copy
// keep their own rules.
TEST_F(GameFoldersTest, ABuildInItsOwnBuildFolderReadsAndWritesTheTreeItWasBuiltFrom) {
  fs::create_directories(root / "elsewhere/build");
  fs::create_directories(root / "copy/build");
  const BuildTree outside{root / "elsewhere/build", root / "src"};
  struct Case {
    fs::path executable;
    BuildTree builtIn;
    fs::path shipped;
  };
  const Case cases[] = {
      {root / "elsewhere/build/komorebiya", outside, root / "src"},
      {root / "elsewhere/build/komorebiya", {root / "elsewhere/./build/", root / "src"}, root / "src"},
      {root / "src/build/komorebiya", {root / "src/build", root / "src"}, root / "src"},
      {root / "copy/build/komorebiya", outside, root / "copy"},
      {root / "elsewhere/build/komorebiya", {}, root / "elsewhere"},
      {root / "elsewhere/build/komorebiya", {root / "gone", root / "src"}, root / "elsewhere"},
      {root / "usr/bin/komorebiya", {root / "usr/bin", root / "src"}, root / "usr/share/komorebiya"},
  };
  for (const Case& c : cases) {
    const GameFolders folders = LocateGameFolders(c.executable, "/xdg/data", "/home/player", c.builtIn);
    EXPECT_EQ(folders.shipped, c.shipped) << c.executable << " built in " << c.builtIn.build;
  }
  EXPECT_EQ(LocateGameFolders(root / "elsewhere/build/komorebiya", nullptr, "", outside).written,
            root / "src");
}

TEST_F(GameFoldersTest, FilesAreNamedInsideTheirFolderOrAsGivenWithoutOne) {
  const GameFolders folders = LocateGameFolders(root / "usr/bin/komorebiya", "/xdg/データ", "/home/player");
  EXPECT_EQ(folders.Shipped(u"Data/tova_item.txt"),
            Utf8ToUtf16((root / "usr/share/komorebiya").string()) + u"/Data/tova_item.txt");
  EXPECT_EQ(folders.Written(u"Data/save100.txt"), u"/xdg/データ/komorebiya/Data/save100.txt");
  EXPECT_EQ(folders.Written(u"text.bmp"), u"/xdg/データ/komorebiya/text.bmp");
  const GameFolders here;
  EXPECT_EQ(here.Shipped(u"Data/tova_item.txt"), u"Data/tova_item.txt");
  EXPECT_EQ(here.Written(u"text.bmp"), u"text.bmp");
}

TEST(CacheFolderTest, IsTheGamesFolderInTheUsersCacheFolder) {
  struct Case {
    const char* xdgCacheHome;
    fs::path home;
    fs::path folder;
  };
  const Case cases[] = {
      {"/xdg/cache", "/home/player", "/xdg/cache/komorebiya"},
      {"/xdg/cache/", "/home/player", "/xdg/cache/komorebiya"},
      {nullptr, "/home/player", "/home/player/.cache/komorebiya"},
      {"", "/home/player", "/home/player/.cache/komorebiya"},
      {"relative/cache", "/home/player", "/home/player/.cache/komorebiya"},  // only absolute paths count
      {nullptr, "", ""},                                                     // with neither, no cache
      {"relative/cache", "relative/home", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocateCacheFolder(c.xdgCacheHome, c.home), c.folder)
        << (c.xdgCacheHome ? c.xdgCacheHome : "unset") << ", " << c.home;
  }
}

TEST(ConfigFolderTest, IsTheGamesFolderInTheUsersConfigurationFolder) {
  struct Case {
    const char* xdgConfigHome;
    fs::path home;
    fs::path folder;
  };
  const Case cases[] = {
      {"/xdg/config", "/home/player", "/xdg/config/komorebiya"},
      {nullptr, "/home/player", "/home/player/.config/komorebiya"},
      {"", "/home/player", "/home/player/.config/komorebiya"},
      {"relative/config", "/home/player", "/home/player/.config/komorebiya"},
      {"relative/config", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocateConfigFolder(c.xdgConfigHome, c.home), c.folder)
        << (c.xdgConfigHome ? c.xdgConfigHome : "unset") << ", " << c.home;
  }
}

// The test program is a build in the source tree, as the game is: it finds the shipped tables there
// from its own path, whatever the working directory.
TEST(GameFoldersOfThisProgramTest, ABuildFindsTheSourceTreesDataFromItsOwnPath) {
  WorkingFolder elsewhere;
  const GameFolders folders = GameFoldersOfThisProgram();
  EXPECT_EQ(folders.written, folders.shipped);
  EXPECT_TRUE(fs::is_regular_file(folders.shipped / "Data/tova_item.txt")) << folders.shipped;
}

}  // namespace
