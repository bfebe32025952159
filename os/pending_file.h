// Replacing a file so that it is always either the old one or the new one, whole: the new content goes
// to a temporary file beside it, is flushed to the disk and then renamed over the old file. The
// temporary file is always created new under a name of its own, so that nothing placed in the folder
// beforehand (a link, a pipe, a leftover file) is ever written through or into; what is at the path
// afterwards is the regular file written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // Discards the temporary file unless Commit succeeded.
  ~PendingFile();

  // Creates the temporary file beside path (path, ".tmp-" and six random letters or digits), never
  // opening anything that was already there. False when it cannot be created.
  bool Open(std::u16string_view path);
  // Whether the file system can take size more bytes and still keep roomLeft free for others (the
  // saves); false, and the temporary file is discarded, when it cannot or the free space is unknown.
  bool LeavesRoom(uint64_t size, uint64_t roomLeft);
  // Appends bytes; false (and the temporary file is discarded) when any of them cannot be written.
  bool Write(std::string_view bytes);
  bool Write(const void* bytes, size_t size) { return Write({static_cast<const char*>(bytes), size}); }
  // Flushes the content to the disk and closes the temporary file; false (abandoned) when that fails.
  bool Flush();
  // Flushes, if not done yet, and renames the temporary file over the final path. False when anything
  // failed on the way; the file at the final path is then the one that was there before.
  bool Commit();

 private:
  void Abandon();

  enum class Stage { Closed, Writing, Flushed, Done, Failed };

  Stage stage_ = Stage::Closed;
  intptr_t file_ = -1;  // the temporary file's descriptor (POSIX) or handle (Windows); -1: none open
  std::filesystem::path finalPath_;
  std::filesystem::path tempPath_;
};

// Renames the regular file at from to to, replacing the file there; false, with nothing moved, when from
// is no regular file (a link, a folder, nothing) or the rename fails.
bool RenameFile(std::u16string_view from, std::u16string_view to);
// Whether path names a regular file, not following a link.
bool IsRegularFile(std::u16string_view path);

// Whether Flush puts the content on the disk before a file is renamed into place (it does unless told
// otherwise). Only a harness that writes thousands of saves a second turns it off: every other part of
// a save, the rename included, stays as it is. Returns the previous setting.
bool SetFlushesToDisk(bool on);

// Removes the temporary files of path that writes cut short (a crash, a kill) left behind: regular
// files named as PendingFile names them. A link or anything else at such a name stays. Only while a
// FolderWriteLock of the folder is held: a game writing into it at the same time would lose its file.
void RemoveLeftovers(std::u16string_view path);

// Held while a game writes its saves into a folder, so that two games saving there take turns: each
// writes its files whole while the other waits, and leftovers are removed only when nobody is writing.
// The lock is a file of its own in the folder, there only while it is held.
class FolderWriteLock {
 public:
  FolderWriteLock() = default;
  FolderWriteLock(const FolderWriteLock&) = delete;
  FolderWriteLock& operator=(const FolderWriteLock&) = delete;
  ~FolderWriteLock();

  // Takes the lock of the folder that holds path (waiting a few seconds at most for another game to
  // finish writing). False when it cannot be taken.
  bool Take(std::u16string_view path);

 private:
  intptr_t file_ = -1;  // the lock file's descriptor (POSIX) or handle (Windows); -1: not held
  std::filesystem::path lockPath_;
};

// The lock file's name in a folder.
inline constexpr char kWriteLockName[] = ".komorebiya.lock";
