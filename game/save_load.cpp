#include "game/save_load.h"

#include <cstdio>

#include "game/complete_save.h"
#include "game/game.h"
#include "platform/system_services.h"
#include "platform/utf.h"
#include "player/key_codes.h"
#include "ui/debug_print.h"
#include "ui/screen_grid.h"
#include "ui/text_builder.h"

namespace {

constexpr int32_t kActionSave = 0;
constexpr int32_t kActionLoad = 1;
constexpr int32_t kSlotFileCount = 10;
constexpr char kByteOrderMark[] = "\xFF\xFE";

std::u16string SlotFilePath(int32_t slot) {
  TextBuilder path;
  path << u"Data/save" << (slot < 10 ? u"0" : u"") << slot << u".txt";
  return path.Str();
}

void WriteMarkerFile(const GameFolders& folders) {
  std::FILE* file = std::fopen(Utf16ToUtf8(folders.Written(kSaveMarkerPath)).c_str(), "wb");
  if (file == nullptr) return;
  const std::string marker = Utf16LeBytes(kSaveVersionLine);
  std::fwrite(marker.data(), 1, marker.size(), file);
  std::fclose(file);
}

void BackToChoice(SaveLoadState& state) {
  state.slotRow = 0;
  state.mode = SaveLoadMode::Choose;
}

// Both files are written and flushed before either replaces its old version, so that a failure on the
// way leaves both old files in place.
bool SaveGame(const Game& game) {
  PendingFile itemSave;
  PendingFile completeSave;
  if (!itemSave.Open(game.folders.Written(kSaveFilePath)) || !WriteSaveFile(itemSave, game.items) ||
      !itemSave.Flush()) {
    return false;
  }
  if (!completeSave.Open(game.folders.Written(kCompleteSavePath)) ||
      !completeSave.Write(FormatCompleteSave(game)) || !completeSave.Flush()) {
    return false;
  }
  // The complete save goes last: it is the one loading reads, so a failure before it leaves the game
  // that can be loaded as it was.
  return itemSave.Commit() && completeSave.Commit();
}

const char16_t* LoadRefusal(SaveReadResult result) {
  switch (result) {
    case SaveReadResult::Missing:
      return u"セーブデータがありません。";
    case SaveReadResult::Unreadable:
      return u"セーブデータを読み込めませんでした。";
    case SaveReadResult::NotASave:
      return u"このゲームのセーブデータではありません。";
    case SaveReadResult::UnknownVersion:
      return u"このバージョンでは読めないセーブデータです。";
    case SaveReadResult::Truncated:
      return u"セーブデータが途中で切れています。";
    case SaveReadResult::OutOfRange:
      return u"セーブデータの数値が範囲を超えています。";
    case SaveReadResult::Damaged:
    case SaveReadResult::Ok:
      break;
  }
  return u"セーブデータが壊れています。";
}

void LoadGame(Game& game) {
  SavedGame saved;
  const SaveReadResult result = ReadCompleteSave(game.folders.Written(kCompleteSavePath), saved);
  if (result != SaveReadResult::Ok) {
    game.saveLoad.message = LoadRefusal(result);
    return;
  }
  ApplySavedGame(game, saved);
  game.saveLoad.message = u"ロードしました。";
}

// What a file list shows: read once as the list opens.
void LookAtSave(SaveLoadState& state, const GameFolders& folders) {
  SavedGame saved;
  const SaveReadResult result = ReadCompleteSave(folders.Written(kCompleteSavePath), saved);
  state.slot = result == SaveReadResult::Ok        ? SaveSlotView::Saved
               : result == SaveReadResult::Missing ? SaveSlotView::None
                                                   : SaveSlotView::Unreadable;
  state.slotMonth = saved.player.month;
  state.slotDay = saved.player.day;
  state.slotMoney = saved.player.money;
}

// The one entry of the file lists, on the row under the highlight.
void DrawSlotEntry(Canvas& canvas, const SaveLoadState& state) {
  const int32_t y = kHeaderY + kRowHeight * state.slotRow;
  if (state.slot == SaveSlotView::None) {
    DrawLabel(canvas, u"セーブデータはありません", kMessageX, y);
    return;
  }
  if (state.slot == SaveSlotView::Unreadable) {
    DrawLabel(canvas, u"読み込めないセーブデータ", kMessageX, y);
    return;
  }
  TextBuilder date;
  date << state.slotMonth << u"月" << state.slotDay << u"日";
  TextBuilder money;
  money << state.slotMoney << u"G";
  DrawLabel(canvas, u"セーブデータ", kMessageX, y);
  DrawLabelRight(canvas, date.Str(), kSecondColumnEndX, y);
  DrawLabelRight(canvas, money.Str(), kPriceColumnEndX, y);
}

}  // namespace

