#include "os/pending_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>
#include <utility>

#include "os/descriptor_io.h"
#include "os/path_text.h"
#include "os/system_services.h"
#include "os/temporary_name.h"
#include "os/utf.h"

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable. The new file is already in place when this runs, so a failure here
// is only reported to the debugger output.
void FlushFolder(const std::string& path) {
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || ::fsync(folder) != 0) WriteDebugOutput(u"Save folder not flushed\n");
  if (folder >= 0) ::close(folder);
}

void RemoveLeftoversOf(const std::string& finalPath) {
  const size_t slash = finalPath.find_last_of('/');
  const std::string_view finalName =
      std::string_view(finalPath).substr(slash == std::string::npos ? 0 : slash + 1);
  DIR* folder = ::opendir(FolderOf(finalPath).c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    const bool ours = IsTemporaryNameOf(name, finalName);
    struct stat status {};
    if (ours && ::fstatat(::dirfd(folder), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode)) {
      ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
  }
  ::closedir(folder);
}

constexpr int kNameAttempts = 100;

bool flushesToDisk = true;

// How long a save waits for another game to finish writing its own, in steps.
constexpr int kLockAttempts = 200;
constexpr int kLockStepMs = 25;

}  // namespace

PendingFile::~PendingFile() {
  Abandon();
}

bool PendingFile::Open(std::u16string_view path) {
  Abandon();
  finalPath_ = PathOf(path);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = TemporaryNameFor(std::string_view(finalPath_.native()));
    // Created here or not at all: an existing file, or a link even to nothing, is a taken name.
    file_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (file_ >= 0) {
      tempPath_ = candidate;
      stage_ = Stage::Writing;
      return true;
    }
    if (errno != EEXIST) break;
  }
  stage_ = Stage::Failed;
  return false;
}

bool PendingFile::LeavesRoom(uint64_t size, uint64_t roomLeft) {
  if (stage_ != Stage::Writing) return false;
  struct statvfs space {};
  if (::fstatvfs(static_cast<int>(file_), &space) == 0) {
    const uint64_t available = uint64_t{space.f_bavail} * space.f_frsize;
    if (available >= roomLeft && available - roomLeft >= size) return true;
  }
  Abandon();
  return false;
}

bool PendingFile::Write(std::string_view bytes) {
  if (stage_ != Stage::Writing) return false;
  if (!WriteAllBytes(static_cast<int>(file_), bytes)) {
    Abandon();
    return false;
  }
  return true;
}

bool PendingFile::Flush() {
  if (stage_ == Stage::Flushed) return true;
  if (stage_ != Stage::Writing) return false;
  const bool synced = !flushesToDisk || ::fsync(static_cast<int>(file_)) == 0;
  const bool closed = ::close(static_cast<int>(file_)) == 0;
  file_ = -1;
  if (!synced || !closed) {
    Abandon();
    return false;
  }
  stage_ = Stage::Flushed;
  return true;
}

bool PendingFile::Commit() {
  if (!Flush()) return false;
  if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
    Abandon();
    return false;
  }
  tempPath_.clear();
  stage_ = Stage::Done;
  if (flushesToDisk) FlushFolder(finalPath_.native());
  return true;
}

void PendingFile::Abandon() {
  if (file_ >= 0) ::close(static_cast<int>(file_));
  file_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  if (stage_ != Stage::Done) stage_ = Stage::Failed;
}

bool SetFlushesToDisk(bool on) {
  return std::exchange(flushesToDisk, on);
}

bool IsRegularFile(std::u16string_view path) {
  struct stat status {};
  return ::lstat(PathOf(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

bool RenameFile(std::u16string_view from, std::u16string_view to) {
  return IsRegularFile(from) && std::rename(PathOf(from).c_str(), PathOf(to).c_str()) == 0;
}

void RemoveLeftovers(std::u16string_view path) {
  RemoveLeftoversOf(PathOf(path).native());
}

FolderWriteLock::~FolderWriteLock() {
  if (file_ < 0) return;
  // Removed while still held: a game that opened the file before it goes finds, once it has the lock,
  // that its file is no longer the one at the name, and tries again (Take).
  ::unlink(lockPath_.c_str());
  ::close(static_cast<int>(file_));
}

bool FolderWriteLock::Take(std::u16string_view path) {
  if (file_ >= 0) return true;
  const std::string lockPath = FolderOf(PathOf(path).native()) + "/" + kWriteLockName;
  // Not waiting without end: a game that holds the lock for ever must not stop this one's save.
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    // Never through a link and never waiting on a pipe: only a regular file is a lock.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      ::close(fd);
      return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (::lstat(lockPath.c_str(), &named) == 0 && named.st_dev == held.st_dev &&
          named.st_ino == held.st_ino) {
        file_ = fd;
        lockPath_ = lockPath;
        return true;
      }
      ::close(fd);  // the file was removed by the game that held it: the lock is the new one at the name
      continue;
    }
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    if (!busy) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockStepMs));
  }
  return false;
}
