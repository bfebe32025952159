// Where the game's files are: the data it ships with (the tables and images of Data/), read only, and
// the folder it writes into (its saves and the save marker under Data/), and where the glyph sheet
// "text.bmp" goes.
// Worked out once at start-up from where the executable is, never from the working directory, and
// handed to everything that opens a file. Each system's rules are in its backend folder (os/posix/).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct GameFolders {
  std::filesystem::path shipped;  // holds Data/ with the tables and images; empty: the working directory
  std::filesystem::path written;  // where Data/save*.txt go; empty: the working directory
  // Where what can be made again goes (the glyph sheet "text.bmp"): an installed copy's is the user's
  // cache folder, not the folder of the saves; empty: the written folder.
  std::filesystem::path cache;
  // Where the player's settings are kept (the window's place): the user's configuration folder, for
  // every copy of the game; empty: none are kept.
  std::filesystem::path config;

  // The path of a file the game ships ("Data/tova_item.txt") or writes ("Data/save100.txt").
  std::u16string Shipped(std::u16string_view relative) const;
  std::u16string Written(std::u16string_view relative) const;
  std::u16string Cached(std::u16string_view relative) const;
};

// The installed copy's own folder inside the user's data folder.
inline constexpr char kUserFolderName[] = "komorebiya";

// Makes folder and every missing folder above it, readable by the user alone, as the user's data
// folders are made. False, with the folder that failed and why in failure, when it cannot.
bool MakeUserFolder(const std::filesystem::path& folder, std::string& failure);

// The folders of this process, by the system's rules. The written folder and its Data/ are made when
// missing, readable by the user alone; a failure is told to the player. When the executable cannot be
// found, the working directory, as before.
GameFolders GameFoldersOfThisProgram();
