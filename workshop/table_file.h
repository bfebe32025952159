// The reader shared by the two data tables: UTF-16LE text, a header line, LINE FEED line ends, one row
// per data line.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Calls parseLine for row 0, 1, ... with each data line (without its LINE FEED), at most rowCapacity
// times. A file that cannot be opened or read writes "Failure" to the debugger output.
void ReadTableFile(std::u16string_view path, size_t rowCapacity,
                   const std::function<void(size_t row, std::u16string_view line)>& parseLine);

// A decimal column: leading white space, an optional sign, digits up to the first other character;
// no digits gives 0, values beyond 32 bits clamp to the signed range.
int32_t ParseTableNumber(std::u16string_view text);
