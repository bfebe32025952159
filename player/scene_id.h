// The number of the active scene. Values 1 and 6 are unused; any value without a scene draws nothing
// and routes no key.
#pragma once

#include <cstdint>

using SceneId = int32_t;

constexpr SceneId kSceneTown = 0;
constexpr SceneId kSceneWorkshop = 2;
constexpr SceneId kSceneTradingPost = 3;
constexpr SceneId kSceneTavern = 4;
constexpr SceneId kSceneGuild = 5;
constexpr SceneId kSceneGatheringHall = 7;
constexpr SceneId kSceneSaveLoad = 8;
