// The whole game's costs on the headless window system, each beside its reference in the same loop:
// a replayed key with its frame on the recipe list against the memcpy of one frame, the first frame of
// a text-heavy screen and a device loss with its recovery against a steady frame, start-up to the
// first frame, and the game's peak memory over its busiest screens.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_shell.h"
#include "bench/game_screens.h"
#include "device/software_device.h"
#include "os/system_services.h"
#include "render/text_renderer.h"
#include "text/freetype/font_face.h"
#include "tools/replay/key_script.h"
#include "window/headless_window_system.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

template <typename Work>
Clock::duration Timed(Work work) {
  const auto start = Clock::now();
  work();
  return Clock::now() - start;
}

// Work whose frame is drawn whole, as every frame was before the device drew only where a frame
// differs from the one its buffer shows: the steady frame that first frames and recoveries are
// measured against, which a still screen now costs a fraction of (BM_SameFrame).
template <typename Work>
Clock::duration TimedWhole(GfxDevice* device, Work work) {
  auto* own = dynamic_cast<SoftwareDevice*>(device);
  if (own != nullptr) own->raster.retainFrames = false;
  const Clock::duration time = Timed(work);
  if (own != nullptr) own->raster.retainFrames = true;
  return time;
}

uint32_t KeyCode(const char* name) {
  std::string error;
  const auto steps = ParseKeyScript(name, &error);
  return steps && steps->size() == 1 ? steps->front().virtualKey : 0;
}

// The real shell and game on the headless window system, brought to a screen by a key script.
class GameRun {
 public:
  explicit GameRun(const std::string& keys) {
    if (BenchGameFolder().empty()) return;
    shell_ = std::make_unique<AppShell>(windows);
    if (!shell_->StartUp()) return;
    Tick();
    std::string error;
    const auto steps = ParseKeyScript(keys, &error);
    if (!steps) return;
    for (const ScriptStep& step : *steps) {
      for (int32_t i = 0; i < step.presses; ++i) Press(step.virtualKey);
    }
    ready_ = shell_->deviceLost == 0 && shell_->quitRequested == 0;
  }
  ~GameRun() {
    if (shell_) shell_->Exit();
  }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  bool Ready() const { return ready_; }
  AppShell& Shell() { return *shell_; }
  // One pass of the main loop, as the game runs it.
  void Tick() {
    shell_->PumpMessages();
    shell_->FrameTick();
  }
  // A key press and the pass that routes it and draws its frame.
  void Press(uint32_t key) {
    windows.PostKeyPress(key, shell_->window);
    Tick();
  }

  DebugCapture quiet;  // one line per new glyph, and the batch's farewells
  HeadlessWindowSystem windows;

 private:
  std::unique_ptr<AppShell> shell_;
  bool ready_ = false;
};

// Down on the recipe list: the cursor moves (wrapping), the list is drawn again and presented.
void BM_ReplayedKeyOnRecipeList(benchmark::State& state) {
  GameRun run("Z Z");
  const uint32_t down = KeyCode("Down");
  if (!run.Ready() || down == 0) return state.SkipWithError("the game did not reach the recipe list");
  const std::vector<uint32_t> from(800 * 600, 0x12345678u);
  std::vector<uint32_t> to(800 * 600);
  const uint32_t framesBefore = run.windows.PresentedFrames();
  Clock::duration keyTime{}, copyTime{};
  bool forward = true;
  for (auto _ : state) {
    auto copy = [&] {
      std::memcpy(to.data(), from.data(), from.size() * 4);
      benchmark::ClobberMemory();
    };
    if (forward) {
      keyTime += Timed([&] { run.Press(down); });
      copyTime += Timed(copy);
    } else {
      copyTime += Timed(copy);
      keyTime += Timed([&] { run.Press(down); });
    }
    forward = !forward;
  }
  if (run.windows.PresentedFrames() - framesBefore != state.iterations() ||
      run.Shell().game.scene != kSceneWorkshop)
    return state.SkipWithError("a key did not draw its frame on the recipe list");
  const double keys = static_cast<double>(state.iterations());
  state.counters["key_us"] = Microseconds(keyTime) / keys;
  state.counters["memcpy_us"] = Microseconds(copyTime) / keys;
  state.counters["key_over_memcpy"] = Microseconds(keyTime) / Microseconds(copyTime);
  state.counters["keys_per_second"] = keys / (Microseconds(keyTime) * 1e-6);
}
BENCHMARK(BM_ReplayedKeyOnRecipeList)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

