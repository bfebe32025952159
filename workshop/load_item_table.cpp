/*
 * Fills a row by taking columns off the front of one shrinking view, so the order of the
 * statements is the file's column order and must not change.
 */
#include "workshop/load_item_table.h"

#include <array>

#include "ui/debug_print.h"
#include "ui/text_builder.h"
#include "workshop/table_file.h"

void ParseItemLine(std::u16string_view line, ItemDef& item) {
  std::u16string_view rest = line;
  const auto number = [&rest] { return ParseTableNumber(TakeTableColumn(rest)); };
  // The id comes first because the debug lines about cut texts name the row by it.
  item.id = number();
  TextBuilder what;
  what << u"Item " << item.id;
  item.name = KeptTableText(TakeTableColumn(rest), what.Str() + u" name");
  item.category = number();
  item.basePrice = number();
  item.standardStock = number();
  item.marketStock = number();
  item.owned = number();
  for (int32_t& value : item.reserved) value = number();
  // The description is the rest of the line, further TABs and a CARRIAGE RETURN included.
  item.description = KeptTableText(rest, what.Str() + u" description");

  DebugPrint(item.id);
  DebugPrint(item.description);
  DebugPrint(u"\n");
}

void LoadItemTable(ItemTable& items, std::u16string_view path) {
  // The table's size is the row limit, which keeps items[row] in range.
  ReadTableFile(path, items.size(),
                [&items](size_t row, std::u16string_view line) { ParseItemLine(line, items[row]); });
}
