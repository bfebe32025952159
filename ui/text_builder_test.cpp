/*
 * Checks TextBuilder's number formatting at the limits of both 32-bit types, and the joining of
 * pieces.
 */
#include "ui/text_builder.h"

#include <gtest/gtest.h>

namespace {

TEST(TextBuilderTest, AppendsNumbersAsPlainDecimal) {
  struct Case {
    bool isSigned;
    // One bit pattern serves both types: 4294967295 is expected as itself when unsigned and as -1
    // when signed.
    uint32_t bits;
    std::u16string expected;
  };
  const Case cases[] = {
      {true, 0, u"0"},
      {false, 0, u"0"},
      {true, 1099, u"1099"},
      {true, static_cast<uint32_t>(-5), u"-5"},
      {false, 4294967295u, u"4294967295"},
      {true, 4294967295u, u"-1"},
      {true, 0x80000000u, u"-2147483648"},
  };
  for (const Case& c : cases) {
    TextBuilder text;
    if (c.isSigned) {
      text << static_cast<int32_t>(c.bits);
    } else {
      text << c.bits;
    }
    EXPECT_EQ(text.Str(), c.expected) << c.bits;
  }
}

TEST(TextBuilderTest, JoinsPiecesWithoutSeparatorsAndStartsFreshAfterClear) {
  TextBuilder text;
  // The narrow "(" takes the const char* overload, the other texts the char16_t one.
  text << 1u << u"/" << 15u << "(" << 1099u << u") ";
  EXPECT_EQ(text.Str(), u"1/15(1099) ");
  text.Clear();
  text << 20000u << u"G ";
  EXPECT_EQ(text.Str(), u"20000G ");
}

}  // namespace
