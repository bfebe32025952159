// The game's screen: every scene draws on 800 by 600 pixels, which is also the window's client area and
// the back buffer in window mode.
#pragma once

#include <cstdint>

constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;
