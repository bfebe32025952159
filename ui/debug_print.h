// Writes a number (signed decimal) or a text to the debugger output; no line end is added.
#pragma once

#include <cstdint>
#include <string_view>

void DebugPrint(int32_t value);
void DebugPrint(std::u16string_view text);
