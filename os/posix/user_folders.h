// The folders of a POSIX system: an installed copy's share folder beside its bin/, the user's data and
// cache folders of the XDG rules.
#pragma once

#include <filesystem>

#include "os/game_folders.h"

// An installed copy keeps its data here, seen from the folder of its executable (bin/).
inline constexpr char kInstalledShareFromBin[] = "../share/komorebiya";

// Where a program was built (CMake's build folder) and the source tree it was built from.
struct BuildTree {
  std::filesystem::path build;
  std::filesystem::path source;
};

// The folders of a game whose executable is at executable (its real path). An installed copy, one
// with a Data/ folder in ../share/komorebiya/, reads there and writes into the user's data folder:
// $XDG_DATA_HOME/komorebiya, or home/.local/share/komorebiya when XDG_DATA_HOME is unset, empty or
// not absolute (with neither, the working directory). Any other executable is a build: one still in
// the build folder it was made in (builtIn.build, wherever cmake -B put it) reads and writes the source
// tree it was built from; any other (build/ of a tree, a copy in DIR/build/) reads and writes the
// folder above its own.
GameFolders LocateGameFolders(const std::filesystem::path& executable, const char* xdgDataHome,
                              const std::filesystem::path& home, const BuildTree& builtIn = {});

// The game's folder in the user's cache folder: $XDG_CACHE_HOME/komorebiya, or home/.cache/komorebiya
// when XDG_CACHE_HOME is unset, empty or not absolute; empty with neither. What it holds can be made
// again at any time (the glyph cache files).
std::filesystem::path LocateCacheFolder(const char* xdgCacheHome, const std::filesystem::path& home);
// LocateCacheFolder for this process (the environment, the user's home). Not made here.
std::filesystem::path CacheFolderOfThisProgram();

// The game's folder in the user's configuration folder: $XDG_CONFIG_HOME/komorebiya, or
// home/.config/komorebiya when XDG_CONFIG_HOME is unset, empty or not absolute; empty with neither.
std::filesystem::path LocateConfigFolder(const char* xdgConfigHome, const std::filesystem::path& home);

// Whether folder is one only this user can change, as ssh asks of its folder: a folder owned by this
// user that neither the group nor others may write into. False when it is missing or is no folder.
bool FolderIsTheUsersOwn(const std::filesystem::path& folder);
