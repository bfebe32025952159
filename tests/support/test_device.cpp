/*
 * Builds a graphics system and device on an in-memory presenter and lets tests clear, read, reset
 * and upload to it. The constructor fills the present parameters once from the adapter's display
 * mode, and later resets pass that same stored structure. Texture uploads go through a temporary
 * staging texture that is released before returning.
 */
#include "tests/support/test_device.h"

#include <cstring>
#include <stdexcept>

#include "device/present_params.h"

TestDevice::TestDevice() {
  system = CreateGfxSystem(kGfxSdkVersion, &presenter);
  if (system == nullptr) throw std::runtime_error("no graphics system");
  GfxDisplayMode mode{};
  system->GetAdapterDisplayMode(kAdapterDefault, &mode);
  params = WindowedPresentParams(mode.format);
  if (system->CreateDevice(kAdapterDefault, kDeviceTypeHal, nullptr, kCreateSoftwareVertexProcessing, &params,
                           &device) != kGfxOk) {
    // A constructor that throws gets no destructor call, so the system must be released here.
    system->Release();
    throw std::runtime_error("no graphics device");
  }
}

TestDevice::~TestDevice() {
  // The device goes before the system that created it; presenter, a member, outlives both.
  if (device != nullptr) device->Release();
  if (system != nullptr) system->Release();
}

uint32_t TestDevice::Pixel(int32_t x, int32_t y) const {
  // Row-major: in an 800-wide buffer, (5, 2) is element 1605. The coordinates must lie inside the
  // buffer.
  return device->BackBuffer()[static_cast<size_t>(y) * device->BackBufferWidth() + x];
}

void TestDevice::ClearFrame(uint32_t colour) {
  device->Clear(0, nullptr, kClearTarget | kClearZBuffer, colour, 1.0f, 0);
}

bool TestDevice::ResetDevice() {
  return device->Reset(&params) == kGfxOk;
}

GfxTexture* TestDevice::MakeTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                    GfxFormat format) {
  if (pixels.size() != static_cast<size_t>(width) * height) return nullptr;
  GfxTexture* staging = nullptr;
  GfxTexture* result = nullptr;
  if (device->CreateTexture(width, height, 1, 0, format, kPoolSystemMem, &staging) != kGfxOk) return nullptr;
  GfxLockedRect locked{};
  if (staging->LockRect(0, &locked, nullptr, 0) == kGfxOk) {
    for (uint32_t y = 0; y < height; ++y) {
      // Copied row by row because the locked pitch may exceed width * 4.
      std::memcpy(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch,
                  pixels.data() + static_cast<size_t>(y) * width, static_cast<size_t>(width) * 4);
    }
    staging->UnlockRect(0);
    if (device->CreateTexture(width, height, 1, 0, format, kPoolDefault, &result) == kGfxOk &&
        device->UpdateTexture(staging, result) != kGfxOk) {
      result->Release();
      result = nullptr;
    }
  }
  staging->Release();
  return result;
}

GfxTexture* TestDevice::MakeSolidTexture(uint32_t width, uint32_t height, uint32_t colour) {
  return MakeTexture(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, colour));
}
