// The Win32 backend, for players on Windows: real windows of the registered class, the keyboard by
// virtual key, XInput controllers, MessageBoxW and frames drawn into the window with GDI.
//
// The window layer's frame is a model of the window; the real window is placed so that its client area
// is the model's client area on the screen, whatever the real border and caption measure. A full-screen
// window (the pop-up style alone) is a borderless pop-up over the whole monitor the window is on, the
// display mode untouched; the frame shown there is scaled with its shape kept (StretchDIBits), and in
// window mode drawn at 1:1 (SetDIBitsToDevice), only the parts that changed. Presentation is paced as
// on Linux: a frame is shown only when it changed or the window was painted over, never faster than
// the display refreshes, and a still screen waits for a message rather than drawing.
//
// The close box, Alt+F4 and the end of the Windows session all reach the game as a close request; at
// the end of the session it is handled before the message returns, so that the autosave is written
// before Windows ends the process.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "window/controller_keys.h"
#include "window/present_pacing.h"
#include "window/window_system.h"

// Where a width x height picture goes inside an area of areaWidth x areaHeight: as large as fits with
// its shape kept, centred.
GfxRect FitWithShapeKept(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight);

class Win32WindowSystem : public WindowSystem {
 public:
  Win32WindowSystem();
  ~Win32WindowSystem() override;
  Win32WindowSystem(const Win32WindowSystem&) = delete;
  Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

  // GfxPresenter
  bool PresentFrame(WindowHandle window, const PresentedFrame& frame) override;
  GfxDisplayMode CurrentDisplayMode() override;

  // SystemServices
  void ShowMessageBox(std::u16string_view text, std::u16string_view caption) override;
  void Sleep(uint32_t milliseconds) override;

  bool WaitMessage() override;

  // The size of the monitor the game's window is on (the primary one before there is a window).
  void DisplaySize(int32_t* width, int32_t* height) override;

  // The real window (an HWND) showing a window, for tests; null for none.
  void* NativeWindow(WindowHandle window);

  struct Native;

 protected:
  bool StartBackend(const WindowClass& windowClass) override;
  bool ShowNewWindow(PlatformWindow& window) override;
  void RemoveWindow(PlatformWindow& window) override;
  void WindowChanged(PlatformWindow& window) override;
  void CollectInput() override;

 private:
  friend struct Win32Messages;

  Native* FindNative(WindowHandle window);
  void PollControllers();
  void PostPadKeys(std::vector<PadKeyEvent>* keys);
  bool RepaintDue() const;
  // How long a wait for messages may last: controllers have no messages and are looked at.
  uint32_t WaitLimitMs() const;
  // Places the real window as the model says: its client area on the screen, or the whole monitor.
  void PlaceWindow(Native& native);
  void NoteRealClient(Native& native);

  std::vector<std::unique_ptr<Native>> natives_;
  std::u16string className_;
  bool classRegistered_ = false;
  PadKeyState padKeys_;
  uint32_t connectedPads_ = 0;     // bit i: controller i answered at the last poll
  uint64_t nextAbsentPollMs_ = 0;  // absent controllers are asked for again from then on
  std::vector<uint32_t> padButtons_ = std::vector<uint32_t>(4, 0);
};
