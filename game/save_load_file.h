// Replacing a file so that it is always either the old one or the new one, whole: the new content goes
// to a temporary file beside it, is flushed to the disk and then renamed over the old file.
#pragma once

#include <string>
#include <string_view>

class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  // Discards the temporary file unless Commit succeeded.
  ~PendingFile();

  // Creates the temporary file beside path (path plus ".tmp"). False when it cannot be created.
  bool Open(std::u16string_view path);
  // Appends bytes; false (and the file is abandoned) when any of them cannot be written.
  bool Write(std::string_view bytes);
  // Flushes the content to the disk and renames it over the final path. False when anything failed
  // on the way; the file at the final path is then the one that was there before.
  bool Commit();

 private:
  void Abandon();

  int fd_ = -1;
  bool failed_ = false;
  std::string finalPath_;
  std::string tempPath_;
};
