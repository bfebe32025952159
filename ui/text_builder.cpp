/*
 * Appends numbers and ASCII text to the builder's UTF-16 string, with one digit routine serving
 * signed and unsigned values.
 */
#include "ui/text_builder.h"

namespace {

void AppendDigits(std::u16string& out, uint32_t value) {
  // Ten digits hold the largest value, 4294967295; they come out lowest first and are appended in
  // reverse.
  char16_t digits[10];
  int count = 0;
  // The body runs once even for 0, which gives "0".
  do {
    digits[count++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) out += digits[--count];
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
  // Going through unsigned char keeps a byte above 0x7F from being sign-extended where char is
  // signed.
  for (; *text != '\0'; ++text) text_ += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return *this;
}
