#include "ui/key_help.h"

#include <array>
#include <string_view>

#include "render/sprite_batch.h"
#include "render/texture.h"
#include "ui/screen_grid.h"

namespace {

// The list panel made as wide as the message boxes: its left part, then its right part from a column
// that matches the one after the left part in every row, so that the two meet without a seam.
constexpr int32_t kPanelWidth = 512;
constexpr int32_t kPanelHeight = 400;
constexpr int32_t kLeftPartEnd = 280;
constexpr int32_t kRightPartStart = 30;  // kLeftPartEnd less the 250 pixels the panel grows by

// The table's columns: the keyboard's key, the controller's button, what it does.
constexpr int32_t kKeyColumnX = kMessageX;
constexpr int32_t kPadColumnX = 160;
constexpr int32_t kActionColumnX = 400;

struct HelpRow {
  std::u16string_view key;
  std::u16string_view pad;
  std::u16string_view action;
};

constexpr std::array<HelpRow, 9> kRows = {{
    {u"キー", u"コントローラー", u"操作"},
    {u"↑ ↓", u"十字キー・スティック", u"カーソルを動かす、数を変える"},
    {u"← →", u"十字キー・スティック", u"ページをめくる"},
    {u"", u"", u"町では←で一日が過ぎる"},
    {u"Z", u"A（下のボタン）", u"決定"},
    {u"X", u"B（右のボタン）", u"取り消し、戻る"},
    {u"Enter", u"Start", u"ウィンドウと全画面の切り替え"},
    {u"Escape", u"", u"終了（遊んだところまで自動セーブ）"},
    {u"F1", u"", u"この説明"},
}};

void DrawPart(Canvas& canvas, int slot, const GfxRect& source, int32_t x, int32_t y, uint32_t tint) {
  GfxTexture* texture = canvas.textures[slot].deviceTexture;
  if (texture != nullptr)
    canvas.batch.Draw(texture, source, static_cast<float>(x), static_cast<float>(y), 0, tint);
}

void DrawWidePanel(Canvas& canvas) {
  DrawPart(canvas, kSlotListPanel, {0, 0, kLeftPartEnd, kPanelHeight}, kBoxLeftX, kPanelY, 0xFFFFFFFF);
  DrawPart(canvas, kSlotListPanel, {kRightPartStart, 0, kPanelWidth, kPanelHeight}, kBoxLeftX + kLeftPartEnd,
           kPanelY, 0xFFFFFFFF);
}

}  // namespace

void DrawKeyHelp(Canvas& canvas) {
  DrawTopBox(canvas);
  DrawLabel(canvas, u"操作の説明", kMessageX, kTopMessageY);
  DrawLabel(canvas, u"どれかのキーかボタンを押すと、元の画面に戻ります。", kMessageX,
            kTopMessageY + 2 * kRowHeight);
  DrawLabel(canvas, u"ZとXは、US配列のキーボードでZとXのある位置のキーです。", kMessageX,
            kTopMessageY + 3 * kRowHeight);
  DrawWidePanel(canvas);
  int32_t y = kHeaderY;
  for (const HelpRow& row : kRows) {
    DrawLabel(canvas, row.key, kKeyColumnX, y);
    DrawLabel(canvas, row.pad, kPadColumnX, y);
    DrawLabel(canvas, row.action, kActionColumnX, y);
    y += kRowHeight;
  }
}
