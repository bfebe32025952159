// An 800 by 600 software device for the benchmarks, made as the shell makes it, on a window layer that
// discards every frame, so that only drawing is measured.
#pragma once

#include <cstdint>

#include "platform/gfx_device.h"

class DiscardingPresenter : public GfxPresenter {
 public:
  bool PresentFrame(WindowHandle, const uint32_t*, int32_t, int32_t, int32_t) override { return true; }
  GfxDisplayMode CurrentDisplayMode() override { return {800, 600, 60, kFormatX8R8G8B8}; }
  void ClientSize(WindowHandle, uint32_t* width, uint32_t* height) override {
    *width = 800;
    *height = 600;
  }
};

struct BenchDevice {
  DiscardingPresenter presenter;
  GfxSystem* system = CreateGfxSystem(kGfxSdkVersion, &presenter);
  GfxDevice* device = nullptr;

  BenchDevice() {
    GfxPresentParams params{};
    params.backBufferFormat = kFormatX8R8G8B8;
    params.swapEffect = kSwapEffectDiscard;
    params.windowed = 1;
    params.enableAutoDepthStencil = 1;
    params.autoDepthStencilFormat = kFormatD16;
    params.presentationInterval = kPresentIntervalImmediate;
    if (system != nullptr) {
      system->CreateDevice(kAdapterDefault, kDeviceTypeHal, nullptr, kCreateSoftwareVertexProcessing, &params,
                           &device);
    }
  }
  ~BenchDevice() {
    if (device != nullptr) device->Release();
    if (system != nullptr) system->Release();
  }
  BenchDevice(const BenchDevice&) = delete;
  BenchDevice& operator=(const BenchDevice&) = delete;
};
