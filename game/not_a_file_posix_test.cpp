// Every file the game reads, with a named pipe or a folder in its place: the reader refuses it at once,
// as it does a missing file, instead of waiting for a writer for ever or reading what is no file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "game/complete_save.h"
#include "game/save_pair.h"
#include "os/system_services.h"
#include "os/utf.h"
#include "render/texture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_device.h"
#include "workshop/table_file.h"

namespace {

// A named pipe nobody writes to. A reader that waits for a writer would hang the test, so a watchdog
// opens the writing end after a while, which lets such a reader go on, and remembers doing so.
class UnwrittenPipe {
 public:
  explicit UnwrittenPipe(const std::filesystem::path& path) : path_(path) {
    if (::mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "cannot make the pipe " << path;
    watchdog_ = std::thread([this] { Watch(); });
  }
  ~UnwrittenPipe() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    watchdog_.join();
  }
  UnwrittenPipe(const UnwrittenPipe&) = delete;
  UnwrittenPipe& operator=(const UnwrittenPipe&) = delete;

  bool ReleasedAWaitingReader() {
    std::lock_guard<std::mutex> lock(mutex_);
    return released_;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    // A reader that does not wait is long done by then; only a stuck one still holds the pipe open.
    if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return stop_; })) return;
    while (!stop_) {
      // Opening the writing end without waiting succeeds only while a reader holds the pipe open.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        released_ = true;
        ::close(fd);
      }
      wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; });
    }
  }

  std::filesystem::path path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool released_ = false;
  std::thread watchdog_;
};

enum class InPlace { Pipe, Folder };

struct Reader {
  const char* what;
  const char* file;
  // What the reader made of the file, to compare with what it makes of a missing one.
  std::function<std::string(const std::u16string& path)> read;
  // The save scene tells a file it cannot read from one that is not there; the others do not.
  bool refusedAsUnreadable = false;
};

std::string TableRows(const std::u16string& path) {
  DebugCapture debug;
  size_t rows = 0;
  ReadTableFile(path, 100, [&rows](size_t, std::u16string_view) { ++rows; });
  return std::to_string(rows) + " rows, debug " + Utf16ToUtf8(debug.Text());
}

std::string TextureSize(const std::u16string& path) {
  TestDevice gpu;
  MessageBoxLog boxes;
  DebugCapture debug;
  GfxTexture* texture = LoadTexture(gpu.device, path);
  if (texture == nullptr) return "no texture";
  GfxSurfaceDesc desc{};
  texture->GetLevelDesc(0, &desc);
  texture->Release();
  return std::to_string(desc.width) + "x" + std::to_string(desc.height);
}

std::string SaveResult(const std::u16string& path) {
  SavedGame saved;
  return std::to_string(static_cast<int>(ReadCompleteSave(path, saved)));
}

std::string ItemSaveStampPresent(const std::u16string& path) {
  return FileHasStamp(path, StampOf({})) ? "an empty item save" : "not the item save";
}

TEST(NotAFileTest, EveryReaderRefusesAPipeOrAFolderAtOnce) {
  const Reader readers[] = {
      {"a table", "tova_item.txt", TableRows},
      {"a PNG image", "TOVA_Face.png", TextureSize},
      {"a BMP image", "picture.bmp", TextureSize},
      {"a TGA image", "picture.tga", TextureSize},
      {"the complete save", "komorebiya_save.txt", SaveResult, true},
      {"the item save, for its stamp", "save100.txt", ItemSaveStampPresent},
  };
  TempFolder folder;
  for (const Reader& reader : readers) {
    const std::u16string path = folder.Path(reader.file);
    const std::string missing = reader.read(path);
    for (const InPlace kind : {InPlace::Pipe, InPlace::Folder}) {
      const char* name = kind == InPlace::Pipe ? "a pipe" : "a folder";
      std::string result;
      if (kind == InPlace::Pipe) {
        UnwrittenPipe pipe(folder.NativePath(reader.file));
        result = reader.read(path);
        EXPECT_FALSE(pipe.ReleasedAWaitingReader()) << reader.what << " waited on " << name;
      } else {
        std::filesystem::create_directory(folder.NativePath(reader.file));
        result = reader.read(path);
      }
      std::filesystem::remove(folder.NativePath(reader.file));
      if (reader.refusedAsUnreadable) {
        EXPECT_EQ(result, std::to_string(static_cast<int>(SaveReadResult::Unreadable))) << name;
      } else {
        EXPECT_EQ(result, missing) << reader.what << " in place of " << name;
      }
    }
  }
}

}  // namespace
