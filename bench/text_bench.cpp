// The text renderer's costs: a screen of already cached text, and text that caches new characters
// (each one drawn by the rasterizer, and the part of the sheet they changed uploaded once).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_device.h"
#include "device/gfx_device.h"
#include "device/software_device.h"
#include "os/system_services.h"
#include "render/sprite_batch.h"
#include "render/text_renderer.h"

namespace {

constexpr int32_t kGameFontHeight = -24;

// Swallows the one debug line per newly cached character.
class QuietDebug : public DebugOutputSink {
 public:
  QuietDebug() : previous_(SetDebugOutputSink(this)) {}
  ~QuietDebug() override { SetDebugOutputSink(previous_); }
  void Write(std::u16string_view) override {}

 private:
  DebugOutputSink* previous_;
};

// Twelve lines of 27 characters: kana, kanji, digits and the full stop, as a busy scene shows them.
std::vector<std::u16string> ScreenLines() {
  const std::u16string line = u"こもれびやの工房で薬草を調合します。所持金12345G";
  return std::vector<std::u16string>(12, line);
}

void DrawScreen(const std::vector<std::u16string>& lines, SpriteBatch& batch, TextRenderer& text) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextLayout layout{40, static_cast<int32_t>(20 + 40 * i), 750, 0};
    DrawText(lines[i], &batch, &text, &layout, kTextFlagsLeft, 0xFF000000);
  }
}

// A screen of text drawn once, so that every character of it is cached.
struct CachedScreen {
  CachedScreen() {
    SpriteBatch::Create(gfx.device, batch);
    TextRenderer::Create(gfx.device, kGameFontHeight, text);
    DrawScreen(lines, *batch, *text);
  }
  ~CachedScreen() {
    text->ReleaseDeviceObjects();
    batch->ReleaseDeviceObjects();
  }
  QuietDebug quiet;
  BenchDevice gfx;
  std::unique_ptr<SpriteBatch> batch;
  std::unique_ptr<TextRenderer> text;
  const std::vector<std::u16string> lines = ScreenLines();
  size_t Characters() const { return lines.size() * lines.front().size(); }
};

// A frame of a screen of cached text: two linear searches and one rectangle per character, drawn.
void BM_TextScreenCached(benchmark::State& state) {
  CachedScreen screen;
  auto* device = dynamic_cast<SoftwareDevice*>(screen.gfx.device);
  if (device == nullptr) return state.SkipWithError("no software device");
  const uint64_t drawsBefore = device->shortcutDraws;
  for (auto _ : state) {
    device->BeginScene();
    screen.batch->Begin();
    DrawScreen(screen.lines, *screen.batch, *screen.text);
    benchmark::DoNotOptimize(screen.batch->queue.data());
    screen.batch->End();
    device->EndScene();
  }
  if (device->shortcutDraws - drawsBefore != static_cast<uint64_t>(state.iterations()) * screen.Characters())
    return state.SkipWithError("the device did not draw every character");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(screen.Characters()));
}
BENCHMARK(BM_TextScreenCached)->Unit(benchmark::kMicrosecond);

// The same screen queued only, without the device drawing it: the text renderer's own share.
void BM_TextScreenCachedQueueOnly(benchmark::State& state) {
  CachedScreen screen;
  for (auto _ : state) {
    screen.batch->queue.clear();
    DrawScreen(screen.lines, *screen.batch, *screen.text);
    benchmark::DoNotOptimize(screen.batch->queue.data());
  }
  if (screen.batch->queue.size() != screen.Characters())
    return state.SkipWithError("not every character was queued");
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(screen.Characters()));
}
BENCHMARK(BM_TextScreenCachedQueueOnly)->Unit(benchmark::kMicrosecond);

// Caches 300 new characters: rasterizing and scanning each, and one upload of what they changed.
void CacheNew(benchmark::State& state, bool withDevice) {
  QuietDebug quiet;
  BenchDevice gfx;
  GfxDevice* device = withDevice ? gfx.device : nullptr;
  std::u16string fresh;
  for (char16_t i = 0; i < 300; ++i) fresh.push_back(static_cast<char16_t>(u'\u4E00' + i));
  std::unique_ptr<TextRenderer> text;
  for (auto _ : state) {
    state.PauseTiming();
    if (text) text->ReleaseDeviceObjects();
    TextRenderer::Create(device, kGameFontHeight, text);
    state.ResumeTiming();
    DrawText(fresh, nullptr, text.get(), nullptr, kTextFlagsLeft, 0xFF000000);
  }
  if (!text || text->glyphChars.size() != 300) return state.SkipWithError("not every character was cached");
  state.SetItemsProcessed(state.iterations() * 300);
  text->ReleaseDeviceObjects();
}
void BM_TextCache300New(benchmark::State& state) {
  CacheNew(state, true);
}
void BM_TextCache300NewWithoutDevice(benchmark::State& state) {
  CacheNew(state, false);
}
BENCHMARK(BM_TextCache300New)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextCache300NewWithoutDevice)->Unit(benchmark::kMillisecond);

}  // namespace
