/*
 * Turns numbers and single-byte text into UTF-16 units appended to one growing string, with both
 * integer overloads sharing the same digit routine.
 */
#include "ui/text_builder.h"

#include <iterator>

namespace {

void AppendDigits(std::u16string& out, uint32_t value) {
  // Ten places hold the largest value, 4294967295; they fill from the end because division yields
  // the last digit first, and 0 still gives one digit.
  char16_t digits[10];
  char16_t* first = std::end(digits);
  do {
    *--first = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  out.append(first, std::end(digits));
}

}  // namespace

TextBuilder& TextBuilder::operator<<(int32_t value) {
  if (value < 0) {
    text_ += u'-';
    // Negate in unsigned arithmetic so that the most negative value has a magnitude too.
    AppendDigits(text_, 0u - static_cast<uint32_t>(value));
  } else {
    AppendDigits(text_, static_cast<uint32_t>(value));
  }
  return *this;
}

TextBuilder& TextBuilder::operator<<(uint32_t value) {
  AppendDigits(text_, value);
  return *this;
}

TextBuilder& TextBuilder::operator<<(const char* text) {
  for (; *text != '\0'; ++text) text_ += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return *this;
}
