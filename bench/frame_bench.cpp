// The cost of the game's real frames. Each recorded screen (see game_screens.h) is drawn whole (clear,
// the sprites through the sprite batch, present) on the software device and, with the same textures,
// tints as colour modulation, on SDL2's own software renderer into an 800 by 600 ARGB surface; and the
// memory floor, one memcpy of a frame's 800 x 600 x 4 bytes, is timed beside them. The three run in
// one loop in alternating order, so their ratios are measured side by side:
//   sdl_over_ours     above 1: the software device is the faster
//   frame_over_memcpy a frame of ours in units of the copy
// A frame of ours here is drawn whole: the device's drawing only where a frame differs from the one its
// buffer shows is turned off, since every frame of the loop is the same. BM_SameFrame times the same
// frame again with it on, as a still screen costs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_device.h"
#include "bench/game_screens.h"
#include "device/gfx_device.h"
#include "device/software_device.h"
#include "os/system_services.h"
#include "render/sprite_batch.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kFramePixels = 800 * 600;
constexpr uint32_t kClearColour = 0xFF8080FF;

// The recorded screen on the software device, through the sprite batch, as the game draws a frame.
class DeviceScreen {
 public:
  DeviceScreen(const RecordedScreen& screen, bool retain) : screen_(screen) {
    if (device_ == nullptr) return;
    if (auto* own = dynamic_cast<SoftwareDevice*>(device_)) own->raster.retainFrames = retain;
    for (const RecordedTexture& texture : screen.textures) textures_.push_back(Upload(texture));
    SpriteBatch::Create(device_, batch_);
  }
  ~DeviceScreen() {
    if (batch_) batch_->ReleaseDeviceObjects();
    batch_.reset();
    for (GfxTexture* texture : textures_) {
      if (texture != nullptr) texture->Release();
    }
  }
  DeviceScreen(const DeviceScreen&) = delete;
  DeviceScreen& operator=(const DeviceScreen&) = delete;

  void Draw() {
    device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, kClearColour, 1.0f, 0);
    device_->BeginScene();
    batch_->Begin();
    for (const RecordedSprite& s : screen_.sprites) {
      batch_->Draw(textures_[s.texture], s.source, static_cast<float>(s.x), static_cast<float>(s.y), 0.0f,
                   s.colour);
    }
    batch_->End();
    device_->EndScene();
    device_->Present();
  }

  // Empty when a frame queues the game's own commands, every sprite takes the rectangle path and the
  // picture is the one the game presented, byte for byte; else what went wrong.
  std::string Check() {
    if (device_ == nullptr || !batch_) return "no software device";
    for (GfxTexture* texture : textures_) {
      if (texture == nullptr) return "a texture could not be made";
    }
    auto* own = dynamic_cast<SoftwareDevice*>(device_);
    const uint64_t shortcuts = own != nullptr ? own->shortcutDraws : 0;
    Draw();
    if (batch_->queue.size() != screen_.sprites.size()) return "the batch queued another number of sprites";
    for (size_t i = 0; i < screen_.sprites.size(); ++i) {
      SpriteCommand queued = batch_->queue[i];
      queued.texture = nullptr;
      if (std::memcmp(&queued, &screen_.sprites[i].command, sizeof queued) != 0)
        return "sprite " + std::to_string(i) + " is not queued as the game queued it";
    }
    if (own == nullptr || own->shortcutDraws - shortcuts != screen_.sprites.size())
      return "not every sprite took the rectangle path";
    if (device_->BackBuffer() != screen_.frame) return "the frame differs from the game's";
    return {};
  }

  BackBufferPixels Frame() const { return device_->BackBuffer(); }
  // The pixels the device filled for the last frame drawn over a known one.
  uint64_t FilledLastFrame() const {
    auto* own = dynamic_cast<SoftwareDevice*>(device_);
    return own != nullptr ? own->retainedFill : ~uint64_t{0};
  }

 private:
  GfxTexture* Upload(const RecordedTexture& t) {
    GfxTexture* staging = nullptr;
    GfxTexture* result = nullptr;
    if (device_->CreateTexture(t.width, t.height, 1, 0, t.format, kPoolSystemMem, &staging) != kGfxOk)
      return nullptr;
    GfxLockedRect locked{};
    if (staging->LockRect(0, &locked, nullptr, 0) == kGfxOk) {
      for (uint32_t y = 0; y < t.height; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                    &t.texels[static_cast<size_t>(y) * t.width], t.width * 4);
      }
      staging->UnlockRect(0);
      device_->CreateTexture(t.width, t.height, 1, 0, t.format, kPoolDefault, &result);
      if (result != nullptr) device_->UpdateTexture(staging, result);
    }
    staging->Release();
    return result;
  }

  const RecordedScreen& screen_;
  DebugCapture quiet_;  // the batch's farewell line stays out of the report
  BenchDevice gfx_;
  GfxDevice* device_ = gfx_.device;
  std::vector<GfxTexture*> textures_;
  std::unique_ptr<SpriteBatch> batch_;
};

