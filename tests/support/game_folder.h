// A private working folder for a whole game: the repository's images and either its shipped tables or
// small fixture tables in Data/, so that saves, markers and "text.bmp" never touch the repository.
// Makes the folder the working directory while it lives.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/support/temp_folder.h"

// Writes TEXT to PATH as the game's tables are stored: UTF-16, little-endian, no mark unless TEXT has one.
void WriteUtf16File(const std::filesystem::path& path, const std::u16string& text);

enum class GameTables { Shipped, Fixture };

inline void PrintTo(GameTables tables, std::ostream* out) {
  *out << (tables == GameTables::Shipped ? "shipped tables" : "fixture tables");
}

class GameFolder {
 public:
  explicit GameFolder(GameTables tables);

  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  const std::filesystem::path& Path() const { return folder_.Root(); }

 private:
  WorkingFolder folder_;
};
