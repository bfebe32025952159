// The built-in tables of adventurer parties (hired at the guild) and destinations (sent to from the
// tavern), 13 rows each, in rising rank.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kPartyCount = 13;
constexpr int kDestinationCount = 13;

struct Party {
  std::u16string name;
  std::u16string description;  // one or two lines, separated by "\n"
  std::u16string rank;         // one full-width letter, Ｅ to Ｓ
  uint32_t contractFee = 0;
};

struct Destination {
  std::u16string name;
  std::u16string description;
  std::u16string rank;
  uint32_t shortFee = 0;
  uint32_t longFee = 0;
};

using PartyTable = std::array<Party, kPartyCount>;
using DestinationTable = std::array<Destination, kDestinationCount>;

void FillPartyTable(PartyTable& parties);
void FillDestinationTable(DestinationTable& destinations);