std::string Utf16LeBytes(std::u16string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

bool WriteSaveFile(PendingFile& file, const ItemTable& items) {
  bool written =
      file.Write(kByteOrderMark) && file.Write(Utf16LeBytes(std::u16string(kSaveVersionLine) + u"\r\n"));
  for (const ItemDef& item : items) written = written && file.Write(Utf16LeBytes(FormatItemLine(item)));
  return written;
}

SceneId SaveLoadInput(int32_t key, Game& game) {
  SaveLoadState& state = game.saveLoad;
  state.message.clear();
  switch (key) {
    case kKeyZ:
      if (state.mode == SaveLoadMode::Choose) {
        state.mode = state.actionRow == kActionSave ? SaveLoadMode::Save : SaveLoadMode::Load;
        LookAtSave(state, game.folders);
      } else if (state.mode == SaveLoadMode::Save) {
        state.message = SaveGame(game) ? u"セーブしました。" : u"セーブできませんでした。";
        BackToChoice(state);
      } else {
        LoadGame(game);
        BackToChoice(state);
      }
      return kSceneSaveLoad;
    case kKeyX:
      if (state.mode == SaveLoadMode::Choose) {
        state.actionRow = kActionSave;
        return kSceneTown;
      }
      BackToChoice(state);
      return kSceneSaveLoad;
    case kKeyUp:
      if (state.mode == SaveLoadMode::Choose && --state.actionRow < kActionSave)
        state.actionRow = kActionLoad;
      return kSceneSaveLoad;
    case kKeyDown:
      if (state.mode == SaveLoadMode::Choose && ++state.actionRow > kActionLoad)
        state.actionRow = kActionSave;
      return kSceneSaveLoad;
    default:
      return kSceneSaveLoad;
  }
}

void SaveLoadEnter(const GameFolders& folders) {
  for (int32_t slot = 1; slot <= kSlotFileCount; ++slot) {
    const std::u16string path = SlotFilePath(slot);
    DebugPrint(path + (FileExists(folders.Written(path)) ? u" : Exists\n" : u" : Not So\n"));
  }
  WriteMarkerFile(folders);
}

void SaveLoadRender(Canvas& canvas, const SaveLoadState& state) {
  DrawTopBox(canvas);
  const char16_t* message = u"";
  if (state.mode == SaveLoadMode::Choose) {
    message = state.actionRow == kActionSave ? u"ゲームをセーブします。" : u"ゲームをロードします。";
  } else if (state.mode == SaveLoadMode::Save) {
    message = u"どのファイルにセーブしますか？";
  } else if (state.mode == SaveLoadMode::Load) {
    message = u"どのファイルをロードしますか？";
  }
  DrawLabel(canvas, state.message.empty() ? std::u16string_view(message) : state.message, kMessageX,
            kTopMessageY);
  if (state.mode == SaveLoadMode::Choose) {
    DrawMenuPanel(canvas, kRowHeight * state.actionRow);
    DrawLabel(canvas, u"セーブ", kMessageX, kHeaderY);
    DrawLabel(canvas, u"ロード", kMessageX, kHeaderY + kRowHeight);
  } else {
    DrawListPanel(canvas, kRowHeight * state.slotRow);
    DrawSlotEntry(canvas, state);
  }
}
