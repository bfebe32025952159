// The cost of one busy frame: a full-screen picture, two 512 by 256 boxes, a 512 by 512 panel, a bar
// and 300 character cells of 24 by 24, all alpha-blended. Drawn through the sprite batch on the
// software device and, for comparison, as the same rectangles with SDL2's own software renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_device.h"
#include "platform/gfx_device.h"
#include "platform/system_services.h"
#include "render/sprite_batch.h"

namespace {

struct Image {
  int32_t width, height;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

struct Placement {
  int32_t image;  // index into the scene's images
  GfxRect source;
  int32_t x, y;
};

// Pseudo-random but fixed texels, so both renderers see the same picture.
uint32_t Noise(uint32_t i) {
  i ^= i >> 13;
  i *= 0x5bd1e995u;
  return i ^ (i >> 15);
}

Image MakeImage(int32_t width, int32_t height, uint32_t (*alpha)(int32_t x, int32_t y)) {
  Image image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t rgb = Noise(static_cast<uint32_t>(y * width + x)) & 0x00FFFFFFu;
      image.pixels[static_cast<size_t>(y) * width + x] = (alpha(x, y) << 24) | rgb;
    }
  }
  return image;
}

// A glyph-like cell: a ring with soft edges, mostly transparent, as characters are.
uint32_t GlyphAlpha(int32_t x, int32_t y) {
  const int32_t cx = x % 24 - 12, cy = y % 24 - 12;
  const int32_t d = cx * cx + cy * cy;
  if (d > 64 && d < 100) return 255;
  if (d >= 100 && d < 121) return 128;
  if (d > 49 && d <= 64) return 96;
  return 0;
}

struct BusyScene {
  std::vector<Image> images;
  std::vector<Placement> placements;

  BusyScene() {
    images.push_back(MakeImage(1024, 1024, [](int32_t, int32_t) { return 255u; }));  // picture
    images.push_back(MakeImage(512, 512, [](int32_t x, int32_t y) {                  // boxes
      return (x < 8 || y < 8 || x >= 504 || (y % 256) >= 248) ? 255u : 192u;
    }));
    images.push_back(MakeImage(512, 512, [](int32_t x, int32_t) { return x < 16 ? 0u : 224u; }));   // panel
    images.push_back(MakeImage(512, 64, [](int32_t, int32_t y) { return y < 32 ? 160u : 255u; }));  // bar
    images.push_back(MakeImage(1024, 1024, GlyphAlpha));                                            // glyphs
    placements.push_back({0, {0, 0, 800, 600}, 0, 0});
    placements.push_back({1, {0, 0, 512, 256}, 144, 0});
    placements.push_back({1, {0, 256, 512, 512}, 144, 344});
    placements.push_back({2, {0, 0, 512, 512}, 144, 44});
    placements.push_back({3, {0, 0, 512, 32}, 144, 200});
    for (int32_t i = 0; i < 300; ++i) {
      const int32_t cell = (i * 37) % (42 * 42);
      const GfxRect source{cell % 42 * 24, cell / 42 * 24, cell % 42 * 24 + 24, cell / 42 * 24 + 24};
      placements.push_back({4, source, 40 + (i % 30) * 24, 60 + (i / 30) * 48});
    }
  }
};

const BusyScene& Scene() {
  static const BusyScene scene;
  return scene;
}

// The busy scene on the software device, through the sprite batch, as the game draws a frame.
class DeviceFrame {
 public:
  DeviceFrame() {
    if (device_ == nullptr) return;
    for (const Image& image : Scene().images) textures_.push_back(Upload(image));
    SpriteBatch::Create(device_, batch_);
  }
  ~DeviceFrame() {
    if (batch_) batch_->ReleaseDeviceObjects();
    batch_.reset();
    for (GfxTexture* texture : textures_) texture->Release();
  }
  bool Ready() const { return device_ != nullptr && textures_.size() == Scene().images.size(); }

