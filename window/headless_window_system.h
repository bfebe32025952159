// The headless backend, for tests and tools: no display at all. Windows exist only as records, frames
// are kept in memory, message boxes are recorded and return at once, and sleeps are recorded and
// return at once. A test drives it as a player and a flaky display would: keys, close requests, a
// window to draw again, a lost device, a Reset that fails. Nothing comes from outside, so a wait for
// a message returns at once after giving the test its turn.
#pragma once

#include <cstdint>
#include <functional>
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
  // The window asks to be drawn again, as an exposed one would; the next present answers it.
  void RequestRepaint() { repaintDue_ = true; }
  // Called, again and again, by a wait that finds no message and nothing to draw again: the test's
  // turn to act as the player. Without it the wait returns at once.
  std::function<void()> whenIdle;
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
  // What the device said the last frame shown changed.
  const std::vector<GfxRect>& LastChanged() const { return frames_.lastChanged; }
  // The turns a wait gave whenIdle (or returned for want of it).
  int32_t IdleWaits() const { return idleWaits_; }

  bool WaitMessage() override;

  // GfxPresenter
  bool PresentFrame(WindowHandle window, const PresentedFrame& frame) override;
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
  bool repaintDue_ = false;
  int32_t idleWaits_ = 0;
  std::vector<ShownMessageBox> messageBoxes_;
  std::vector<uint32_t> sleeps_;
};
