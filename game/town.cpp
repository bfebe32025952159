/*
 * Moves the town's cursor, turns Z into the scene to go to, and draws the menu with the date and
 * money. The caller owns the cursor and passes it to both functions; here it is changed only by Up
 * and Down. The same row number picks the destination and places the highlight bar, so the two
 * must stay in step.
 */
#include "game/town.h"

#include "input/key_codes.h"
#include "render/sprite_batch.h"
#include "render/text_renderer.h"
#include "render/texture.h"
#include "ui/screen_grid.h"
#include "ui/text_builder.h"

namespace {

constexpr int kSlotTownPicture = 0;  // cell 0 the board, cell 1 the labels
constexpr int kSlotTownBar = 1;
constexpr uint32_t kStatusRed = 0xFFFF0000;
// Indexed by the cursor, so the order must follow the labels in the picture, top to bottom.
constexpr SceneId kTownDestinations[kTownRows] = {kSceneWorkshop, kSceneTradingPost,   kSceneTavern,
                                                  kSceneGuild,    kSceneGatheringHall, kSceneSaveLoad};

void DrawStatusLine(Canvas& canvas, const std::u16string& text, int32_t y) {
  const TextLayout layout{kScreenWidth, y, 0, 0};
  DrawText(text, &canvas.batch, &canvas.text, &layout, kTextFlagsRight, kStatusRed);
}

}  // namespace

// The cursor must already be 0 to 5, as Z indexes the table unchecked. Up from 0 gives -1, then 5;
// Down from 5 gives 6, then 0.
SceneId TownInput(int32_t key, int32_t& townCursor) {
  switch (key) {
    case kKeyZ:
      return kTownDestinations[townCursor];
    case kKeyUp:
      if (--townCursor < 0) townCursor = kTownRows - 1;
      return kSceneTown;
    case kKeyDown:
      if (++townCursor > kTownRows - 1) townCursor = 0;
      return kSceneTown;
    default:
      return kSceneTown;
  }
}

void TownRender(Canvas& canvas, int32_t townCursor, const PlayerState& player) {
  canvas.textures[kSlotTownPicture].DrawCell(0, canvas.batch, 0, 0);
  // Drawn between the board and the labels, so the bar covers the board but not the text.
  canvas.textures[kSlotTownBar].DrawCell(0, canvas.batch, kTownBarX,
                                         static_cast<float>(kTownFirstBarY + kTownRowHeight * townCursor));
  canvas.textures[kSlotTownPicture].DrawCell(1, canvas.batch, 0, 0);

  TextBuilder text;
  // Month 3, day 1 with 5 days left reads "3/1(5) ".
  text << player.month << u"/" << player.day << u"(" << player.daysLeft << u") ";
  DrawStatusLine(canvas, text.Str(), kDateLineY);
  text.Clear();
  text << player.money << u"G ";
  DrawStatusLine(canvas, text.Str(), kMoneyLineY);
  DrawStatusLine(canvas, u"F1：操作説明 ", kHelpHintLineY);
}
