// A software device for tests: an in-memory window layer and an 800 by 600 device made as the shell
// makes it, with ways to read the pixels, lose the device at the next Present and fail the next Reset.
#pragma once

#include <cstdint>
#include <vector>

#include "device/gfx_device.h"
#include "device/memory_presenter.h"

// A system and a device on a MemoryPresenter. Releases both at destruction; a test that checks for
// leaks looks at device->LiveObjects() before.
class TestDevice {
 public:
  TestDevice();
  ~TestDevice();
  TestDevice(const TestDevice&) = delete;
  TestDevice& operator=(const TestDevice&) = delete;

  // Back-buffer pixel (x, y) as 0xAARRGGBB.
  uint32_t Pixel(int32_t x, int32_t y) const;
  // Clears target and depth as the shell does each frame.
  void ClearFrame(uint32_t colour = 0xFF8080FF);
  void LoseAtNextPresent() { presenter.loseAtNextPresent = true; }
  void FailNextReset() { presenter.failNextReset = true; }
  // A Reset with the shell's parameters; true on success.
  bool ResetDevice();
  // A texture in the default pool holding pixels (width x height, 0xAARRGGBB, top row first),
  // uploaded through a system-memory staging texture. One reference; null on failure.
  GfxTexture* MakeTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                          GfxFormat format = kFormatA8R8G8B8);
  // A width x height texture of one colour.
  GfxTexture* MakeSolidTexture(uint32_t width, uint32_t height, uint32_t colour);

  MemoryPresenter presenter;
  GfxPresentParams params{};
  GfxSystem* system = nullptr;
  GfxDevice* device = nullptr;
};