// A fresh folder for the glyph cache files while it lives (XDG_CACHE_HOME), removed with them at the
// end, so that the figures never depend on what the user's cache folder holds.
class ScratchCacheHome {
 public:
  ScratchCacheHome() {
    if (const char* previous = std::getenv("XDG_CACHE_HOME")) previous_ = previous;
    std::string pattern = (fs::temp_directory_path() / "komorebiya-bench-cache-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    ::setenv("XDG_CACHE_HOME", root_.c_str(), 1);
  }
  ~ScratchCacheHome() {
    if (previous_) {
      ::setenv("XDG_CACHE_HOME", previous_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CACHE_HOME");
    }
    std::error_code failure;
    if (!root_.empty()) fs::remove_all(root_, failure);
  }
  ScratchCacheHome(const ScratchCacheHome&) = delete;
  ScratchCacheHome& operator=(const ScratchCacheHome&) = delete;

  bool Made() const { return !root_.empty(); }
  // The glyph cache files written so far: the next font finds none.
  void RemoveFiles() const {
    std::error_code failure;
    fs::remove_all(root_ / "komorebiya", failure);
  }

 private:
  fs::path root_;
  std::optional<std::string> previous_;
};

// From the workshop's menu into its recipe list with a new glyph cache that holds only the menu's
// characters: the list's first frame caches and uploads every character new to it; the frame after
// it, drawn whole, is a steady one. The menu is drawn for a few frames before the key, as a player sees it:
// making the renderer anew (only to empty its cache) passes tens of megabytes through the caches, and a list
// drawn on the very next frame would be timed with cold frame buffers the game never has. Each renderer has a
// new font. With keepCacheFile, it finds the glyph cache file the font before it wrote, as the game does on
// every run after its first, and takes every glyph from it; without, the file is removed before each new
// font, and FreeType hints and renders each glyph, as on a first run.
void FirstTextFrame(benchmark::State& state, bool keepCacheFile) {
  constexpr int32_t kMenuFrames = 3;
  const ScratchCacheHome cache;  // before the game starts: every font of the run uses it
  if (!cache.Made()) return state.SkipWithError("no temporary folder for the glyph cache");
  GameRun run("Z");
  const uint32_t z = KeyCode("Z"), x = KeyCode("X");
  if (!run.Ready() || z == 0 || x == 0) return state.SkipWithError("the game did not reach the workshop");
  AppShell& shell = run.Shell();
  Clock::duration firstTime{}, steadyTime{};
  size_t newGlyphs = 0;
  int32_t freeTypeGlyphs = 0;  // of the list's first frame
  auto showListAnew = [&] {
    shell.game.textRenderer->ReleaseDeviceObjects();
    shell.game.textRenderer.reset();  // its font closes, writing the glyphs it made into the file
    if (!keepCacheFile) cache.RemoveFiles();
    TextRenderer::Create(shell.device, GameFontHeight(), shell.game.textRenderer);
    run.Tick();  // the menu, caching its characters
    for (int32_t frame = 1; frame < kMenuFrames; ++frame) run.Tick();
    const size_t menuGlyphs = shell.game.textRenderer->glyphChars.size();
    const FontObject* font = shell.game.textRenderer->font;
    const int32_t menuFreeType = font != nullptr ? font->glyphsFromFreeType : 0;
    run.windows.PostKeyPress(z, shell.window);
    shell.PumpMessages();  // into the recipe list, drawn by the next pass
    const Clock::duration first = Timed([&] { shell.FrameTick(); });
    const Clock::duration steady = TimedWhole(shell.device, [&] { shell.FrameTick(); });
    newGlyphs = shell.game.textRenderer->glyphChars.size() - menuGlyphs;
    freeTypeGlyphs = font != nullptr ? font->glyphsFromFreeType - menuFreeType : -1;
    run.Press(x);  // back to the menu
    return std::pair(first, steady);
  };
  showListAnew();  // the file then holds the list's characters too
  for (auto _ : state) {
    state.PauseTiming();
    const auto [first, steady] = showListAnew();
    firstTime += first;
    steadyTime += steady;
    state.ResumeTiming();
  }
  if (newGlyphs < 20 || shell.deviceLost != 0)
    return state.SkipWithError("the recipe list brought no new characters");
  if (freeTypeGlyphs != (keepCacheFile ? 0 : static_cast<int32_t>(newGlyphs)))
    return state.SkipWithError("the list's glyphs did not come from where they should");
  state.counters["new_glyphs"] = static_cast<double>(newGlyphs);
  state.counters["freetype_glyphs"] = freeTypeGlyphs;
  const double n = static_cast<double>(state.iterations());
  state.counters["first_us"] = Microseconds(firstTime) / n;
  state.counters["steady_us"] = Microseconds(steadyTime) / n;
  state.counters["first_over_steady"] = Microseconds(firstTime) / Microseconds(steadyTime);
}
void BM_FirstTextFrame(benchmark::State& state) {
  FirstTextFrame(state, true);
}
void BM_FirstTextFrameWithoutCacheFile(benchmark::State& state) {
  FirstTextFrame(state, false);
}
BENCHMARK(BM_FirstTextFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_FirstTextFrameWithoutCacheFile)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// A lost device on the recipe list, from the failed presentation to the first frame drawn again (the
// game's resources released, the device reset, the images loaded and the glyphs cached again), beside
// a steady frame. The frame after recovery must be the frame before it.
void BM_DeviceLossRecovery(benchmark::State& state) {
  GameRun run("Z Z");
  if (!run.Ready()) return state.SkipWithError("the game did not reach the recipe list");
  AppShell& shell = run.Shell();
  run.Tick();
  const std::vector<uint32_t> before = run.windows.LastFrame();
  Clock::duration lossTime{}, steadyTime{};
  bool recovered = true;
  bool forward = true;
  auto lose = [&] {
    run.windows.LoseDeviceAtNextPresent();
    const uint32_t frames = run.windows.PresentedFrames();
    for (int32_t pass = 0; pass < 8 && run.windows.PresentedFrames() == frames; ++pass) run.Tick();
    recovered = recovered && run.windows.PresentedFrames() == frames + 1 && shell.deviceLost == 0;
  };
  for (auto _ : state) {
    if (forward) {
      lossTime += Timed(lose);
      steadyTime += TimedWhole(shell.device, [&] { run.Tick(); });
    } else {
      steadyTime += TimedWhole(shell.device, [&] { run.Tick(); });
      lossTime += Timed(lose);
    }
    forward = !forward;
  }
  if (!recovered || run.windows.LastFrame() != before)
    return state.SkipWithError("the device did not come back to the same frame");
  const double n = static_cast<double>(state.iterations());
  state.counters["loss_us"] = Microseconds(lossTime) / n;
  state.counters["steady_us"] = Microseconds(steadyTime) / n;
  state.counters["loss_over_steady"] = Microseconds(lossTime) / Microseconds(steadyTime);
}
BENCHMARK(BM_DeviceLossRecovery)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

// A new shell from nothing to its first presented frame: window, device, tables, images, glyphs.
void BM_StartUpToFirstFrame(benchmark::State& state) {
  if (BenchGameFolder().empty()) return state.SkipWithError("no game folder");
  DebugCapture quiet;
  bool drawn = true;
  for (auto _ : state) {
    HeadlessWindowSystem windows;
    const auto start = Clock::now();
    auto shell = std::make_unique<AppShell>(windows);
    const bool started = shell->StartUp();
    shell->PumpMessages();
    shell->FrameTick();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    drawn = drawn && started && windows.PresentedFrames() == 1;
    shell->Exit();
  }
  if (!drawn) state.SkipWithError("the game did not draw its first frame");
}
BENCHMARK(BM_StartUpToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The game's peak resident memory, as the replay tool runs it through the benchmarks' screens and a
// lost device, in a process of its own.
void BM_PeakMemory(benchmark::State& state) {
  if (BenchGameFolder().empty()) return state.SkipWithError("no game folder");
  std::string keys;
  for (const RecordedScreen& screen : GameScreens()) keys += " X X X X X " + screen.keys;
  keys += " lose Enter Enter";
  const std::string tool = KOMOREBIYA_REPLAY_TOOL;
  long peakKb = 0;
  for (auto _ : state) {
    std::vector<std::string> args = {tool, "--dir", BenchGameFolder(), "--keys", keys};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
      return state.SkipWithError("cannot start the replay tool");
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return state.SkipWithError("the replay tool failed");
    peakKb = std::max(peakKb, usage.ru_maxrss);
  }
  state.counters["peak_mib"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
