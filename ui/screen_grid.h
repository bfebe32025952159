// The fixed grid of screen pixels every scene lays its boxes, panels and texts on. Texts are black labels
// whose top-left corner (or, right-aligned, top-right corner) sits on these points.
#pragma once

#include <array>
#include <cstdint>

#include "render/screen_size.h"

// Message boxes: 750 wide, drawn as two halves, one near the top of the screen and one near the bottom.
constexpr int32_t kBoxLeftX = 25;        // also the left edge of the panels, the bars and the pointer
constexpr int32_t kBoxRightHalfX = 400;  // where the box's right half is drawn
constexpr int32_t kTopBoxY = 13;
constexpr int32_t kBottomBoxY = 438;
constexpr int32_t kMessageX = 50;       // messages, menu labels and the first column of a list
constexpr int32_t kMessageWrapX = 750;  // a wrapped message breaks before this x
constexpr int32_t kTopMessageY = 25;
constexpr int32_t kBottomMessageY = 450;

// Rows: menus, lists and the answers of a question are 25 apart.
constexpr int32_t kRowHeight = 25;
constexpr int32_t kAnswerY = 75;     // the first line under the top message: "はい", or a count entry's
constexpr int32_t kPanelY = 175;     // the top of the menu and list panels
constexpr int32_t kHeaderY = 200;    // a menu's first row, a list's header row and the bars' row 0
constexpr int32_t kFirstRowY = 225;  // a list's first row under its header

// A list's right-aligned columns end at these x.
constexpr int32_t kFirstColumnEndX = 270;
constexpr int32_t kSecondColumnEndX = 350;
constexpr int32_t kPriceColumnEndX = 500;  // the last column: a price, a fee, money
constexpr std::array<int32_t, 3> kColumnEndsX = {kFirstColumnEndX, kSecondColumnEndX, kPriceColumnEndX};

// The workshop's assistant: his portrait at the left of the message box, the message beside it.
constexpr int32_t kPortraitX = 50;
constexpr int32_t kTopPortraitY = 24;
constexpr int32_t kBottomPortraitY = 449;
constexpr int32_t kBesidePortraitX = 186;

// The town: the board fills the screen from its top-left corner, the six bars under its labels are 62
// apart, and the date, the money and how to get the key help stand in red at the top right.
constexpr int32_t kTownBarX = 40;
constexpr int32_t kTownFirstBarY = 55;
constexpr int32_t kTownRowHeight = 62;
constexpr int32_t kDateLineY = 0;
constexpr int32_t kMoneyLineY = 20;
constexpr int32_t kHelpHintLineY = 40;  // how to get the key help
