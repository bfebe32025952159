// PLACEHOLDER until the item reader lands.
#include "workshop/item_table.h"

void LoadItemTable(ItemTable&) {}
