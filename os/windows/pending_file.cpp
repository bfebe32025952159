#include "os/pending_file.h"

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "os/system_services.h"
#include "os/temporary_name.h"
#include "os/windows/wide_text.h"

namespace {

constexpr int kNameAttempts = 100;

bool flushesToDisk = true;

// How long a save waits for another game to finish writing its own, in steps.
constexpr int kLockAttempts = 200;
constexpr int kLockStepMs = 25;

// Neither a folder nor a link, junction or device: a plain file.
bool IsPlainFile(DWORD attributes) {
  const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & refused) == 0;
}

HANDLE HandleOf(intptr_t file) {
  return reinterpret_cast<HANDLE>(file);
}

// Removes the temporary files of finalPath that saves cut short left behind: plain files with names as
// TemporaryNameFor (os/temporary_name.h) makes them. A link, a folder or anything else at such a name stays.
void RemoveLeftoversOf(const std::filesystem::path& finalPath) {
  const std::wstring finalName = finalPath.filename().native();
  const std::wstring pattern = (finalPath.parent_path() / (finalName + L".tmp-*")).native();
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = found.cFileName;
    const bool ours = IsTemporaryNameOf(name, std::wstring_view(finalName));
    const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if (ours && (found.dwFileAttributes & refused) == 0) {
      DeleteFileW((finalPath.parent_path() / found.cFileName).c_str());
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

PendingFile::~PendingFile() {
  Abandon();
}

bool PendingFile::Open(std::u16string_view path) {
  Abandon();
  finalPath_ = Wide(path);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::wstring candidate = TemporaryNameFor(std::wstring_view(finalPath_.native()));
    // Created here or not at all: an existing file, or a link even to nothing, is a taken name.
    const HANDLE file = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      file_ = reinterpret_cast<intptr_t>(file);
      tempPath_ = candidate;
      stage_ = Stage::Writing;
      return true;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  stage_ = Stage::Failed;
  return false;
}

bool PendingFile::LeavesRoom(uint64_t size, uint64_t roomLeft) {
  if (stage_ != Stage::Writing) return false;
  ULARGE_INTEGER available{};
  const std::filesystem::path folder =
      tempPath_.parent_path().empty() ? std::filesystem::path(L".") : tempPath_.parent_path();
  if (GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) && available.QuadPart >= roomLeft &&
      available.QuadPart - roomLeft >= size) {
    return true;
  }
  Abandon();
  return false;
}

bool PendingFile::Write(std::string_view bytes) {
  if (stage_ != Stage::Writing) return false;
  while (!bytes.empty()) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(HandleOf(file_), bytes.data(), piece, &written, nullptr) || written == 0) {
      Abandon();
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

bool PendingFile::Flush() {
  if (stage_ == Stage::Flushed) return true;
  if (stage_ != Stage::Writing) return false;
  const bool flushed = !flushesToDisk || FlushFileBuffers(HandleOf(file_)) != 0;
  const bool closed = CloseHandle(HandleOf(file_)) != 0;
  file_ = -1;
  if (!flushed || !closed) {
    Abandon();
    return false;
  }
  stage_ = Stage::Flushed;
  return true;
}

// The replacement is written through to the disk before MoveFileExW returns, so that nothing further
// is needed to make it durable. A link at the final name is replaced, not followed.
bool PendingFile::Commit() {
  if (!Flush()) return false;
  if (!MoveFileExW(tempPath_.c_str(), finalPath_.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Abandon();
    return false;
  }
  tempPath_.clear();
  stage_ = Stage::Done;
  return true;
}

void PendingFile::Abandon() {
  if (file_ != -1) CloseHandle(HandleOf(file_));
  file_ = -1;
  if (!tempPath_.empty()) DeleteFileW(tempPath_.c_str());
  tempPath_.clear();
  if (stage_ != Stage::Done) stage_ = Stage::Failed;
}

bool SetFlushesToDisk(bool on) {
  return std::exchange(flushesToDisk, on);
}

bool IsRegularFile(std::u16string_view path) {
  return IsPlainFile(GetFileAttributesW(Wide(path).c_str()));
}

bool RenameFile(std::u16string_view from, std::u16string_view to) {
  return IsRegularFile(from) && MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void RemoveLeftovers(std::u16string_view path) {
  RemoveLeftoversOf(Wide(path));
}

FolderWriteLock::~FolderWriteLock() {
  // The lock file goes with the handle (it was opened to be deleted on close).
  if (file_ != -1) CloseHandle(HandleOf(file_));
}

// The lock is the lock file opened with no sharing: a second game's open fails with a sharing
// violation until the first closes it, and the file is deleted when it is closed.
bool FolderWriteLock::Take(std::u16string_view path) {
  if (file_ != -1) return true;
  const std::filesystem::path folder = std::filesystem::path(Wide(path)).parent_path();
  const std::wstring lockPath =
      (folder.empty() ? std::filesystem::path(kWriteLockName) : folder / kWriteLockName).native();
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    const HANDLE file = CreateFileW(
        lockPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      BY_HANDLE_FILE_INFORMATION information{};
      if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
          !IsPlainFile(information.dwFileAttributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN))) {
        CloseHandle(file);
        return false;
      }
      file_ = reinterpret_cast<intptr_t>(file);
      lockPath_ = lockPath;
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockStepMs));
  }
  return false;
}
