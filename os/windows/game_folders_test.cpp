/*
 * Checks the choice of folders against layouts built in a temporary folder, and the write probe
 * against a real folder and a missing one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "os/windows/windows_folders.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowsGameFoldersTest, AZipCopyWritesBesideItselfAndAnInstalledOneIntoTheUsersFolder) {
  TempFolder temp;
  const fs::path unpacked = temp.Root() / "こもれびや";
  const fs::path installed = temp.Root() / "Program Files" / "komorebiya";
  const fs::path build = temp.Root() / "src" / "build-windows";
  fs::create_directories(unpacked / "Data");
  fs::create_directories(installed / "Data");
  // Only the file's presence matters; its content is never read.
  std::ofstream(installed / "uninstall.exe") << "MZ";
  fs::create_directories(build);
  // Data lies beside the build folder and not in it, which is what sends the last case to the
  // parent.
  fs::create_directories(temp.Root() / "src" / "Data");
  // Never created: LocateGameFolders only joins names onto it.
  const fs::path local = temp.Root() / "AppData" / "Local";
  struct Case {
    const char* what;
    fs::path executable;
    fs::path localAppData;
    // Passed in and not probed, so the read-only cases need no change of permissions.
    bool besideWritable;
    GameFolders expected;
  };
  const Case cases[] = {
      {"unpacked, writable", unpacked / "komorebiya.exe", local, true, {unpacked, unpacked}},
      {"unpacked, read only", unpacked / "komorebiya.exe", local, false, {unpacked, local / "komorebiya"}},
      {"installed, writable all the same",
       installed / "komorebiya.exe",
       local,
       true,
       {installed, local / "komorebiya"}},
      {"read only, no user folder", unpacked / "komorebiya.exe", {}, false, {unpacked, {}}},
      {"a build of the source tree",
       build / "komorebiya.exe",
       local,
       true,
       {temp.Root() / "src", temp.Root() / "src"}},
  };
  for (const Case& c : cases) {
    const GameFolders folders = LocateGameFolders(c.executable, c.localAppData, c.besideWritable);
    // The config folder is not compared, as LocateGameFolders leaves it to its caller.
    EXPECT_EQ(folders.shipped, c.expected.shipped) << c.what;
    EXPECT_EQ(folders.written, c.expected.written) << c.what;
  }
}

TEST(WindowsGameFoldersTest, AFolderIsWritableWhenAFileCanBeMadeThereAndNothingIsLeft) {
  TempFolder temp;
  EXPECT_TRUE(FolderWritable(temp.Root()));
  // The probe's handle is closed before FolderWritable returns, so its file must be gone by now.
  EXPECT_TRUE(fs::is_empty(temp.Root())) << "the probe file stayed";
  // Opening a file creates no folders, so the probe fails here.
  EXPECT_FALSE(FolderWritable(temp.Root() / "missing"));
}

}  // namespace
