#include "game/save_load.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "game/complete_save.h"
#include "game/game.h"
#include "input/key_codes.h"
#include "os/in_place_file.h"
#include "os/path_text.h"
#include "os/pending_file.h"
#include "os/system_services.h"
#include "os/utf.h"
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

// Written in place, without following a link at its name and without waiting on a pipe or a device
// there: only a regular file (or none) becomes the marker.
void WriteMarkerFile(const GameFolders& folders) {
  InPlaceFile marker;
  if (!marker.Open(folders.Written(kSaveMarkerPath))) return;
  const bool written = marker.Write(Utf16LeBytes(kSaveVersionLine));
  if (!marker.Finish() || !written) DebugPrint(u"Marker file not written\n");
}

// Takes the lock of the saves' folder and removes what saves cut short left beside the files at paths.
// A lock that cannot be taken (a game that holds it for long, something that is no file at its name)
// does not stop the save: it is written all the same, and the leftovers stay for a later save.
void TakeLockAndTidy(FolderWriteLock& lock, std::initializer_list<std::u16string> paths) {
  if (!lock.Take(*paths.begin())) {
    DebugPrint(u"Save: the folder's lock could not be taken\n");
    return;
  }
  for (const std::u16string& path : paths) RemoveLeftovers(path);
}

void BackToChoice(SaveLoadState& state) {
  state.slotRow = 0;
  state.mode = SaveLoadMode::Choose;
}

