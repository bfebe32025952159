// Where frames go when there is no display: into memory. The headless backend, the tests' device and the
// benchmarks all present through this one presenter. It keeps the last frame shown (unless told not to,
// so that a benchmark measures only the drawing), counts the frames, and plays a lost device or a
// failed Reset once when asked. A frame is kept as the device's own pixels and copied only when someone
// reads it or the device is about to change them, so a frame nobody looks at costs nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "device/gfx_device.h"

class MemoryPresenter : public GfxPresenter {
 public:
  explicit MemoryPresenter(GfxDisplayMode mode = {800, 600, 60, kFormatX8R8G8B8}) : displayMode(mode) {}

  // Shows nothing: counts the frame and, with keepFrames, keeps it. False when a loss was asked for.
  bool PresentFrame(WindowHandle window, const PresentedFrame& frame) override;
  bool HoldsPresentedPixels() const override { return keepFrames; }
  void FrameWillChange(const uint32_t* pixels) override;
  // The last frame kept: 0xAARRGGBB, top row first, lastWidth x lastHeight.
  const std::vector<uint32_t>& LastFrame() const;
  GfxDisplayMode CurrentDisplayMode() override { return displayMode; }
  void ClientSize(WindowHandle window, uint32_t* width, uint32_t* height) override;
  bool ConsumeResetFailure() override;

  GfxDisplayMode displayMode;
  uint32_t clientWidth = 800;
  uint32_t clientHeight = 600;
  bool keepFrames = true;
  bool loseAtNextPresent = false;  // one shot: the next PresentFrame reports the device lost
  bool failNextReset = false;      // one shot: the next Reset that asks fails
  int32_t presentCount = 0;        // frames shown (a lost Present shows none)
  int32_t lastWidth = 0;
  int32_t lastHeight = 0;
  std::vector<GfxRect> lastChanged;  // what the device said the last frame shown changed

 private:
  void CopyShown() const;

  mutable const uint32_t* shown_ = nullptr;  // the device's pixels of the last frame, until copied
  int32_t shownPitch_ = 0;
  mutable std::vector<uint32_t> lastFrame_;
};
