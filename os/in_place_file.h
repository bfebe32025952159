// Writing a file over its old content in place, for files whose loss costs nothing (the save marker,
// the glyph sheet): no temporary file, and the old content is overwritten rather than emptied first,
// then cut at the new end. A link at the name is never followed and nothing but a regular file (or
// none, then made) is written: the open does not wait on a pipe or a device there.
#pragma once

#include <cstdint>
#include <string_view>

class InPlaceFile {
 public:
  InPlaceFile() = default;
  InPlaceFile(const InPlaceFile&) = delete;
  InPlaceFile& operator=(const InPlaceFile&) = delete;
  ~InPlaceFile();

  // False, with nothing written, when path cannot be opened for writing or is no regular file.
  bool Open(std::u16string_view path);
  // Appends bytes; false when any of them could not be written.
  bool Write(std::string_view bytes);
  // Cuts off what an older, longer file held past what was written, and closes the file; false when
  // that or any Write failed.
  bool Finish();

 private:
  intptr_t file_ = -1;  // descriptor (POSIX) or handle (Windows); -1: none open
  bool failed_ = false;
};
