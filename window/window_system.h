// Windows, window classes and the message queue, in the role of the system's windowing services.
//
// A WindowSystem keeps the windows and their message queue; a backend (SDL2 for players, headless for
// tests and tools) shows them and feeds the queue with what its input brings. Every backend is also the
// presenter of the software device and the provider of message boxes and sleeping.
//
// A window's frame rectangle is its outer rectangle in screen pixels; its client area is the frame less
// the border and caption its style asks for (OuterRectForClient gives the inverse). Giving a window the
// pop-up style alone and applying it makes the window cover its whole display, borderless: that is the
// game's full screen, without any change of display mode.
//
// Messages are sent to a window's procedure synchronously (creation, destruction) or posted to the
// queue (keys, close requests) and taken with PeekMessage, TranslateMessage and DispatchMessage.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "device/gfx_device.h"
#include "input/key_codes.h"
#include "os/system_services.h"

using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Message numbers, ours. kMsgCreating is the first message a window receives, sent while it is
// created, with the creation parameter as lParam; a procedure that answers 0 to it refuses the window.
// Key messages carry the key codes of input/key_codes.h.
enum WindowMessageId : uint32_t {
  kMsgCreating = 1,
  kMsgDestroy = 2,
  kMsgClose = 3,
  kMsgKeyDown = 4,  // wParam: key code; lParam: repeat count in bits 0-15, bit 30 set on repeats
  kMsgKeyUp = 5,    // wParam: key code
  kMsgChar = 6,     // posted by TranslateMessage for a key that types a character; wParam: the character
};

constexpr intptr_t kKeyRepeatBit = intptr_t{1} << 30;

// Window style bits. The game's window-mode style is kStyleGameWindow; its full screen is kStylePopup.
enum WindowStyle : uint32_t {
  kStyleMaximizeBox = 0x00010000,
  kStyleMinimizeBox = 0x00020000,
  kStyleSizingBorder = 0x00040000,
  kStyleSystemMenu = 0x00080000,
  kStyleBorder = 0x00800000,
  kStyleCaption = 0x00C00000,  // includes kStyleBorder
  kStyleVisible = 0x10000000,
  kStylePopup = 0x80000000,
};
// The game's window can be resized and maximised; the frame is scaled into it.
constexpr uint32_t kStyleGameWindow = 0x10CF0000;
static_assert(kStyleGameWindow == (kStyleVisible | kStyleCaption | kStyleSystemMenu | kStyleMinimizeBox |
                                   kStyleMaximizeBox | kStyleSizingBorder));

// Class style bits: redraw the whole window when its width or height changes.
constexpr uint32_t kClassVRedraw = 0x0001;
constexpr uint32_t kClassHRedraw = 0x0002;

// Position value that lets the window system choose.
constexpr int32_t kUseDefaultPosition = INT32_MIN;

// Flags of SetWindowPos.
enum WindowPosFlags : uint32_t {
  kPosNoSize = 0x0001,
  kPosNoMove = 0x0002,
  kPosNoZOrder = 0x0004,
  kPosFrameChanged = 0x0020,
};

// A window's icon: 0xAARRGGBB pixels, top row first, in storage that outlives every window using it.
struct WindowIcon {
  int32_t width = 0;
  int32_t height = 0;
  const uint32_t* pixels = nullptr;  // null: the system's application icon
};

struct WindowClass {
  uint32_t style = 0;
  WindowProc procedure = nullptr;
  std::u16string className;
  WindowIcon icon;  // every window of the class shows it
  // The system's arrow cursor is the only one there is; no background brush and no menu are supported.
};

struct WindowMessage {
  WindowHandle window = nullptr;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class WindowSystem;

// One window. Its handle stays valid, as a destroyed window, until the window system is gone.
struct PlatformWindow {
  WindowSystem* system = nullptr;
  WindowProc procedure = nullptr;
  std::u16string className;
  std::u16string title;
  uint32_t style = 0;         // as set last
  uint32_t appliedStyle = 0;  // the one the frame and the screen follow
  GfxRect frame{};
  WindowIcon icon;  // its class's
  intptr_t userData = 0;
  bool alive = true;
};

class WindowSystem : public GfxPresenter, public SystemServices {
 public:
  ~WindowSystem() override;

