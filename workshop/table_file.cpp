// PLACEHOLDER until the table reader lands.
#include "workshop/table_file.h"

void ReadTableFile(std::u16string_view, size_t, const std::function<void(size_t, std::u16string_view)>&) {}
int32_t ParseTableNumber(std::u16string_view) { return 0; }