// The same sprites with SDL2's software renderer on an 800 by 600 ARGB surface.
class SdlScreen {
 public:
  explicit SdlScreen(const RecordedScreen& screen) : screen_(screen) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ == nullptr) return;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) return;
    for (const RecordedTexture& t : screen.textures) {
      SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                               static_cast<int>(t.width), static_cast<int>(t.height));
      std::vector<uint32_t> texels = t.texels;
      if (t.format != kFormatA8R8G8B8) {
        for (uint32_t& texel : texels) texel |= 0xFF000000u;  // no alpha: every texel is opaque
      }
      SDL_UpdateTexture(texture, nullptr, texels.data(), static_cast<int>(t.width * 4));
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      textures_.push_back(texture);
    }
  }
  ~SdlScreen() {
    for (SDL_Texture* texture : textures_) SDL_DestroyTexture(texture);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  void Draw() {
    SDL_SetRenderDrawColor(renderer_, 0x80, 0x80, 0xFF, 0xFF);
    SDL_RenderClear(renderer_);
    for (const RecordedSprite& s : screen_.sprites) {
      SDL_Texture* texture = textures_[s.texture];
      SDL_SetTextureColorMod(texture, (s.colour >> 16) & 0xFF, (s.colour >> 8) & 0xFF, s.colour & 0xFF);
      const SDL_Rect source{s.source.left, s.source.top, s.source.right - s.source.left,
                            s.source.bottom - s.source.top};
      const SDL_Rect destination{s.x, s.y, source.w, source.h};
      SDL_RenderCopy(renderer_, texture, &source, &destination);
    }
    SDL_RenderFlush(renderer_);
  }

  // Empty when SDL drew the game's picture, up to its own rounding of the blend; else what went wrong.
  std::string Check() {
    if (renderer_ == nullptr || textures_.size() != screen_.textures.size()) return SDL_GetError();
    Draw();
    size_t off = 0;
    const auto* pixels = static_cast<const uint32_t*>(surface_->pixels);
    for (int y = 0; y < 600; ++y) {
      const uint32_t* row = pixels + static_cast<size_t>(y) * (surface_->pitch / 4);
      for (int x = 0; x < 800; ++x) {
        const uint32_t got = row[x], want = screen_.frame[static_cast<size_t>(y) * 800 + x];
        for (int shift : {0, 8, 16}) {
          const int d = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF);
          if (d > 3 || d < -3) {
            ++off;
            break;
          }
        }
      }
    }
    if (off > kFramePixels / 200)
      return "SDL's picture differs from the game's in " + std::to_string(off) + " pixels";
    return {};
  }

 private:
  const RecordedScreen& screen_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
};

// The floor: one frame's worth of bytes copied.
class FrameCopy {
 public:
  void Copy() {
    std::memcpy(to_.data(), from_.data(), from_.size() * 4);
    benchmark::ClobberMemory();
  }