  // False when the name is empty, has no procedure or is taken, or the backend cannot start.
  bool RegisterWindowClass(const WindowClass& windowClass);
  bool UnregisterWindowClass(std::u16string_view className);

  // Creates a window of a registered class; width and height are the frame's. Sends kMsgCreating with
  // creationParam to the procedure first. Null when the class is unknown, the procedure refuses or the
  // backend cannot make the window.
  WindowHandle CreateWindow(std::u16string_view className, std::u16string_view title, uint32_t style,
                            int32_t x, int32_t y, int32_t width, int32_t height, void* creationParam);
  // Sends kMsgDestroy, then removes the window from the screen and drops its queued messages.
  bool DestroyWindow(WindowHandle window);

  // The pop-up style without a caption or sizing border: the full-screen window.
  static bool IsFullScreenStyle(uint32_t style);
  // The frame rectangle that has client as its client area under style (no menu).
  static GfxRect OuterRectForClient(const GfxRect& client, uint32_t style);
  // False for a destroyed or unknown window.
  bool GetWindowFrame(WindowHandle window, GfxRect* frame) const;
  bool GetClientRect(WindowHandle window, GfxRect* client) const;  // left and top 0
  bool GetClientRectOnScreen(WindowHandle window, GfxRect* client) const;
  // Moves and sizes the frame (kPosNoMove, kPosNoSize keep either); kPosFrameChanged applies the style
  // set last with SetWindowStyle.
  bool SetWindowPos(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
  // Stores a new style and returns the old one (0 for a destroyed window); the screen follows at the
  // next SetWindowPos with kPosFrameChanged.
  uint32_t SetWindowStyle(WindowHandle window, uint32_t style);
  uint32_t GetWindowStyle(WindowHandle window) const;
  // The user-data slot; the setter returns the previous value.
  intptr_t SetWindowUserData(WindowHandle window, intptr_t value);
  intptr_t GetWindowUserData(WindowHandle window) const;

  // Takes the next message (removing it); with none queued, collects what the backend's input brought
  // first.
  bool PeekMessage(WindowMessage* message);
  // Blocks until a message is queued or a window asks to be drawn again (exposed, resized, moved to
  // another display): what a loop waits for while nothing it shows can change. Returns at once when
  // either is so already; true when a window asks to be drawn again.
  virtual bool WaitMessage() = 0;
  void PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Posts kMsgChar for a key-down that types a character (letters, digits, blank, Enter, Escape).
  void TranslateMessage(const WindowMessage& message);
  // Calls the window's procedure; 0 for a destroyed window.
  intptr_t DispatchMessage(const WindowMessage& message);
  intptr_t SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // What a procedure answers for a message it leaves to the system: kMsgCreating is accepted (1),
  // kMsgClose destroys the window; everything else answers 0.
  intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

  // The windows still alive.
  std::vector<WindowHandle> Windows() const;

  // The display's size, for full screen.
  virtual void DisplaySize(int32_t* width, int32_t* height) = 0;
  // False where the system neither tells a window where it is nor lets it choose (Wayland): a frame's
  // position there means nothing.
  virtual bool KnowsWindowPositions() const { return true; }

  // GfxPresenter: the client size of a window.
  void ClientSize(WindowHandle window, uint32_t* width, uint32_t* height) override;

 protected:
  // A live window of this system, or null.
  PlatformWindow* Find(WindowHandle window) const;
  // True while a posted message waits to be taken.
  bool HasQueuedMessages() const { return !queue_.empty(); }
  // Posts a virtual key as the keyboard would: a key-down (marked as a repeat when the key was already
  // down) or a key-up.
  void PostKey(WindowHandle window, uint32_t virtualKey, bool down, bool repeat);

  // Backend hooks.
  virtual bool StartBackend(const WindowClass& windowClass) = 0;  // at the first class registration
  virtual bool ShowNewWindow(PlatformWindow& window) = 0;         // after the window was accepted
  virtual void RemoveWindow(PlatformWindow& window) = 0;          // when it is destroyed
  virtual void WindowChanged(PlatformWindow& window) = 0;         // frame or applied style changed
  virtual void CollectInput() = 0;                                // posts what input brought

 private:
  std::vector<WindowClass> classes_;
  std::vector<std::unique_ptr<PlatformWindow>> windows_;
  std::deque<WindowMessage> queue_;
  bool backendStarted_ = false;
};

// The procedure's way back to its window system, as a free call on the window.
intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
