/*
 * Drives the shell through a key script and counts what happened. RunReplay owns the shell;
 * RunPasses pumps and ticks it after start-up and after each step, and its result decides whether
 * another step is sent. A failed start-up and an early quit both still reach inspect and Exit.
 */
#include "tools/replay/replay_run.h"

#include <memory>

#include "app/app_shell.h"
#include "window/headless_window_system.h"

namespace {

// One pass of the main loop, then more while a lost device has not drawn again.
bool RunPasses(AppShell& shell, ReplayOutcome& outcome) {
  shell.PumpMessages();
  bool quit = shell.FrameTick();
  ++outcome.passes;
  int32_t recovery = 0;
  // The first pass is outside the bound, so one step takes at most 65 passes: 1 plus
  // kMaxRecoveryPasses.
  while (!quit && shell.deviceLost != 0 && shell.resetFailed == 0 && recovery < kMaxRecoveryPasses) {
    shell.PumpMessages();
    quit = shell.FrameTick();
    ++outcome.passes;
    ++recovery;
  }
  // Overwritten by each call, so the final outcome tells of the last step only.
  outcome.stillRecovering = !quit && shell.deviceLost != 0 && shell.resetFailed == 0;
  return quit;
}

}  // namespace

ReplayOutcome RunReplay(HeadlessWindowSystem& windows, const std::vector<ScriptStep>& steps,
                        const std::function<void(const AppShell&)>& inspect) {
  ReplayOutcome outcome;
  auto shell = std::make_unique<AppShell>(windows);
  outcome.startedUp = shell->StartUp();
  if (outcome.startedUp) {
    outcome.quit = RunPasses(*shell, outcome);
    for (const ScriptStep& step : steps) {
      for (int32_t press = 0; press < step.presses && !outcome.quit; ++press) {
        if (step.loseDevice) {
          windows.LoseDeviceAtNextPresent();
        } else {
          windows.PostKeyPress(step.virtualKey, shell->window);
        }
        // Counted before the pass, so a step that makes the game quit is included.
        ++outcome.stepsDone;
        outcome.quit = RunPasses(*shell, outcome);
      }
    }
  }
  if (inspect) inspect(*shell);
  shell->Exit();
  return outcome;
}
