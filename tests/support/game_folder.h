// A private working folder for a whole game: the repository's images and either its shipped tables or
// small fixture tables in Data/, so that saves, markers and "text.bmp" never touch the repository.
// Makes the folder the working directory while it lives.
#pragma once

#include <filesystem>

enum class GameTables { Shipped, Fixture };

class GameFolder {
 public:
  explicit GameFolder(GameTables tables);
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  const std::filesystem::path& Path() const { return folder_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};
