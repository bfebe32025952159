// Private folders for tests, so that nothing a test writes ever lands in the repository.
#pragma once

#include <filesystem>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Root() const { return folder_; }
  // The UTF-16 path of name inside the folder, as the game passes paths.
  std::u16string Path(const std::string& name) const;
  std::filesystem::path NativePath(const std::string& name) const { return folder_ / name; }

 private:
  std::filesystem::path folder_;
};

// A TempFolder that is the working directory while it lives, with an empty Data/ in it: the game reads
// and writes its files relative to the working directory ("Data/...", "text.bmp").
class WorkingFolder {
 public:
  WorkingFolder();
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  const std::filesystem::path& Root() const { return folder_.Root(); }
  // The working directory before this one.
  const std::filesystem::path& Previous() const { return previous_; }

 private:
  std::filesystem::path previous_;
  TempFolder folder_;
};
