/*
 * Checks, in a real temporary folder, which paths count as unreadable and what standard error then
 * says.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "os/system_services.h"
#include "tests/support/temp_folder.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

TEST(TellPlayerTest, NamesAFileThatCannotBeReadAndWhy) {
  TempFolder folder;
  // The unnamed stream closes at the end of this statement, so the file is complete before it is
  // checked.
  std::ofstream(folder.NativePath("table.txt")) << "rows";
  std::filesystem::create_directory(folder.NativePath("folder.png"));
  const std::string root = folder.Root().string();
  CaptureStderr();
  EXPECT_TRUE(TellPlayerIfUnreadable(folder.Path("table.txt")));
  EXPECT_FALSE(TellPlayerIfUnreadable(folder.Path("missing.png")));
  EXPECT_FALSE(TellPlayerIfUnreadable(folder.Path("folder.png")));
  // The same missing file again: still false, but the expected text below has its line only once.
  EXPECT_FALSE(TellPlayerIfUnreadable(folder.Path("missing.png")));
  EXPECT_EQ(GetCapturedStderr(), "komorebiya: cannot read " + root +
                                     "/missing.png: No such file or directory\n" +
                                     "komorebiya: cannot read " + root + "/folder.png: not a file\n");
}

}  // namespace
