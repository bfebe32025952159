/*
 * Two loops do the work, one for each direction, and a flag tells each what to do with input that
 * has no proper counterpart: put U+FFFD, or carry the raw byte through as an escape. The four
 * public functions only fix that flag. A byte string survives the round trip only when
 * BytesToUtf16 is paired with Utf16ToBytes.
 */
#include "os/utf.h"

#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// U+3053 takes the three-byte branch and becomes E3 81 93: the top 4 bits, then two groups of 6.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// U+1F600 less 0x10000 is 0xF600, whose upper and lower ten bits give D83D DE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

// A byte of a malformed sequence as a lone low surrogate, which no UTF-8 text decodes to, and back.
constexpr char16_t kEscapeBase = 0xDC00;
// Escapes start at 0x80 because a byte below that always decodes as itself.
constexpr char16_t kFirstEscape = 0xDC80, kLastEscape = 0xDCFF;

std::string EncodeUtf8(std::u16string_view text, bool escapedBytes) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    // Pairs are tried before escapes, since the low half of a real pair may also lie in DC80 to
    // DCFF.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (escapedBytes && unit >= kFirstEscape && unit <= kLastEscape) {
      out += static_cast<char>(unit - kEscapeBase);
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string DecodeUtf8(std::string_view text, bool escapeBytes) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // 0 marks a byte that cannot start a sequence: a continuation byte (80 to BF) or F8 and above.
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    char32_t cp = length == 1   ? lead
                  : length == 2 ? (lead & 0x1F)
                  : length == 3 ? (lead & 0x0F)
                                : (lead & 0x07);
    bool valid = length != 0 && i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms (C0 AF would be 0x2F, below the two-byte minimum 0x80), values past
    // Unicode's end and encoded surrogates. Without the last check, ED B2 80 would decode to DC80
    // and come back as the single byte 80.
    if (valid && (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    if (valid) {
      AppendUtf16(out, cp);
      i += length;
    } else {
      // Only the lead byte is given up, and decoding resumes at the next one: E3 81 41 yields two
      // replacements or escapes, then "A".
      out += escapeBytes ? static_cast<char16_t>(kEscapeBase + lead) : static_cast<char16_t>(kReplacement);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  return EncodeUtf8(text, false);
}

std::u16string Utf8ToUtf16(std::string_view text) {
  return DecodeUtf8(text, false);
}

std::u16string BytesToUtf16(std::string_view bytes) {
  return DecodeUtf8(bytes, true);
}

std::string Utf16ToBytes(std::u16string_view text) {
  return EncodeUtf8(text, true);
}
