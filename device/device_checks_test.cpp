// In the builds that check the device's rules, a cache that no longer matches the texels it was worked
// out from ends the program where a draw reads it.
#include "device/device_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/texel_cells.h"
#include "device/texel_runs.h"

namespace {

TEST(DeviceChecks, CachesReadAfterAnUnmarkedWriteEndTheProgram) {
  if (!kDeviceChecks) GTEST_SKIP() << "the rules are checked in Debug and sanitizer builds";
  struct Case {
    std::string name;
    std::function<void(std::vector<uint32_t>& texels)> readWriteRead;
    std::string rule;
  };
  const Case cases[] = {
      {"packed cells",
       [](std::vector<uint32_t>& texels) {
         TexelCells cells;
         cells.Cell(texels.data(), 128, 0, 0, 8, 8);
         texels[3] = 0xFF00FF00;
         cells.Cell(texels.data(), 128, 0, 0, 8, 8);
       },
       "a packed copy of texels"},
      {"runs",
       [](std::vector<uint32_t>& texels) {
         TexelRuns runs;
         runs.Reset(128, 8);
         runs.Row(texels.data(), 1);
         texels[128 + 70] = 0xFF00FF00;  // an opaque texel in a transparent run
         runs.Row(texels.data(), 1);
       },
       "a row's runs"},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> texels(128 * 8, 0);
    EXPECT_DEATH(c.readWriteRead(texels), c.rule) << c.name;
  }
}

}  // namespace
