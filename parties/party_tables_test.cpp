/*
 * Compares the party and destination tables row by row with the expected ranks and fees, and
 * checks that names and descriptions are present and short enough for the page. The expected rows
 * stand in table order, so a row's position is checked along with its values, and each failure
 * prints its row number.
 */
#include "parties/party_tables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Display width in full-width cells: ASCII counts as half a cell.
double Cells(const std::u16string& text) {
  double cells = 0;
  // "AB" measures 1 cell and two kana measure 2. The loop counts UTF-16 units, so a character
  // stored as a surrogate pair would measure 2.
  for (char16_t unit : text) cells += unit < 0x80 ? 0.5 : 1.0;
  return cells;
}

TEST(PartyTablesTest, PartiesHaveTheirRanksAndFees) {
  const struct {
    const char16_t* rank;
    uint32_t fee;
  } want[kPartyCount] = {{u"Ｅ", 200},   {u"Ｅ", 300},   {u"Ｄ", 500},  {u"Ｄ", 800},  {u"Ｃ", 1200},
                         {u"Ｃ", 1400},  {u"Ｂ", 2000},  {u"Ｂ", 2800}, {u"Ａ", 4000}, {u"Ａ", 5000},
                         {u"Ｓ", 12000}, {u"Ｓ", 15000}, {u"Ｓ", 18000}};
  PartyTable parties;
  // A Party starts with empty texts and a fee of 0, so a row that is left unfilled fails the
  // checks below.
  FillPartyTable(parties);
  for (int row = 0; row < kPartyCount; ++row) {
    EXPECT_EQ(parties[row].rank, want[row].rank) << row;
    EXPECT_EQ(parties[row].contractFee, want[row].fee) << row;
    EXPECT_FALSE(parties[row].name.empty()) << row;
    EXPECT_LE(Cells(parties[row].name), 8) << row;
    EXPECT_FALSE(parties[row].description.empty()) << row;
    EXPECT_LE(std::count(parties[row].description.begin(), parties[row].description.end(), u'\n'), 1) << row;
  }
}

TEST(PartyTablesTest, DestinationsHaveTheirRanksAndFees) {
  // In each expected row the long fee is above the short one, and both fees rise from row to row.
  const struct {
    const char16_t* rank;
    uint32_t shortFee, longFee;
  } want[kDestinationCount] = {{u"Ｅ", 1000, 1500},  {u"Ｅ", 1500, 2000},   {u"Ｄ", 2500, 3000},
                               {u"Ｄ", 3000, 3500},  {u"Ｃ", 4500, 5000},   {u"Ｃ", 5000, 5500},
                               {u"Ｂ", 6500, 7000},  {u"Ｂ", 7000, 7500},   {u"Ａ", 8500, 9000},
                               {u"Ａ", 9000, 10000}, {u"Ａ", 10000, 15000}, {u"Ｓ", 15000, 25000},
                               {u"Ｓ", 20000, 30000}};
  DestinationTable destinations;
  FillDestinationTable(destinations);
  for (int row = 0; row < kDestinationCount; ++row) {
    const Destination& place = destinations[row];
    EXPECT_EQ(place.rank, want[row].rank) << row;
    EXPECT_EQ(place.shortFee, want[row].shortFee) << row;
    EXPECT_EQ(place.longFee, want[row].longFee) << row;
    EXPECT_FALSE(place.name.empty()) << row;
    EXPECT_LE(Cells(place.name), 8) << row;
    EXPECT_FALSE(place.description.empty()) << row;
    // A destination's description has to stay on one line, where a party's may take two.
    EXPECT_EQ(place.description.find(u'\n'), std::u16string::npos) << row;
  }
}

}  // namespace
