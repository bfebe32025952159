// An 800 by 600 software device for the benchmarks, made as the shell makes it, on the in-memory
// presenter told to drop every frame, so that only drawing is measured.
#pragma once

#include "device/gfx_device.h"
#include "device/memory_presenter.h"
#include "device/present_params.h"

struct BenchDevice {
  MemoryPresenter presenter;
  GfxSystem* system = CreateGfxSystem(kGfxSdkVersion, &presenter);
  GfxDevice* device = nullptr;

  BenchDevice() {
    presenter.keepFrames = false;
    GfxPresentParams params = WindowedPresentParams(kFormatX8R8G8B8);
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
