// The scenes as one table: how each is drawn, which keys its handler takes, and its enter hook.
#pragma once

#include <cstdint>

#include "player/scene_id.h"
#include "ui/kit.h"

struct Game;

struct SceneEntry {
  SceneId id;
  void (*render)(Game& game, Canvas& canvas);
  SceneId (*input)(Game& game, int32_t key);
  void (*enter)(Game& game);  // null: the scene has no enter hook
  bool takesLeftRight;        // Left and Right reach the handler (the others never do)
};

// The entry of a scene, or null for a number that names none.
const SceneEntry* FindScene(SceneId id);