 private:
  std::vector<uint32_t> from_ = std::vector<uint32_t>(kFramePixels, 0x12345678u);
  std::vector<uint32_t> to_ = std::vector<uint32_t>(kFramePixels, 0);
};

template <typename Work>
Clock::duration Timed(Work work) {
  const auto start = Clock::now();
  work();
  return Clock::now() - start;
}

void BM_GameScreen(benchmark::State& state, size_t which) {
  const std::vector<RecordedScreen>& screens = GameScreens();
  if (which >= screens.size() || !screens[which].error.empty())
    return state.SkipWithError(which < screens.size() ? screens[which].error.c_str() : "no such screen");
  const RecordedScreen& screen = screens[which];
  DeviceScreen ours(screen, false);
  SdlScreen sdl(screen);
  FrameCopy copy;
  if (const std::string why = ours.Check(); !why.empty()) return state.SkipWithError(why.c_str());
  if (const std::string why = sdl.Check(); !why.empty()) return state.SkipWithError(why.c_str());

  Clock::duration oursTime{}, sdlTime{}, copyTime{};
  bool forward = true;
  for (auto _ : state) {
    if (forward) {
      oursTime += Timed([&] { ours.Draw(); });
      sdlTime += Timed([&] { sdl.Draw(); });
      copyTime += Timed([&] { copy.Copy(); });
    } else {
      copyTime += Timed([&] { copy.Copy(); });
      sdlTime += Timed([&] { sdl.Draw(); });
      oursTime += Timed([&] { ours.Draw(); });
    }
    forward = !forward;
    benchmark::DoNotOptimize(ours.Frame().data());
  }
  if (ours.Frame() != screen.frame) return state.SkipWithError("a frame differs from the game's");
  const double frames = static_cast<double>(state.iterations());
  auto us = [&](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / frames; };
  state.counters["sprites"] = static_cast<double>(screen.sprites.size());
  state.counters["ours_us"] = us(oursTime);
  state.counters["sdl_us"] = us(sdlTime);
  state.counters["memcpy_us"] = us(copyTime);
  state.counters["sdl_over_ours"] = us(sdlTime) / us(oursTime);
  state.counters["frame_over_memcpy"] = us(oursTime) / us(copyTime);
}

BENCHMARK_CAPTURE(BM_GameScreen, town, 0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(BM_GameScreen, workshop_recipe_list, 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(BM_GameScreen, post_list_buying, 2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(BM_GameScreen, hall_goods, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK_CAPTURE(BM_GameScreen, guild_list, 4)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

// The recipe list drawn again over itself, as the game draws a still screen: the device finds the
// frame the same as the one its buffer shows and fills nothing. same_over_whole is its cost in
// frames drawn whole, timed in the same loop.
void BM_SameFrame(benchmark::State& state) {
  const std::vector<RecordedScreen>& screens = GameScreens();
  if (screens.size() < 2 || !screens[1].error.empty()) return state.SkipWithError("no recipe list");
  const RecordedScreen& screen = screens[1];
  DeviceScreen again(screen, true);
  DeviceScreen whole(screen, false);
  if (const std::string why = again.Check(); !why.empty()) return state.SkipWithError(why.c_str());
  if (const std::string why = whole.Check(); !why.empty()) return state.SkipWithError(why.c_str());
  Clock::duration againTime{}, wholeTime{};
  for (auto _ : state) {
    againTime += Timed([&] { again.Draw(); });
    wholeTime += Timed([&] { whole.Draw(); });
  }
  if (again.Frame() != screen.frame || again.FilledLastFrame() != 0)
    return state.SkipWithError("the same frame was not found the same");
  const double frames = static_cast<double>(state.iterations());
  state.counters["same_us"] = std::chrono::duration<double, std::micro>(againTime).count() / frames;
  state.counters["same_over_whole"] =
      std::chrono::duration<double>(againTime).count() / std::chrono::duration<double>(wholeTime).count();
}
BENCHMARK(BM_SameFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
