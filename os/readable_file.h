// Opening a file that the game reads (a table, an image, a save). Every reader opens its file here, so
// that none of them can hang on what is not a file: the open does not wait (a named pipe without a
// writer, or a device, would otherwise block the game for ever), and the file is kept only when it is
// a regular file; a folder, a pipe, a socket or a device in its place is refused before a byte is read.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

enum class FileOpening { Opened, Missing, NotARegularFile, Failed };

// On Opened, descriptor is open for reading (the caller closes it); otherwise it is -1.
FileOpening OpenReadableFile(std::u16string_view path, int& descriptor);

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open file, closed exactly once when the handle goes.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// The same as a stream for reading raw bytes; null when the file is not there, not a regular file or
// cannot be opened.
FileHandle OpenReadableStream(std::u16string_view path);
