/*
 * Decides which folder the game reads its shipped files from and which it writes to.
 * GameFoldersOfThisProgram gathers the facts (the executable's path, the user's folder, whether
 * Data takes new files), LocateGameFolders chooses from them, and a separate user folder is then
 * created. Failures are told to the player and do not stop the start.
 */
#include <windows.h>
// After windows.h:
#include <knownfolders.h>
#include <shlobj.h>

#include <string>
#include <system_error>
#include <vector>

#include "os/system_services.h"
#include "os/utf.h"
#include "os/windows/wide_text.h"
#include "os/windows/windows_folders.h"

namespace {

std::filesystem::path ExecutablePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A cut-off path returns the full buffer size, so only a smaller length is complete. The
    // buffer doubles from 260 up to 33280 before giving up with an empty path.
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::filesystem::path LocalAppDataFolder() {
  PWSTR folder = nullptr;
  std::filesystem::path result;
  if (SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &folder) == S_OK) result = folder;
  // Freed on failure too; null is allowed.
  CoTaskMemFree(folder);
  return result;
}

std::string Narrow(const std::filesystem::path& path) {
  return Utf16ToUtf8(FromWide(path.native()));
}

}  // namespace

GameFolders LocateGameFolders(const std::filesystem::path& executable,
                              const std::filesystem::path& localAppData, bool besideWritable) {
  const std::filesystem::path folder = executable.parent_path();
  std::error_code error;
  // No Data beside the executable means a build inside the source tree:
  // src/build-windows/komorebiya.exe gives src for both folders.
  if (!std::filesystem::is_directory(folder / "Data", error)) {
    const std::filesystem::path tree = folder.parent_path();
    return {tree, tree};
  }
  // The uninstaller marks an installed copy, which uses the user's folder even where its own is
  // writable.
  const bool installed = std::filesystem::exists(folder / kUninstallerName, error);
  if (besideWritable && !installed) return {folder, folder};
  // The empty written folder tells the caller that there is nowhere to save.
  if (localAppData.empty()) return {folder, {}};
  return {folder, localAppData / kUserFolderName};
}

bool FolderWritable(const std::filesystem::path& folder) {
  // The process id keeps two copies starting together from meeting on one name, which CREATE_NEW
  // would refuse.
  const std::wstring probe =
      (folder / (L"komorebiya-probe-" + std::to_wstring(GetCurrentProcessId()))).native();
  // Really creating a file tests the folder's permissions, and the system deletes it when the
  // handle closes.
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool MakeUserFolder(const std::filesystem::path& folder, std::string& failure) {
  // CreateDirectoryW makes one level at a time, so the path is built up part by part, starting
  // below the root, which cannot be created.
  std::filesystem::path partial = folder.root_path();
  for (const std::filesystem::path& part : folder.relative_path()) {
    partial /= part;
    const DWORD error = CreateDirectoryW(partial.c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
    if (error != ERROR_SUCCESS && error != ERROR_ALREADY_EXISTS) {
      failure = Narrow(partial) + ": " + ErrorReason(error);
      return false;
    }
  }
  std::error_code error;
  // "Already exists" is also the answer when a plain file has the name.
  if (!std::filesystem::is_directory(folder, error)) {
    failure = Narrow(folder) + ": not a folder";
    return false;
  }
  return true;
}

GameFolders GameFoldersOfThisProgram() {
  const std::filesystem::path executable = ExecutablePath();
  if (executable.empty()) return {};
  const std::filesystem::path data = executable.parent_path() / "Data";
  const std::filesystem::path localAppData = LocalAppDataFolder();
  // In a source tree this probe fails for want of the folder, but LocateGameFolders returns before
  // using the result.
  GameFolders folders = LocateGameFolders(executable, localAppData, FolderWritable(data));
  if (folders.written.empty()) {
    TellPlayer("no folder for the user's data: saves go to the working directory");
  } else if (folders.written != folders.shipped) {
    std::string failure;
    if (!MakeUserFolder(folders.written / "Data", failure)) {
      TellPlayer("cannot make the folder for saves: " + failure);
    }
  }
  // Every copy keeps the player's settings (the window's place) in the user's folder, made when written.
  if (!localAppData.empty()) folders.config = localAppData / kUserFolderName;
  return folders;
}
