// Replacing a file so that it is always either the old one or the new one, whole: the new content goes
// to a temporary file beside it, is flushed to the disk and then renamed over the old file. The
// temporary file is always created new under a name of its own, so that nothing placed in the folder
// beforehand (a link, a leftover file) is ever written through or into.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // Discards the temporary file unless Commit succeeded.
  ~PendingFile();

  // Creates the temporary file beside path (path, ".tmp-" and six random letters or digits), never
  // opening anything that was already there, after removing the ones that saves cut short left
  // behind. False when it cannot be created.
  bool Open(std::u16string_view path);
  // Appends bytes; false (and the temporary file is discarded) when any of them cannot be written.
  bool Write(std::string_view bytes);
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
