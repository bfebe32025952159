// Runs the real shell and game on the headless window system through a key script.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/replay/key_script.h"

struct AppShell;
class HeadlessWindowSystem;

// Passes run after one step before the tool stops waiting for a lost device to draw again.
constexpr int32_t kMaxRecoveryPasses = 64;

struct ReplayOutcome {
  bool startedUp = false;
  bool quit = false;             // the game's loop ended (Escape or a close) before the script did
  int32_t stepsDone = 0;         // presses sent and losses caused
  int32_t passes = 0;            // passes of the main loop, the one after start-up included
  bool stillRecovering = false;  // the device had not drawn again within kMaxRecoveryPasses
};

// Starts the shell on windows, runs one pass, then for each key press posts the press and runs one
// pass; `lose` makes the next presentation lose the device and runs one pass. After any pass that left
// the device lost (and no failed Reset), passes continue until a frame is drawn, bounded. Stops early
// when the game quits. inspect (if given) sees the shell before its exit steps run.
ReplayOutcome RunReplay(HeadlessWindowSystem& windows, const std::vector<ScriptStep>& steps,
                        const std::function<void(const AppShell&)>& inspect);
