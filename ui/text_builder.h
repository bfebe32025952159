// Composes display and debug texts from literal pieces and numbers: plain decimal with ASCII digits,
// no sign for unsigned values, no leading zeros, fill or grouping.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TextBuilder {
 public:
  TextBuilder& operator<<(int32_t value);
  TextBuilder& operator<<(uint32_t value);
  TextBuilder& operator<<(std::u16string_view text) {
    text_ += text;
    return *this;
  }
  TextBuilder& operator<<(const char16_t* text) { return *this << std::u16string_view(text); }
  TextBuilder& operator<<(const std::u16string& text) { return *this << std::u16string_view(text); }
  // ASCII text, each byte widened to the same code point.
  TextBuilder& operator<<(const char* text);

  const std::u16string& Str() const { return text_; }
  // Empties the text, so that the next line starts fresh.
  void Clear() { text_.clear(); }

 private:
  std::u16string text_;
};
