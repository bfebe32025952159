// What makes the item save and the complete save one save: the complete save carries the length and a
// hash of the item save written with it, so that a load can tell when the item save beside it is from
// another save (a crash between the two files, or an item save that could not be written).
#pragma once

#include <cstdint>
#include <string_view>

struct ItemSaveStamp {
  bool present = false;  // false: the complete save has no item save beside it (the autosave, version 1)
  uint64_t size = 0;
  uint64_t hash = 0;  // 64-bit FNV-1a of the bytes

  bool operator==(const ItemSaveStamp&) const = default;
};

ItemSaveStamp StampOf(std::string_view itemSaveBytes);
// Whether the file at path, as it is now, is the item save stamp was made for: false when it is
// missing, not a regular file or cannot be read. The size is compared first: a file of another size is
// told apart without reading it, however large it is.
bool FileHasStamp(std::u16string_view path, const ItemSaveStamp& stamp);
