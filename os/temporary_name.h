// The names of the temporary files a whole-or-nothing write goes through, the same on every system:
// the final name, ".tmp-" and six random letters or digits. The random part makes a name that another
// save is using, or that someone placed in the folder, unlikely; an exclusive create turns one that is
// taken into a retry.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <string_view>

namespace temporary_name {
inline constexpr std::string_view kMark = ".tmp-";
inline constexpr size_t kRandomLength = 6;
inline constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
}  // namespace temporary_name

// finalPath's temporary sibling: a fresh candidate at each call. Char is the system's path unit.
template <typename Char>
std::basic_string<Char> TemporaryNameFor(std::basic_string_view<Char> finalPath) {
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, temporary_name::kLetters.size() - 1);
  std::basic_string<Char> name(finalPath);
  for (const char c : temporary_name::kMark) name += static_cast<Char>(c);
  for (size_t i = 0; i < temporary_name::kRandomLength; ++i) {
    name += static_cast<Char>(temporary_name::kLetters[pick(generator)]);
  }
  return name;
}

// Whether name (a file name, no folder) is one TemporaryNameFor makes for the file named finalName.
template <typename Char>
bool IsTemporaryNameOf(std::basic_string_view<Char> name, std::basic_string_view<Char> finalName) {
  const size_t prefix = finalName.size() + temporary_name::kMark.size();
  if (name.size() != prefix + temporary_name::kRandomLength || !name.starts_with(finalName)) return false;
  for (size_t i = 0; i < temporary_name::kMark.size(); ++i) {
    if (name[finalName.size() + i] != static_cast<Char>(temporary_name::kMark[i])) return false;
  }
  for (size_t i = prefix; i < name.size(); ++i) {
    const Char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter) return false;
  }
  return true;
}
