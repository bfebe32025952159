// Reading the item table from its file.
#pragma once

#include <string_view>

#include "workshop/item_table.h"

constexpr std::u16string_view kItemTablePath = u"Data/tova_item.txt";

// Reads the item file into rows 0, 1, ... in line order (the debugger output shows each row's id and
// description); rows no line fills keep what they held. A missing file writes "Failure".
void LoadItemTable(ItemTable& items, std::u16string_view path = kItemTablePath);
// Fills one row from a data line of the item file.
void ParseItemLine(std::u16string_view line, ItemDef& item);
