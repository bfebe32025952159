// The key handling of the scenes built from a MenuSet (the workshop, the guild, the tavern). Z lets the
// scene's confirm hook act on the highlighted row, then follows the row's page link unless the hook chose
// the next page itself; X goes to the page's back page, or out of the scene when it has none; Up and Down
// move the cursor. A link to the leave page takes the player out and sets the first page for next time.
#pragma once

#include <cstdint>
#include <functional>

#include "player/scene_id.h"
#include "ui/menu_page.h"

struct MenuScene {
  SceneId scene;              // returned while the player stays
  int32_t firstPage;          // the page the scene shows when it is entered again after leaving
  int32_t leavePage;          // never shown: a link to it leaves the scene
  int32_t MenuPage::*cursor;  // the cursor that names the highlighted row
  // The confirm hook: acts on the highlighted row. Returns true when the row's page link is to be
  // followed, false when the hook has chosen the next page itself.
  std::function<bool()> confirm;
  std::function<void(CursorKey)> moveCursor;
  // Optional: runs after Z or X changed the page, before the leave page is checked.
  std::function<void()> pageChanged;
};

// Returns kSceneTown when the player leaves, else scene.scene. Keys other than Z, X, Up and Down do
// nothing.
SceneId MenuSceneInput(int32_t key, MenuSet& menu, const MenuScene& scene);
