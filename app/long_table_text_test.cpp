// A megabyte line without a TAB in the item table, as its product's name in the workshop's recipe list:
// the game keeps only what a screen can show, and a frame queues only the glyphs on the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_shell.h"
#include "tests/support/game_folder.h"
#include "window/headless_window_system.h"
#include "workshop/table_file.h"

namespace {

TEST(LongTableTextTest, AMegabyteNameCostsAFrameNoMoreThanAScreenOfText) {
  GameFolder folder(GameTables::Fixture);
  // Row 0 is the fixture's bread (id 3), the product of its first recipe, named by the whole line.
  std::u16string line = u"3";
  line.append(1 << 20, u'パ');
  WriteUtf16File(folder.Path() / "Data" / "tova_item.txt", u"id\tname\n" + line + u"\n");

  HeadlessWindowSystem windows;
  auto shell = std::make_unique<AppShell>(windows);
  ASSERT_TRUE(shell->StartUp());
  EXPECT_EQ(shell->game.items[0].name.size(), kLongestTableText);
  for (int32_t key : {kKeyZ, kKeyZ}) {  // the workshop, then its recipe list
    windows.PostKeyPress(static_cast<uint32_t>(key), shell->window);
    shell->PumpMessages();
    shell->FrameTick();
  }
  ASSERT_EQ(shell->game.scene, kSceneWorkshop);
  // Everything on the screen: the pictures, the panels and at most a screenful of 24-pixel cells.
  EXPECT_LT(shell->game.spriteBatch->queue.size(), 2000u);
  shell->Exit();
}

}  // namespace
