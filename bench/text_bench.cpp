// The text renderer's costs: a screen of already cached text, and text that caches new characters
// (each one drawn by the rasterizer and the whole sheet uploaded after it).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_device.h"
#include "platform/gfx_device.h"
#include "platform/system_services.h"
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

// Twelve lines of 25 characters: kana, kanji, digits and the full stop, as a busy scene shows them.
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
};

// A frame of a screen of cached text: two linear searches and one rectangle per character, drawn.
void BM_TextScreenCached(benchmark::State& state) {
  CachedScreen screen;
  for (auto _ : state) {
    screen.batch->Begin();
    DrawScreen(screen.lines, *screen.batch, *screen.text);
    benchmark::DoNotOptimize(screen.batch->queue.data());
    screen.batch->End();
  }
  state.SetItemsProcessed(state.iterations() * 12 * 25);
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
  state.SetItemsProcessed(state.iterations() * 12 * 25);
}
BENCHMARK(BM_TextScreenCachedQueueOnly)->Unit(benchmark::kMicrosecond);

// Caches 300 new characters: rasterizing, scanning and one whole-sheet upload each.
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
