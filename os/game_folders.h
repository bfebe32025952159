// Where the game's files are: the data it ships with (the tables and images of Data/), read only, and
// the folder it writes into (its saves and the save marker under Data/, the glyph sheet "text.bmp").
// Worked out once at start-up from where the executable is, never from the working directory, and
// handed to everything that opens a file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct GameFolders {
  std::filesystem::path shipped;  // holds Data/ with the tables and images; empty: the working directory
  std::filesystem::path written;  // where Data/save*.txt and text.bmp go; empty: the working directory

  // The path of a file the game ships ("Data/tova_item.txt") or writes ("Data/save100.txt").
  std::u16string Shipped(std::u16string_view relative) const;
  std::u16string Written(std::u16string_view relative) const;
};

// An installed copy keeps its data here, seen from the folder of its executable (bin/).
inline constexpr char kInstalledShareFromBin[] = "../share/komorebiya";
// The installed copy's own folder inside the user's data folder.
inline constexpr char kUserFolderName[] = "komorebiya";

// The folders of a game whose executable is at executable (its real path). An installed copy, one
// with a Data/ folder in ../share/komorebiya/, reads there and writes into the user's data folder:
// $XDG_DATA_HOME/komorebiya, or home/.local/share/komorebiya when XDG_DATA_HOME is unset, empty or
// not absolute (with neither, the working directory). Any other executable is a build in a folder of the
// source tree (build/): it reads and writes the folder above its own, the source tree.
GameFolders LocateGameFolders(const std::filesystem::path& executable, const char* xdgDataHome,
                              const std::filesystem::path& home);

// The game's folder in the user's cache folder: $XDG_CACHE_HOME/komorebiya, or home/.cache/komorebiya
// when XDG_CACHE_HOME is unset, empty or not absolute; empty with neither. What it holds can be made
// again at any time (the glyph cache files).
std::filesystem::path LocateCacheFolder(const char* xdgCacheHome, const std::filesystem::path& home);
// LocateCacheFolder for this process (the environment, the user's home). Not made here.
std::filesystem::path CacheFolderOfThisProgram();

// Makes folder and every missing folder above it, readable by the user alone, as the user's data
// folders are made. False, with the folder that failed and why in failure, when it cannot.
bool MakeUserFolder(const std::filesystem::path& folder, std::string& failure);

// LocateGameFolders for this process (/proc/self/exe, the environment, the user's home). The written
// folder and its Data/ are made when missing, readable by the user alone; a failure is told to the
// player. Without /proc, the working directory, as before.
GameFolders GameFoldersOfThisProgram();