// Each file is replaced on its own, whole or not at all, and each is written whenever it can be: one
// that cannot be written does not hold back the other. Both are made ready before either replaces its
// old version, to keep the moment in which only one is new short; the complete save, the one loading
// reads, carries the stamp of the item save meant to go with it, so a load can tell when they differ.
// Another game saving into the same folder waits for this one (FolderWriteLock), so the pair that stays
// is one game's.
const char16_t* SaveGame(const Game& game) {
  const std::string itemBytes = FormatSaveFile(game.items);
  FolderWriteLock lock;
  TakeLockAndTidy(lock, {game.folders.Written(kSaveFilePath), game.folders.Written(kCompleteSavePath)});
  PendingFile itemSave;
  PendingFile completeSave;
  const bool itemsReady =
      itemSave.Open(game.folders.Written(kSaveFilePath)) && itemSave.Write(itemBytes) && itemSave.Flush();
  const bool gameReady = completeSave.Open(game.folders.Written(kCompleteSavePath)) &&
                         completeSave.Write(FormatCompleteSave(game, StampOf(itemBytes))) &&
                         completeSave.Flush();
  const bool itemsSaved = itemsReady && itemSave.Commit();
  const bool gameSaved = gameReady && completeSave.Commit();
  if (gameSaved) return itemsSaved ? u"セーブしました。" : u"セーブしました。save100.txtは書けませんでした。";
  return itemsSaved ? u"セーブできませんでした。save100.txtだけ書きました。" : u"セーブできませんでした。";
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

constexpr int32_t kAutosaveRow = 1;
constexpr int32_t kLastLoadRow = kAutosaveRow + kAutosaveCount - 1;

// The autosave file of a load list row (kAutosaveRow and after); null for the player's save.
const char16_t* AutosaveOfRow(int32_t row) {
  if (row == kAutosaveRow) return kAutosavePath;
  if (row > kAutosaveRow && row <= kLastLoadRow) return kOlderAutosavePaths[row - kAutosaveRow - 1];
  return nullptr;
}

// Whether a load list row has an entry.
bool RowListed(const SaveLoadState& state, int32_t row) {
  if (row == 0) return true;
  if (row == kAutosaveRow) return state.autosave != SaveSlotView::None;
  if (row > kAutosaveRow && row <= kLastLoadRow) {
    return state.olderAutosaves[static_cast<size_t>(row - kAutosaveRow - 1)].view != SaveSlotView::None;
  }
  return false;
}

// A save read from path replaces the game; a refused one changes nothing. The player's save tells when
// the item save beside it is not the one written with it; it loads all the same, as it holds the game.
void LoadGame(Game& game, std::u16string_view path) {
  SavedGame saved;
  const SaveReadResult result = ReadCompleteSave(game.folders.Written(path), saved);
  if (result != SaveReadResult::Ok) {
    game.saveLoad.message = LoadRefusal(result);
    return;
  }
  if (saved.itemSave.present && !FileHasStamp(game.folders.Written(kSaveFilePath), saved.itemSave)) {
    DebugPrint(
        u"Load: Data/save100.txt is not the item save written with this save; the game loads as saved\n");
  }
  ApplySavedGame(game, saved);
  game.saveLoad.message = u"ロードしました。";
}

// What one entry of a file list shows.
void LookAt(std::u16string_view path, SaveSlotView& view, uint32_t& month, uint32_t& day, uint32_t& money) {
  SavedGame saved;
  const SaveReadResult result = ReadCompleteSave(path, saved);
  view = result == SaveReadResult::Ok        ? SaveSlotView::Saved
         : result == SaveReadResult::Missing ? SaveSlotView::None
                                             : SaveSlotView::Unreadable;
  month = saved.player.month;
  day = saved.player.day;
  money = saved.player.money;
}

// What the file lists show: read once as a list opens. Only the load list offers the autosave.
void LookAtSaves(SaveLoadState& state, const GameFolders& folders) {
  LookAt(folders.Written(kCompleteSavePath), state.slot, state.slotMonth, state.slotDay, state.slotMoney);
  state.autosave = SaveSlotView::None;
  state.autosaveMonth = state.autosaveDay = state.autosaveMoney = 0;
  state.olderAutosaves = {};
  if (state.mode == SaveLoadMode::Load) {
    LookAt(folders.Written(kAutosavePath), state.autosave, state.autosaveMonth, state.autosaveDay,
           state.autosaveMoney);
    static_assert(std::size(kOlderAutosavePaths) == std::tuple_size_v<decltype(state.olderAutosaves)>);
    for (size_t i = 0; i < state.olderAutosaves.size(); ++i) {
      SaveSummary& older = state.olderAutosaves[i];
      // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage): one path for each older autosave, asserted above
      LookAt(folders.Written(kOlderAutosavePaths[i]), older.view, older.month, older.day, older.money);
    }
  }
}

void DrawSaveSummary(Canvas& canvas, std::u16string_view name, uint32_t month, uint32_t day, uint32_t money,
                     int32_t y) {
  TextBuilder date;
  date << month << u"月" << day << u"日";
  TextBuilder amount;
  amount << money << u"G";
  DrawLabel(canvas, name, kMessageX, y);
  DrawLabelRight(canvas, date.Str(), kSecondColumnEndX, y);
  DrawLabelRight(canvas, amount.Str(), kPriceColumnEndX, y);
}

// The player's save on the first row of the file lists, the autosaves (where there are any) under it,
// newest first.
void DrawSlotEntries(Canvas& canvas, const SaveLoadState& state) {
  const int32_t y = kHeaderY;
  if (state.slot == SaveSlotView::None) {
    DrawLabel(canvas, u"セーブデータはありません", kMessageX, y);
  } else if (state.slot == SaveSlotView::Unreadable) {
    DrawLabel(canvas, u"読み込めないセーブデータ", kMessageX, y);
  } else {
    DrawSaveSummary(canvas, u"セーブデータ", state.slotMonth, state.slotDay, state.slotMoney, y);
  }
  const int32_t autosaveY = kHeaderY + kRowHeight * kAutosaveRow;
  if (state.autosave == SaveSlotView::Unreadable) {
    DrawLabel(canvas, u"読み込めない自動セーブ", kMessageX, autosaveY);
  } else if (state.autosave == SaveSlotView::Saved) {
    DrawSaveSummary(canvas, u"自動セーブ", state.autosaveMonth, state.autosaveDay, state.autosaveMoney,
                    autosaveY);
  }
  static constexpr const char16_t* kOlderNames[] = {u"前回の自動セーブ", u"前々回の自動セーブ"};
  static constexpr const char16_t* kOlderUnreadable[] = {u"読み込めない前回の自動セーブ",
                                                         u"読み込めない前々回の自動セーブ"};
  static_assert(std::size(kOlderNames) == std::tuple_size_v<decltype(state.olderAutosaves)> &&
                std::size(kOlderUnreadable) == std::size(kOlderNames));
  for (size_t i = 0; i < state.olderAutosaves.size(); ++i) {
    const SaveSummary& older = state.olderAutosaves[i];
    const int32_t olderY = autosaveY + kRowHeight * static_cast<int32_t>(i + 1);
    // NOLINTBEGIN(clang-analyzer-core.CallAndMessage): a name for each older autosave, asserted above
    if (older.view == SaveSlotView::Unreadable) {
      DrawLabel(canvas, kOlderUnreadable[i], kMessageX, olderY);
    } else if (older.view == SaveSlotView::Saved) {
      DrawSaveSummary(canvas, kOlderNames[i], older.month, older.day, older.money, olderY);
    }
    // NOLINTEND(clang-analyzer-core.CallAndMessage)
  }
}

}  // namespace

