// The folders of the game on Windows. A copy unpacked from the zip reads and writes the Data\ folder
// beside its executable; an installed copy (the installer leaves its uninstaller beside the
// executable), or one whose Data\ cannot be written, reads there and writes into the user's local
// application data folder, komorebiya\ in it. An executable with no Data\ beside it is a build in a
// folder of the source tree (build-windows\): it reads and writes the source tree above it.
#pragma once

#include <filesystem>

#include "os/game_folders.h"

// The installer's uninstaller, beside the installed executable.
inline constexpr wchar_t kUninstallerName[] = L"uninstall.exe";

// The folders of an executable at executable (a full path), given the user's local application data
// folder (empty when unknown: then the working directory) and whether the Data\ beside it can be
// written.
GameFolders LocateGameFolders(const std::filesystem::path& executable,
                              const std::filesystem::path& localAppData, bool besideWritable);

// Whether a file can be made in folder, tried with one that goes again at once.
bool FolderWritable(const std::filesystem::path& folder);
