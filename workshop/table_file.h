// The reader shared by the two data tables: UTF-16LE text, a header line, LINE FEED line ends, one row
// per data line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Calls parseLine for row 0, 1, ... with each data line (without its LINE FEED, a CARRIAGE RETURN before
// it kept), at most rowCapacity times. The text ends at the first U+0000; the header line and any text
// after the last LINE FEED are skipped. A file that cannot be opened or read writes "Failure" to the
// debugger output; a short read writes it too and goes on with the bytes that arrived.
void ReadTableFile(std::u16string_view path, size_t rowCapacity,
                   const std::function<void(size_t row, std::u16string_view line)>& parseLine);

// The most code units of a text column the game keeps. No screen shows more of a text: none of its
// characters advances less than a pixel, so an 800-pixel line holds at most 800, and 600 pixels hold
// 25 lines of the game's 24-pixel font, 20,000 characters in all; the rest could only cost time.
constexpr size_t kLongestTableText = 32768;

// A text column as the game keeps it: cut to kLongestTableText code units (never between the two
// halves of a surrogate pair), with a debug line naming what was cut.
std::u16string KeptTableText(std::u16string_view text, std::u16string_view what);

// A decimal column: leading white space, an optional sign, digits up to the first other character;
// no digits gives 0, values beyond 32 bits clamp to the signed range.
int32_t ParseTableNumber(std::u16string_view text);

// The next column of a line: the text before the first TAB, which rest then drops. When rest holds no
// TAB the column is all of rest and rest stays, so a short line repeats its last text in every
// remaining column.
std::u16string_view TakeTableColumn(std::u16string_view& rest);
