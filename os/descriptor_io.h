// Reading and writing an open file descriptor whole: the loops every writer and reader of the game's
// files needs around write and read, which may move fewer bytes than asked or be interrupted by a signal.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Writes all size bytes, going on after short writes and interruptions; false when any byte cannot be
// written (a full disk, an error).
bool WriteAllBytes(int fd, const void* bytes, size_t size);
inline bool WriteAllBytes(int fd, std::string_view bytes) {
  return WriteAllBytes(fd, bytes.data(), bytes.size());
}

enum class ReadEnd { End, Stopped, Failed };

// Reads from fd until its end, handing each piece in turn to take; take returns false to stop early.
// End when the file was read to its end, Stopped when take stopped it, Failed on a read error.
ReadEnd ReadPieces(int fd, const std::function<bool(std::string_view piece)>& take);
