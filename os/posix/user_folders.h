// The folders of a POSIX system: an installed copy's share folder beside its bin/, the user's data and
// cache folders of the XDG rules.
#pragma once

#include <filesystem>

#include "os/game_folders.h"

// An installed copy keeps its data here, seen from the folder of its executable (bin/).
inline constexpr char kInstalledShareFromBin[] = "../share/komorebiya";

// The folders of a game whose executable is at executable (its real path). An installed copy, one
// with a Data/ folder in ../share/komorebiya/, reads there and writes into the user's data folder:
// $XDG_DATA_HOME/komorebiya, or home/.local/share/komorebiya when XDG_DATA_HOME is unset, empty or
// not absolute (with neither, the working directory). Any other executable is a build. One in a folder
// of a tree with Data/ (build/ of the source tree) reads and writes that tree, the folder above its own;
// one made anywhere else (cmake -B /elsewhere) reads and writes sourceTree, the tree it was built from,
// when that has Data/; failing both, the folder above its own.
GameFolders LocateGameFolders(const std::filesystem::path& executable, const char* xdgDataHome,
                              const std::filesystem::path& home,
                              const std::filesystem::path& sourceTree = {});

// The game's folder in the user's cache folder: $XDG_CACHE_HOME/komorebiya, or home/.cache/komorebiya
// when XDG_CACHE_HOME is unset, empty or not absolute; empty with neither. What it holds can be made
// again at any time (the glyph cache files).
std::filesystem::path LocateCacheFolder(const char* xdgCacheHome, const std::filesystem::path& home);
// LocateCacheFolder for this process (the environment, the user's home). Not made here.
std::filesystem::path CacheFolderOfThisProgram();
