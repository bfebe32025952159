// komorebiya-replay: runs the game on the headless window system through a key script and writes the
// last frame, the debug output and the game state. See kReplayUsage.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app_shell.h"
#include "os/system_services.h"
#include "os/utf.h"
#include "tools/replay/key_script.h"
#include "tools/replay/png_writer.h"
#include "tools/replay/replay_options.h"
#include "tools/replay/replay_run.h"
#include "tools/replay/state_dump.h"
#include "window/headless_window_system.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Returns the status it was given, so a caller can either leave main with it at once or store it
// and carry on.
int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "komorebiya-replay: %s\n", message.c_str());
  return status;
}

// Output paths are taken where the tool was started, before it moves into --dir.
std::string Absolute(const std::string& path) {
  // An empty path means that the output was not asked for, and it has to stay empty for the checks
  // in main.
  return path.empty() ? path : std::filesystem::absolute(path).string();
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Closing flushes the buffered text, so a write that fails only at that point still shows in the
  // stream state tested below.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto options = ParseReplayOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fputs(kReplayUsage, stderr);
    return Fail(error, kExitUsage);
  }
  if (options->help) {
    std::fputs(kReplayUsage, stdout);
    return 0;
  }
  const auto steps = ParseKeyScript(options->keys, &error);
  if (!steps) return Fail(error, kExitUsage);

  // These must be resolved before current_path changes the directory, or relative output paths
  // would land inside --dir.
  const std::string shotPath = Absolute(options->shotPath);
  const std::string debugPath = Absolute(options->debugPath);
  const std::string statePath = Absolute(options->statePath);
  if (!options->dir.empty()) {
    std::error_code failure;
    std::filesystem::current_path(options->dir, failure);
    if (failure) return Fail("cannot enter " + options->dir + ": " + failure.message(), kExitFailure);
  }

  DebugCapture debug;
  HeadlessWindowSystem windows;
  std::string state;
  // The state is turned into text while the callback holds the shell; the file is written from
  // that string after the run.
  const ReplayOutcome outcome = RunReplay(windows, *steps, [&](const AppShell& shell) {
    if (!statePath.empty()) state = DumpGameState(shell.game).dump(2) + "\n";
  });

  for (const ShownMessageBox& box : windows.MessageBoxes()) {
    std::fprintf(stderr, "message box [%s] %s\n", Utf16ToUtf8(box.caption).c_str(),
                 Utf16ToUtf8(box.text).c_str());
  }
  // From here on a failed write sets status and the remaining outputs are still tried. The debug
  // text goes out before the startedUp check, so a failed start still leaves its debug output
  // behind.
  int status = 0;
  if (!debugPath.empty() && !WriteText(debugPath, Utf16ToUtf8(debug.Text()))) {
    status = Fail("cannot write " + debugPath, kExitFailure);
  }
  if (!outcome.startedUp) return Fail("the game could not start", kExitFailure);
  // The script's total counts repeats: "Z Down*3" makes 1 + 3 = 4, so a game that quits with
  // stepsDone at 2 gets the notice below. Neither this notice nor the one about the lost device
  // changes the exit status.
  int32_t presses = 0;
  for (const ScriptStep& step : *steps) presses += step.presses;
  if (outcome.quit && outcome.stepsDone < presses) {
    std::fprintf(stderr, "komorebiya-replay: the game quit; the keys after it were not pressed\n");
  }
  if (outcome.stillRecovering) {
    std::fprintf(stderr, "komorebiya-replay: the lost device had not drawn again after %d passes\n",
                 kMaxRecoveryPasses);
  }
  if (!statePath.empty() && !WriteText(statePath, state))
    status = Fail("cannot write " + statePath, kExitFailure);
  // WritePng fills error itself, so its message is passed on as it is.
  if (!shotPath.empty() &&
      !WritePng(shotPath, windows.LastFrame(), windows.LastFrameWidth(), windows.LastFrameHeight(), &error)) {
    status = Fail(error, kExitFailure);
  }
  return status;
}
