#include "game/save_load.h"

#include <cstdio>

#include "platform/system_services.h"
#include "platform/utf.h"
#include "ui/debug_print.h"
#include "ui/text_builder.h"

namespace {

constexpr int32_t kModeChoose = 0;
constexpr int32_t kModeSave = 1;
constexpr int32_t kModeLoad = 2;
constexpr int32_t kActionSave = 0;
constexpr int32_t kActionLoad = 1;
constexpr int32_t kSlotFileCount = 10;
constexpr char kByteOrderMark[] = "\xFF\xFE";

std::u16string SlotFilePath(int32_t slot) {
  TextBuilder path;
  path << u"Data/save" << (slot < 10 ? u"0" : u"") << slot << u".txt";
  return path.Str();
}

void WriteMarkerFile() {
  std::FILE* file = std::fopen(Utf16ToUtf8(kSaveMarkerPath).c_str(), "wb");
  if (file == nullptr) return;
  const std::string marker = Utf16LeBytes(kSaveVersionLine);
  std::fwrite(marker.data(), 1, marker.size(), file);
  std::fclose(file);
}

void BackToChoice(SaveLoadState& state) {
  state.slotRow = 0;
  state.mode = kModeChoose;
}

void SaveGame(const ItemTable& items) {
  PendingFile file;
  if (file.Open(kSaveFilePath)) WriteSaveFile(file, items);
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
  return file.Commit() && written;
}

SceneId SaveLoadInput(int32_t key, SaveLoadState& state, const ItemTable& items) {
  switch (key) {
    case kKeyZ:
      if (state.mode == kModeChoose) {
        state.mode = state.actionRow == kActionSave ? kModeSave : kModeLoad;
      } else {
        if (state.mode == kModeSave) SaveGame(items);
        BackToChoice(state);
      }
      return kSceneSaveLoad;
    case kKeyX:
      if (state.mode == kModeChoose) {
        state.actionRow = kActionSave;
        return kSceneTown;
      }
      BackToChoice(state);
      return kSceneSaveLoad;
    case kKeyUp:
      if (state.mode == kModeChoose && --state.actionRow < kActionSave) state.actionRow = kActionLoad;
      return kSceneSaveLoad;
    case kKeyDown:
      if (state.mode == kModeChoose && ++state.actionRow > kActionLoad) state.actionRow = kActionSave;
      return kSceneSaveLoad;
    default:
      return kSceneSaveLoad;
  }
}

void SaveLoadEnter() {
  for (int32_t slot = 1; slot <= kSlotFileCount; ++slot) {
    const std::u16string path = SlotFilePath(slot);
    DebugPrint(path + (FileExists(path) ? u" : Exists\n" : u" : Not So\n"));
  }
  WriteMarkerFile();
}

void SaveLoadRender(Canvas& canvas, const SaveLoadState& state) {
  DrawTopBox(canvas);
  const char16_t* message = u"";
  if (state.mode == kModeChoose) {
    message = state.actionRow == kActionSave ? u"ゲームをセーブします。" : u"ゲームをロードします。";
  } else if (state.mode == kModeSave) {
    message = u"どのファイルにセーブしますか？";
  } else if (state.mode == kModeLoad) {
    message = u"どのファイルをロードしますか？";
  }
  DrawLabel(canvas, message, 50, 25);
  if (state.mode == kModeChoose) {
    DrawMenuPanel(canvas, 25 * state.actionRow);
    DrawLabel(canvas, u"セーブ", 50, 200);
    DrawLabel(canvas, u"ロード", 50, 225);
  } else {
    DrawListPanel(canvas, 25 * state.slotRow);
  }
}
