/*
 * Chooses where the game reads its shipped data and where it keeps saves, cache and settings. The
 * Locate functions decide from the paths they are given, and the one for game data also looks at
 * the disk to tell an installed copy from a build. The last function feeds them the executable's
 * path, the environment and the home folder, then makes the folders for saves and cache. An empty
 * path stands for a folder that could not be chosen.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "os/posix/user_folders.h"
#include "os/system_services.h"

namespace {

std::filesystem::path HomeFolder() {
  // Only an absolute HOME counts; with HOME unset, empty or relative, the user database is asked
  // instead.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return {};
}

}  // namespace

GameFolders LocateGameFolders(const std::filesystem::path& executable, const char* xdgDataHome,
                              const std::filesystem::path& home, const BuildTree& builtIn) {
  const std::filesystem::path bin = executable.parent_path();
  const std::filesystem::path share = (bin / kInstalledShareFromBin).lexically_normal();
  std::error_code error;
  // Data/ is what marks an installation: for /usr/bin/komorebiya the folder looked for is
  // /usr/share/komorebiya/Data.
  if (!std::filesystem::is_directory(share / "Data", error)) {
    // equivalent compares the folders on disk, not their spelling, so elsewhere/./build/ matches
    // elsewhere/build. If the build folder is gone it yields false through error, and the folder
    // above bin is used.
    if (!builtIn.build.empty() && !builtIn.source.empty() &&
        std::filesystem::equivalent(bin, builtIn.build, error)) {
      return {builtIn.source, builtIn.source};
    }
    const std::filesystem::path tree = bin.parent_path();
    return {tree, tree};
  }
  std::filesystem::path userData;
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') {
    userData = xdgDataHome;
  } else if (home.is_absolute()) {
    userData = home / ".local/share";
  } else {
    return {share, {}};  // no folder of the user's: the working directory, the one left
  }
  return {share, (userData / kUserFolderName).lexically_normal()};
}

bool MakeUserFolder(const std::filesystem::path& folder, std::string& failure) {
  std::filesystem::path partial;
  // Ancestors come first: for /a/b the calls are for /, /a and /a/b. Those already there give
  // EEXIST and keep their mode.
  for (const std::filesystem::path& part : folder) {
    partial /= part;
    if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      failure = partial.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  std::error_code error;
  // EEXIST also comes back when a plain file has the name, so the result is checked to be a
  // folder.
  if (!std::filesystem::is_directory(folder, error)) {
    failure = folder.string() + ": not a folder";
    return false;
  }
  return true;
}

std::filesystem::path LocateCacheFolder(const char* xdgCacheHome, const std::filesystem::path& home) {
  if (xdgCacheHome != nullptr && xdgCacheHome[0] == '/') {
    return (std::filesystem::path(xdgCacheHome) / kUserFolderName).lexically_normal();
  }
  if (home.is_absolute()) return (home / ".cache" / kUserFolderName).lexically_normal();
  return {};
}

bool FolderIsTheUsersOwn(const std::filesystem::path& folder) {
  struct stat status {};
  // stat follows a link, so the folder it leads to is judged: mode 0755 passes, 0775 does not.
  return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::filesystem::path LocateConfigFolder(const char* xdgConfigHome, const std::filesystem::path& home) {
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
    return (std::filesystem::path(xdgConfigHome) / kUserFolderName).lexically_normal();
  }
  if (home.is_absolute()) return (home / ".config" / kUserFolderName).lexically_normal();
  return {};
}

std::filesystem::path CacheFolderOfThisProgram() {
  return LocateCacheFolder(std::getenv("XDG_CACHE_HOME"), HomeFolder());
}

GameFolders GameFoldersOfThisProgram() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  GameFolders folders = LocateGameFolders(executable, std::getenv("XDG_DATA_HOME"), HomeFolder(),
                                          {KOMOREBIYA_BUILD_TREE, KOMOREBIYA_SOURCE_TREE});
  if (folders.written.empty()) {
    TellPlayer("no home folder: saves go to the working directory");
  } else if (folders.written != folders.shipped) {
    // Reached only when saves have a folder apart from the shipped data; a build, where both are
    // one, makes nothing here and leaves folders.cache unset.
    std::string failure;
    if (!MakeUserFolder(folders.written / "Data", failure)) {
      TellPlayer("cannot make the folder for saves: " + failure);
    }
    // A cache folder that cannot be made only means no sheet file, which nobody needs to be told.
    folders.cache = CacheFolderOfThisProgram();
    if (!folders.cache.empty()) MakeUserFolder(folders.cache, failure);
  }
  // Every copy, a build too, keeps the player's settings in one place; the folder is made when written.
  folders.config = LocateConfigFolder(std::getenv("XDG_CONFIG_HOME"), HomeFolder());
  return folders;
}
