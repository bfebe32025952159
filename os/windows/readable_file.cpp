#include "os/readable_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "os/windows/wide_text.h"

FileOpening OpenReadableFile(std::u16string_view path, int& descriptor) {
  descriptor = -1;
  // Folders open too (backup semantics), so that they are told apart from missing files; a pipe or a
  // device opens without waiting and is refused by its type.
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileOpening::Missing
                                                                          : FileOpening::Failed;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    return FileOpening::NotARegularFile;
  }
  // The runtime's descriptor owns the handle from here on.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return FileOpening::Failed;
  }
  descriptor = fd;
  return FileOpening::Opened;
}

FileHandle OpenReadableStream(std::u16string_view path) {
  int fd = -1;
  if (OpenReadableFile(path, fd) != FileOpening::Opened) return nullptr;
  FileHandle file(_fdopen(fd, "rb"));
  if (!file) _close(fd);
  return file;
}