  void Draw() {
    device_->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF8080FF, 1.0f, 0);
    device_->BeginScene();
    batch_->Begin();
    for (const Placement& p : Scene().placements) {
      batch_->Draw(textures_[p.image], p.source, static_cast<float>(p.x), static_cast<float>(p.y), 0,
                   0xFFFFFFFF);
    }
    batch_->End();
    device_->EndScene();
    device_->Present();
  }
  uint32_t Pixel(int32_t x, int32_t y) const { return device_->BackBuffer()[y * 800 + x]; }

 private:
  GfxTexture* Upload(const Image& image) {
    const uint32_t w = static_cast<uint32_t>(image.width), h = static_cast<uint32_t>(image.height);
    GfxTexture* staging = nullptr;
    GfxTexture* result = nullptr;
    device_->CreateTexture(w, h, 1, 0, kFormatA8R8G8B8, kPoolSystemMem, &staging);
    device_->CreateTexture(w, h, 1, 0, kFormatA8R8G8B8, kPoolDefault, &result);
    GfxLockedRect locked{};
    staging->LockRect(0, &locked, nullptr, 0);
    for (uint32_t y = 0; y < h; ++y) {
      std::memcpy(static_cast<uint8_t*>(locked.bits) + y * locked.pitch, &image.pixels[y * w], w * 4);
    }
    staging->UnlockRect(0);
    device_->UpdateTexture(staging, result);
    staging->Release();
    return result;
  }

  DebugCapture quiet_;  // the batch's farewell line stays out of the report
  BenchDevice gfx_;
  GfxDevice* device_ = gfx_.device;
  std::vector<GfxTexture*> textures_;
  std::unique_ptr<SpriteBatch> batch_;
};

// The same rectangles with SDL2's software renderer on an 800 by 600 ARGB surface.
class SdlFrame {
 public:
  SdlFrame() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_ == nullptr) return;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr) return;
    for (const Image& image : Scene().images) {
      SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                               image.width, image.height);
      SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      textures_.push_back(texture);
    }
  }
  ~SdlFrame() {
    for (SDL_Texture* texture : textures_) SDL_DestroyTexture(texture);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  bool Ready() const { return renderer_ != nullptr && textures_.size() == Scene().images.size(); }

  void Draw() {
    SDL_SetRenderDrawColor(renderer_, 0x80, 0x80, 0xFF, 0xFF);
    SDL_RenderClear(renderer_);
    for (const Placement& p : Scene().placements) {
      const SDL_Rect source{p.source.left, p.source.top, p.source.right - p.source.left,
                            p.source.bottom - p.source.top};
      const SDL_Rect destination{p.x, p.y, source.w, source.h};
      SDL_RenderCopy(renderer_, textures_[p.image], &source, &destination);
    }
    SDL_RenderFlush(renderer_);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
};

void BM_BusyFrameSoftwareDevice(benchmark::State& state) {
  DeviceFrame frame;
  if (!frame.Ready()) return state.SkipWithError("no software device");
  for (auto _ : state) {
    frame.Draw();
    benchmark::DoNotOptimize(frame.Pixel(400, 300));
  }
}
BENCHMARK(BM_BusyFrameSoftwareDevice)->Unit(benchmark::kMicrosecond);

void BM_BusyFrameSdl2Software(benchmark::State& state) {
  SdlFrame frame;
  if (!frame.Ready()) return state.SkipWithError(SDL_GetError());
  for (auto _ : state) frame.Draw();
}
BENCHMARK(BM_BusyFrameSdl2Software)->Unit(benchmark::kMicrosecond);

// Both renderers frame by frame in one loop, so the ratio is measured side by side:
// sdl_over_device above 1 means the software device is the faster.
void BM_BusyFrameSideBySide(benchmark::State& state) {
  DeviceFrame device;
  SdlFrame sdl;
  if (!device.Ready() || !sdl.Ready()) return state.SkipWithError("a renderer is missing");
  using Clock = std::chrono::steady_clock;
  Clock::duration deviceTime{}, sdlTime{};
  for (auto _ : state) {
    const auto start = Clock::now();
    device.Draw();
    const auto middle = Clock::now();
    sdl.Draw();
    const auto end = Clock::now();
    deviceTime += middle - start;
    sdlTime += end - middle;
  }
  const double frames = static_cast<double>(state.iterations());
  const double deviceUs = std::chrono::duration<double, std::micro>(deviceTime).count() / frames;
  const double sdlUs = std::chrono::duration<double, std::micro>(sdlTime).count() / frames;
  state.counters["device_us"] = deviceUs;
  state.counters["sdl_us"] = sdlUs;
  state.counters["sdl_over_device"] = sdlUs / deviceUs;
}
BENCHMARK(BM_BusyFrameSideBySide)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
