// The headless backend, for tests and tools: no display at all. Windows exist only as records, frames
// are kept in memory, message boxes are recorded and return at once, and sleeps are recorded and
// return at once. A test drives it as a player and a flaky display would: keys, close requests, a lost
// device, a Reset that fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/memory_presenter.h"
#include "window/window_system.h"

struct ShownMessageBox {
  std::u16string text;
  std::u16string caption;
};

class HeadlessWindowSystem : public WindowSystem {
 public:
  // The pretend display; 32-bit unless told otherwise, 60 Hz.
  static constexpr int32_t kDisplayWidth = 1280;
  static constexpr int32_t kDisplayHeight = 1024;

  // Test controls. Keys and close requests go to the first live window when window is null.
  void PostKeyPress(uint32_t virtualKey, WindowHandle window = nullptr);  // down, then up
  // Held down: one key-down, then `repeats` repeated key-downs, then the key-up.
  void PostKeyHeld(uint32_t virtualKey, int32_t repeats, WindowHandle window = nullptr);
  void PostCloseRequest(WindowHandle window = nullptr);
  // The next PresentFrame reports the device lost.
  void LoseDeviceAtNextPresent() { frames_.loseAtNextPresent = true; }
  // The next Reset that could succeed fails instead.
  void FailNextReset() { frames_.failNextReset = true; }
  // The display's pixel format, which a device may be unable to draw for.
  void SetDisplayFormat(GfxFormat format) { frames_.displayMode.format = format; }
  // Makes the next window creation fail, as a display that refuses it would.
  void FailNextWindowCreation() { failNextWindow_ = true; }

  // What happened.
  const std::vector<uint32_t>& LastFrame() const { return frames_.LastFrame(); }  // 0xAARRGGBB, top row first
  int32_t LastFrameWidth() const { return frames_.lastWidth; }
  int32_t LastFrameHeight() const { return frames_.lastHeight; }
  uint32_t PresentedFrames() const { return static_cast<uint32_t>(frames_.presentCount); }
  const std::vector<ShownMessageBox>& MessageBoxes() const { return messageBoxes_; }
  const std::vector<uint32_t>& Sleeps() const { return sleeps_; }

  // GfxPresenter
  bool PresentFrame(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t pitch) override {
    return frames_.PresentFrame(window, pixels, width, height, pitch);
  }
  bool HoldsPresentedPixels() const override { return frames_.HoldsPresentedPixels(); }
  void FrameWillChange(const uint32_t* pixels) override { frames_.FrameWillChange(pixels); }
  GfxDisplayMode CurrentDisplayMode() override { return frames_.CurrentDisplayMode(); }
  bool ConsumeResetFailure() override { return frames_.ConsumeResetFailure(); }

  // SystemServices
  void ShowMessageBox(std::u16string_view text, std::u16string_view caption) override;
  void Sleep(uint32_t milliseconds) override { sleeps_.push_back(milliseconds); }

  void DisplaySize(int32_t* width, int32_t* height) override;

 protected:
  bool StartBackend(const WindowClass&) override { return true; }
  bool ShowNewWindow(PlatformWindow&) override;
  void RemoveWindow(PlatformWindow&) override {}
  void WindowChanged(PlatformWindow&) override {}
  void CollectInput() override {}

 private:
  WindowHandle Target(WindowHandle window) const;

  // The pretend display's mode; client sizes come from the window records, not from here.
  MemoryPresenter frames_{{kDisplayWidth, kDisplayHeight, 60, kFormatX8R8G8B8}};
  bool failNextWindow_ = false;
  std::vector<ShownMessageBox> messageBoxes_;
  std::vector<uint32_t> sleeps_;
};
