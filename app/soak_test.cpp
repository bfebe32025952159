// Random keys through the whole game: nothing may break what must always hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/game_folder.h"
#include "tests/support/soak_run.h"

namespace {

// KOMOREBIYA_SOAK_KEYS makes the runs longer and KOMOREBIYA_SOAK_SEED gives them other seeds (the long
// soak, tools/run_soak.sh, sets both).
int64_t FromEnvironment(const char* name, int64_t usual) {
  const char* value = std::getenv(name);
  // Only an unset variable gives the usual value: one set to text that starts with no number reads
  // as 0, and "12abc" reads as 12.
  return value != nullptr ? std::strtoll(value, nullptr, 10) : usual;
}

void ExpectSound(const SoakReport& report) {
  // A failed ASSERT leaves only this function, so a run that never started skips the checks below
  // while the caller still goes on to its next seed.
  ASSERT_TRUE(report.startedUp);
  EXPECT_TRUE(report.broken.empty()) << ::testing::PrintToString(report.broken)
                                     << "\nafter: " << report.recentKeys;
  EXPECT_TRUE(report.leftAlive.empty()) << ::testing::PrintToString(report.leftAlive);
  EXPECT_EQ(report.lostAndFoundLines, report.losses);
  std::printf("%lld keys, %lld frames, %lld losses, %lld switches in %.2f s: %.0f keys/s\n",
              static_cast<long long>(report.keysSent), static_cast<long long>(report.framesPresented),
              static_cast<long long>(report.losses), static_cast<long long>(report.toggles), report.seconds,
              static_cast<double>(report.keysSent) / report.seconds);
}

// Becomes the last part of the test's name, which gtest wants unique and made of letters, digits
// or underscores; another table set would need its own branch here.
const char* TablesName(GameTables tables) {
  return tables == GameTables::Shipped ? "Shipped" : "Fixture";
}

class SoakTest : public ::testing::TestWithParam<GameTables> {};

TEST_P(SoakTest, RandomKeysKeepEveryInvariant) {
  // Made before the first run and kept until both are over.
  GameFolder folder(GetParam());
  const auto firstSeed = static_cast<uint64_t>(FromEnvironment("KOMOREBIYA_SOAK_SEED", 1));
  // Two runs with neighbouring seeds: 1 and 2 by default, 7 and 8 when the variable is 7.
  for (uint64_t seed : {firstSeed, firstSeed + 1}) {
    SoakOptions options;
    options.seed = seed;
    options.keys = FromEnvironment("KOMOREBIYA_SOAK_KEYS", 1000);
    ExpectSound(RunSoak(options));
  }
}

INSTANTIATE_TEST_SUITE_P(Tables, SoakTest, ::testing::Values(GameTables::Shipped, GameTables::Fixture),
                         [](const auto& param) { return TablesName(param.param); });

}  // namespace