std::string Utf16LeBytes(std::u16string_view text) {
  std::string bytes(text.size() * 2, '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

std::string FormatSaveFile(const ItemTable& items) {
  TextBuilder text;
  text << kSaveVersionLine << u"\r\n";
  for (const ItemDef& item : items) AppendItemLine(text, item);
  return kByteOrderMark + Utf16LeBytes(text.Str());
}

SceneId SaveLoadInput(int32_t key, Game& game) {
  SaveLoadState& state = game.saveLoad;
  state.message.clear();
  switch (key) {
    case kKeyZ:
      if (state.mode == SaveLoadMode::Choose) {
        state.mode = state.actionRow == kActionSave ? SaveLoadMode::Save : SaveLoadMode::Load;
        LookAtSaves(state, game.folders);
      } else if (state.mode == SaveLoadMode::Save) {
        state.message = SaveGame(game);
        BackToChoice(state);
      } else {
        const char16_t* autosave = AutosaveOfRow(state.slotRow);
        LoadGame(game, autosave != nullptr ? autosave : kCompleteSavePath);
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
    case kKeyDown:
      if (state.mode == SaveLoadMode::Choose) {
        state.actionRow += key == kKeyUp ? -1 : 1;
        if (state.actionRow < kActionSave) state.actionRow = kActionLoad;
        if (state.actionRow > kActionLoad) state.actionRow = kActionSave;
      } else if (state.mode == SaveLoadMode::Load) {
        // To the next listed entry that way, round at either end; rows without a save are passed over.
        const int32_t step = key == kKeyUp ? -1 : 1;
        int32_t row = state.slotRow;
        do {
          row = (row + step + kLastLoadRow + 1) % (kLastLoadRow + 1);
        } while (!RowListed(state, row));
        state.slotRow = row;
      }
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

// The new autosave is on the disk before the older ones move down, so a write that fails moves nothing.
bool WriteAutosave(const Game& game) {
  const std::u16string newest = game.folders.Written(kAutosavePath);
  const std::u16string second = game.folders.Written(kOlderAutosavePaths[0]);
  const std::u16string third = game.folders.Written(kOlderAutosavePaths[1]);
  FolderWriteLock lock;
  TakeLockAndTidy(lock, {newest, second, third});
  PendingFile autosave;
  if (!autosave.Open(newest) || !autosave.Write(FormatCompleteSave(game)) || !autosave.Flush()) return false;
  // A folder at the newest's name cannot be replaced: nothing moves then.
  std::error_code error;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(PathOf(newest), error))) return false;
  // Each older one a place down, the oldest replaced; one that is no file stays where it is.
  RenameFile(second, third);
  RenameFile(newest, second);
  return autosave.Commit();
}

bool GameIsInASave(const Game& game) {
  const SavedGame now = CaptureSavedGame(game);
  for (const char16_t* path :
       {kCompleteSavePath, kAutosavePath, kOlderAutosavePaths[0], kOlderAutosavePaths[1]}) {
    SavedGame saved;
    if (ReadCompleteSave(game.folders.Written(path), saved) == SaveReadResult::Ok && SameGame(saved, now)) {
      return true;
    }
  }
  return false;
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
    DrawSlotEntries(canvas, state);
  }
}
