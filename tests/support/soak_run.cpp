/*
 * Plays the game with random keys and reports what broke. For each key RunSoak may arrange a
 * device loss, queues Enter or a weighted game key, runs a pass of the main loop and checks the
 * invariants, stopping at the first key that breaks any. The key choices come from one generator
 * seeded by the options.
 */
#include "tests/support/soak_run.h"

#include <chrono>
#include <deque>
#include <random>
#include <utility>

#include "app/app_shell.h"
#include "os/system_services.h"
#include "tests/support/game_invariants.h"
#include "window/headless_window_system.h"

namespace {

constexpr uint32_t kEnter = 13;
constexpr int32_t kMaxRecoveryPasses = 64;

struct WeightedKey {
  uint32_t key;
  const char* name;
  int32_t weight;
};

// Confirming more often than cancelling takes the game deep into its scenes.
constexpr WeightedKey kGameKeys[] = {
    {90, "Z", 30},    {88, "X", 12},     {38, "Up", 15},   {40, "Down", 15},
    {37, "Left", 12}, {39, "Right", 12}, {32, "Space", 4},
};

class CountingSink : public DebugOutputSink {
 public:
  void Write(std::u16string_view text) override {
    if (text == u"Lost And Found\n") ++lostAndFound;
  }
  int64_t lostAndFound = 0;
};

// Picks in proportion to weight by walking the table and taking each weight off the pick. The
// weights add up to 100, so a pick of 35 passes Z (35 - 30 = 5) and lands on X, as 5 < 12.
const WeightedKey& PickGameKey(std::mt19937_64& random) {
  int32_t total = 0;
  for (const WeightedKey& key : kGameKeys) total += key.weight;
  int32_t pick = std::uniform_int_distribution<int32_t>(0, total - 1)(random);
  for (const WeightedKey& key : kGameKeys) {
    if (pick < key.weight) return key;
    pick -= key.weight;
  }
  return kGameKeys[0];
}

}  // namespace

SoakReport RunSoak(const SoakOptions& options) {
  SoakReport report;
  CountingSink sink;
  // The sink is a local, so the previous one has to be put back before returning.
  DebugOutputSink* previousSink = SetDebugOutputSink(&sink);
  const auto start = std::chrono::steady_clock::now();
  {
    // This block ends the shell and window system before the sink's count is read, so lines
    // written during shutdown are counted too.
    HeadlessWindowSystem windows;
    AppShell shell(windows);
    report.startedUp = shell.StartUp();
    std::mt19937_64 random(options.seed);
    // A chance of 10 holds for the rolls 0 to 9, one key in a hundred on average; 0 never happens
    // and 1000 always does.
    std::uniform_int_distribution<int32_t> perMille(0, 999);
    std::deque<std::string> recent;

    const auto pass = [&shell] {
      shell.PumpMessages();
      shell.FrameTick();
    };
    if (report.startedUp) pass();
    for (int64_t i = 0; report.startedUp && i < options.keys; ++i) {
      std::string name;
      if (perMille(random) < options.losePerMille) {
        windows.LoseDeviceAtNextPresent();
        ++report.losses;
        name = "lose ";
      }
      if (perMille(random) < options.enterPerMille) {
        windows.PostKeyPress(kEnter, shell.window);
        ++report.toggles;
        name += "Enter";
      } else {
        const WeightedKey& key = PickGameKey(random);
        windows.PostKeyPress(key.key, shell.window);
        name += key.name;
      }
      ++report.keysSent;
      // Taken before the pass handles the key, so that WrappedCounts can compare the counts on
      // either side of it.
      const CountSnapshot before = SnapshotCounts(shell.game);
      pass();
      // A lost device gets up to 64 further passes to recover; a failed reset ends the wait early.
      for (int32_t extra = 0; shell.deviceLost != 0 && shell.resetFailed == 0 && extra < kMaxRecoveryPasses;
           ++extra) {
        pass();
      }
      // Added before the checks, so the key that broke something is the last of the 40 names kept.
      recent.push_back(name);
      if (recent.size() > 40) recent.pop_front();

      report.broken = BrokenInvariants(shell.game);
      for (std::string& line : WrappedCounts(before, shell.game)) report.broken.push_back(std::move(line));
      if (shell.deviceLost != 0) report.broken.push_back("the device did not come back");
      if (shell.quitRequested != 0) report.broken.push_back("the game quit");
      if (!report.broken.empty()) break;
    }
    for (const std::string& key : recent) report.recentKeys += key + " ";
    report.framesPresented = windows.PresentedFrames();
    if (report.startedUp) {
      // The release comes first so that LiveObjects lists only what outlived it, and both come
      // before Exit while the device is still there.
      shell.game.ReleaseDeviceResources();
      report.leftAlive = shell.device->LiveObjects();
    }
    shell.Exit();
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report.lostAndFoundLines = sink.lostAndFound;
  SetDebugOutputSink(previousSink);
  return report;
}
