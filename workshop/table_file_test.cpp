/*
 * Checks the table reader and the item and recipe loaders by writing small UTF-16LE files and
 * comparing what comes back. The fixture gives a test its own folder; Write turns text into bytes
 * there and returns the path, which ReadLines or a loader then reads. ParseTableNumber is tested
 * directly, without a file. Where debug output matters, a DebugCapture is created before the read,
 * because ReadTableFile reports a failure there and returns nothing.
 */
#include "workshop/table_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os/system_services.h"
#include "os/utf.h"
#include "workshop/item_table.h"
#include "workshop/load_item_table.h"
#include "workshop/recipe_table.h"

namespace {

using Lines = std::vector<std::u16string>;

// Puts the low byte first, so the file is UTF-16LE whatever the byte order of the machine: U+3042
// becomes 0x42, 0x30. No byte-order mark is added.
std::string Bytes(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// A table file in a folder of its own, removed with the fixture.
class TableFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TempDir()) /
           ("tables_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The stream is a temporary, closed at the end of its statement, so the bytes are in the file
  // before the path is returned. Binary mode keeps Windows from adding a CARRIAGE RETURN byte
  // before a 0x0A, which would shift the two-byte units after it.
  std::u16string WriteBytes(const std::string& bytes) {
    const std::filesystem::path path = dir_ / "table.txt";
    std::ofstream(path, std::ios::binary) << bytes;
    return Utf8ToUtf16(path.string());
  }
  std::u16string Write(std::u16string_view text) { return WriteBytes(Bytes(text)); }
  std::u16string Missing() const { return Utf8ToUtf16((dir_ / "missing.txt").string()); }
  std::u16string Folder() const { return Utf8ToUtf16(dir_.string()); }

  // Copies the lines, since a view handed to the callback need not outlive the call. Comparing row
  // with the number of lines gathered so far proves that rows count up from 0 without gaps.
  static std::vector<std::u16string> ReadLines(std::u16string_view path, size_t capacity = 100) {
    std::vector<std::u16string> lines;
    ReadTableFile(path, capacity, [&lines](size_t row, std::u16string_view line) {
      EXPECT_EQ(row, lines.size());
      lines.emplace_back(line);
    });
    return lines;
  }

  std::filesystem::path dir_;
};

TEST(ParseTableNumberTest, ReadsLeadingDecimalAndClamps) {
  struct Case {
    std::u16string_view text;
    int32_t expected;
  };
  // Values just past the limits tell clamping from wrapping: 4294967295 would become -1 if cut to
  // 32 bits. The minimum is written as a difference because 2147483648 does not fit a 32-bit int
  // literal.
  const Case cases[] = {
      {u"0", 0},
      {u"1099", 1099},
      {u"-3", -3},
      {u"+7", 7},
      {u" \t\r\n 42", 42},
      {u"12\r", 12},
      {u"30 G", 30},
      {u"5x7", 5},
      {u"", 0},
      {u"abc", 0},
      {u"-", 0},
      {u"x12", 0},
      {u"１２", 0},  // full-width digits are no digits
      {u"2147483647", 2147483647},
      {u"2147483648", 2147483647},
      {u"4294967295", 2147483647},
      {u"99999999999999999999999999", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"-2147483649", -2147483647 - 1},
      {u"-99999999999999999999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTableNumber(c.text), c.expected) << Utf16ToUtf8(c.text);
  }
}

TEST_F(TableFileTest, SplitsAtLineFeedsAfterTheHeader) {
  struct Case {
    const char* name;
    std::u16string text;
    Lines expected;
  };
  // Built by count, because a string made from a plain literal stops at its first U+0000. In the
  // case that puts it after B, the text ends there, B has no LINE FEED and is skipped too, and A
  // alone remains.
  const std::u16string nul(1, u'\0');
  const Case cases[] = {
      {"header only", u"1\t2\t3\n", {}},
      {"no line feed at all", u"1\t2\t3", {}},
      {"empty file", u"", {}},
      {"last line without LF", u"head\nA\nB", {u"A"}},
      {"CR kept", u"head\r\nA\r\n\r\nB\r\n", {u"A\r", u"\r", u"B\r"}},
      {"blank lines kept", u"head\n\nA\n\n", {u"", u"A", u""}},
      {"byte-order mark in the header", u"\uFEFFhead\nA\n", {u"A"}},
      {"text ends at U+0000", u"head\nA\nB" + nul + u"C\nD\n", {u"A"}},
      {"U+0000 in the header", u"he" + nul + u"ad\nA\n", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLines(Write(c.text)), c.expected) << c.name;
  }
}

TEST_F(TableFileTest, AnOddLastByteIsNoUnit) {
  std::string bytes = Bytes(u"head\nA\n");
  bytes.push_back('\n');  // half a unit
  EXPECT_EQ(ReadLines(WriteBytes(bytes)), Lines{u"A"});
  // Odd bytes that would pair into a LINE FEED if the last one were padded do not.
  EXPECT_EQ(ReadLines(WriteBytes(Bytes(u"head\nA") + "\n")), Lines{});
}

TEST_F(TableFileTest, StopsAtTheRowCapacity) {
  std::u16string text = u"head\n";
  for (int i = 0; i < 10000; ++i) text += u"line\n";
  EXPECT_EQ(ReadLines(Write(text), 100).size(), 100u);
  EXPECT_EQ(ReadLines(Write(u"head\nA\nB\nC\n"), 2), (Lines{u"A", u"B"}));
}

TEST_F(TableFileTest, AnUnreadableFileWritesFailureAndCallsNothing) {
  for (const std::u16string& path : {Missing(), Folder()}) {
    DebugCapture debug;
    EXPECT_EQ(ReadLines(path), Lines{});
    EXPECT_EQ(debug.Text(), u"Failure");
  }
  DebugCapture debug;
  ReadLines(Write(u""));
  EXPECT_EQ(debug.Text(), u"") << "an empty file reads fine";
}

// The columns are id, name, category, base price, standard stock, market stock, owned, six
// reserved numbers and the description, 14 in all. The header looks like a data line, so a loader
// that failed to skip it would put id 5 into row 0.
TEST_F(TableFileTest, ItemFileFillsRowsInLineOrder) {
  const std::u16string path = Write(
      u"5\t見出し\t1\t1\t1\t1\t1\t0\t0\t0\t0\t0\t0\tlooks like data\r\n"
      u"11\t薬草\t1\t30\t20\t3\t2\t1\t2\t3\t4\t5\t6\tよく効く\tらしい\r\n"
      u"\r\n"
      u"7\tX\t5\r\n"
      u"4294967295\tbig\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n"
      u"-3\tneg\t 2x\t-10\t0\t0\t0\t0\t0\t0\t0\t0\t99999999999\tend\r\n"
      u"11\tdup\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\td\r\n"
      u"12\tlost\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\tno line feed");
  ItemTable items;
  DebugCapture debug;
  LoadItemTable(items, path);

  const ItemDef& herb = items[0];
  EXPECT_EQ(herb.id, 11);
  EXPECT_EQ(herb.name, u"薬草");
  EXPECT_EQ(herb.category, 1);
  EXPECT_EQ(herb.basePrice, 30);
  EXPECT_EQ(herb.standardStock, 20);
  EXPECT_EQ(herb.marketStock, 3);
  EXPECT_EQ(herb.owned, 2);
  EXPECT_EQ(herb.reserved, (std::array<int32_t, 6>{1, 2, 3, 4, 5, 6}));
  // The description is what is left after 13 columns, so the TAB inside it and the CARRIAGE RETURN
  // at the line end both stay.
  EXPECT_EQ(herb.description, u"よく効く\tらしい\r");

  const ItemDef& blank = items[1];
  EXPECT_EQ(blank.id, 0);
  EXPECT_EQ(blank.name, u"\r");  // the CR is the whole rest, so every text column takes it
  EXPECT_EQ(blank.description, u"\r");
  EXPECT_EQ(blank.owned, 0);

  const ItemDef& shortLine = items[2];  // 7 TAB X TAB 5: the last text fills every remaining column
  EXPECT_EQ(shortLine.id, 7);
  EXPECT_EQ(shortLine.name, u"X");
  for (int32_t value :
       {shortLine.category, shortLine.basePrice, shortLine.standardStock, shortLine.marketStock,
        shortLine.owned, shortLine.reserved[0], shortLine.reserved[5]}) {
    EXPECT_EQ(value, 5);
  }
  EXPECT_EQ(shortLine.description, u"5\r");

  EXPECT_EQ(items[3].id, 2147483647);
  EXPECT_EQ(items[3].description, u"\r");
  EXPECT_EQ(items[4].id, -3);
  EXPECT_EQ(items[4].category, 2);
  EXPECT_EQ(items[4].basePrice, -10);
  EXPECT_EQ(items[4].reserved[5], 2147483647);
  // The formatted line shows the id as unsigned: -3 becomes 4294967296 - 3. Ten digits, a TAB and
  // three letters make the 14 units compared.
  EXPECT_EQ(FormatItemLine(items[4]).substr(0, 14), u"4294967293\tneg");

  EXPECT_EQ(FindItemRow(items, 11), 0) << "the first of two rows with one id";
  // The second row with id 11 is loaded all the same; it is FindItemRow that settles on the first
  // match.
  EXPECT_EQ(items[5].name, u"dup");
  EXPECT_EQ(items[6].id, 0) << "a last line without LINE FEED is not loaded";
  EXPECT_EQ(items[6].name, u"ダミー");

  // Each row writes its id, its description and a line end.
  const std::u16string firstRows = u"11よく効く\tらしい\r\n0\r\n75\r\n";
  // In the third line, 75 is id 7 followed by description 5. The CARRIAGE RETURNs come from the
  // descriptions, so the line end the loader adds is a LINE FEED alone.
  EXPECT_EQ(debug.Text().substr(0, firstRows.size()), firstRows);
}

TEST_F(TableFileTest, TextsLongerThanAnyScreenShowsAreCutWithADebugLine) {
  // A megabyte line without a TAB: every column is the whole line, so the name and the description
  // are both that long. A surrogate pair across the cut goes as a whole.
  std::u16string huge = u"3";
  // The digit and 32766 characters fill 32767 units, so the halves of the pair become units 32768
  // and 32769, one on each side of the limit. Dropping the pair as a whole leaves 32767 units.
  huge.append(kLongestTableText - 2, u'あ');
  huge += u"\U0001F600";  // its high half is the last unit the cut keeps
  huge.append(1 << 20, u'い');
  const std::u16string shortText = u"薬草";
  ItemTable items;
  DebugCapture debug;
  LoadItemTable(items, Write(u"head\n" + huge + u"\n" + u"4\t" + shortText + u"\n"));
  EXPECT_EQ(items[0].id, 3);
  EXPECT_EQ(items[0].name, huge.substr(0, kLongestTableText - 1));
  EXPECT_EQ(items[0].description, items[0].name);
  EXPECT_EQ(items[1].name, shortText);
  // The length before the cut is 1 + 32766 + 2 + 1048576 = 1081345 units.
  const std::u16string cut = u"Item 3 name cut from 1081345 to 32767 characters\n";
  EXPECT_NE(debug.Text().find(cut), std::u16string::npos);
  EXPECT_NE(debug.Text().find(u"Item 3 description cut"), std::u16string::npos);
  EXPECT_EQ(debug.Text().find(u"Item 4"), std::u16string::npos);
}

TEST_F(TableFileTest, EmptyItemLineGivesAnEmptyRow) {
  ItemTable items;
  LoadItemTable(items, Write(u"head\n\n"));
  EXPECT_EQ(items[0].id, 0);
  EXPECT_EQ(items[0].name, u"");
  EXPECT_EQ(items[0].description, u"");
  EXPECT_EQ(items[1].name, u"ダミー");
}

TEST_F(TableFileTest, MissingItemFileKeepsThePlaceholders) {
  ItemTable items;
  DebugCapture debug;
  LoadItemTable(items, Missing());
  EXPECT_EQ(debug.Text(), u"Failure");
  for (const ItemDef& item : items) {
    EXPECT_EQ(item.id, 0);
    EXPECT_EQ(item.name, u"ダミー");
  }
}

// Column n, counted from 0, holds first + n, so a value read into the wrong field shows up as a
// wrong number. RecipeLine(100) runs from 100 to 121.
std::u16string RecipeLine(int32_t first) {
  std::u16string line;
  for (int32_t column = 0; column < 22; ++column) {
    if (column > 0) line += u"\t";
    line += Utf8ToUtf16(std::to_string(first + column));
  }
  return line;
}

TEST_F(TableFileTest, RecipeFileReadsTwentyTwoColumnsAndIgnoresTheCarriageReturn) {
  RecipeTable lf{}, crlf{};
  // This table must be loaded before the next Write, which replaces the file under the same path.
  LoadRecipeTable(lf, Write(u"head\n" + RecipeLine(1) + u"\n7\t0\t0\t3\t2\n\n" + RecipeLine(100) + u"\n"));
  LoadRecipeTable(
      crlf, Write(u"head\r\n" + RecipeLine(1) + u"\r\n7\t0\t0\t3\t2\r\n\r\n" + RecipeLine(100) + u"\r\n"));
  const RecipeDef& r = lf[0];
  EXPECT_EQ(r.productId, 1);
  EXPECT_EQ(r.leadReserved, (std::array<int32_t, 2>{2, 3}));
  EXPECT_EQ(r.materials[0].itemId, 4);
  EXPECT_EQ(r.materials[0].quantity, 5);
  EXPECT_EQ(r.materials[3].itemId, 10);
  EXPECT_EQ(r.materials[3].quantity, 11);
  EXPECT_EQ(r.days, 12);
  EXPECT_EQ(r.maxCount, 13);
  EXPECT_EQ(r.tailReserved[0], 14);
  EXPECT_EQ(r.tailReserved[8], 22);
  EXPECT_EQ(lf[1].materials[0].itemId, 3);
  EXPECT_EQ(lf[1].tailReserved[8], 2) << "a short line repeats its last column";
  EXPECT_EQ(lf[2].productId, 0) << "a blank line is an all-zero row";
  EXPECT_EQ(lf[3].productId, 100);
  // A CARRIAGE RETURN after digits ends the number and one alone on a line gives 0, so both line
  // ends must load alike. Rows past the end of the files are zero in both tables.
  for (size_t row = 0; row < lf.size(); ++row) {
    const auto& a = lf[row];
    const auto& b = crlf[row];
    EXPECT_EQ(std::tie(a.productId, a.days, a.maxCount, a.tailReserved),
              std::tie(b.productId, b.days, b.maxCount, b.tailReserved))
        << "row " << row;
    for (size_t slot = 0; slot < 4; ++slot) {
      EXPECT_EQ(a.materials[slot].itemId, b.materials[slot].itemId);
      EXPECT_EQ(a.materials[slot].quantity, b.materials[slot].quantity);
    }
  }
}

TEST_F(TableFileTest, RecipeFileFillsAtMostAHundredRows) {
  std::u16string text = u"head\n";
  // Row 101 is one more than the table takes. The last row kept starts at 100, so its 22nd column
  // is 100 + 21 = 121.
  for (int32_t row = 1; row <= 101; ++row) text += RecipeLine(row) + u"\n";
  RecipeTable recipes{};
  LoadRecipeTable(recipes, Write(text));
  EXPECT_EQ(recipes[0].productId, 1);
  EXPECT_EQ(recipes[99].productId, 100);
  EXPECT_EQ(recipes[99].tailReserved[8], 121);
}

TEST_F(TableFileTest, MissingRecipeFileLeavesTheRowsZero) {
  RecipeTable recipes{};
  DebugCapture debug;
  LoadRecipeTable(recipes, Missing());
  EXPECT_EQ(debug.Text(), u"Failure");
  EXPECT_EQ(recipes[0].productId, 0);
}

}  // namespace
