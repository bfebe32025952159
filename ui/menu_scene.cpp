/*
 * Applies one key to a scene made of menu pages and returns the scene to show next: the same one
 * or the town.
 */
#include "ui/menu_scene.h"

#include "input/key_codes.h"

namespace {

void FollowHighlightedRow(MenuSet& menu, int32_t MenuPage::*cursor) {
  const MenuPage& page = menu.Current();
  const int32_t row = page.*cursor;
  // A cursor outside 0 to 19 has no link, so the page stays.
  if (row >= 0 && row < kMenuRows) menu.currentPage = page.nextPage[static_cast<size_t>(row)];
}

}  // namespace

SceneId MenuSceneInput(int32_t key, MenuSet& menu, const MenuScene& scene) {
  switch (key) {
    case kKeyZ:
      if (scene.confirm()) FollowHighlightedRow(menu, scene.cursor);
      // Runs even when confirm refused the link, and before the leave check, so it can see
      // leavePage as the current page.
      if (scene.pageChanged) scene.pageChanged();
      if (menu.currentPage == scene.leavePage) {
        menu.currentPage = scene.firstPage;
        return kSceneTown;
      }
      return scene.scene;
    case kKeyX:
      // 0 means back to town, so page 0 cannot be a back target.
      if (menu.Current().backPage == 0) return kSceneTown;
      menu.currentPage = menu.Current().backPage;
      if (scene.pageChanged) scene.pageChanged();
      return scene.scene;
    case kKeyUp:
      scene.moveCursor(CursorKey::Up);
      return scene.scene;
    case kKeyDown:
      scene.moveCursor(CursorKey::Down);
      return scene.scene;
    default:
      return scene.scene;
  }
}
