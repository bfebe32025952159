// The SDL2 backend, for players: real windows, the keyboard, game controllers, SDL's message boxes
// and presentation through the windows' surfaces, on SDL's X11 and Wayland video drivers.
//
// A full-screen window (the pop-up style alone) asks the window manager for SDL's desktop full screen;
// where the request has no effect (no window manager), it becomes a borderless window over its whole
// display instead. Either way it shows the back buffer scaled with its aspect kept, and the display
// mode never changes. Moves and resizes of a window, by the player or the window manager (a
// maximised window included), move and size its frame, so that the frame read on the way to full screen
// is where the window really was and how large. A window whose surface
// cannot be had or refuses a frame reports the device lost; the device's Reset draws it all again.
//
// SIGTERM (what the desktop sends at logout) and SIGINT arrive as SDL's quit event, which posts a close
// request to every window, as their close boxes would.
//
// Where the drivers differ: on X11 the window class name becomes the WM_CLASS of the windows. Wayland
// has no window class; its windows carry the app id "komorebiya", the name of the desktop entry. Wayland
// also gives a client no way to place its window or to learn where it is: the compositor places it, and
// a window back from full screen is where the compositor puts it. Full screen there is always the
// compositor's: a client cannot cover the output with a window of its own. The title bar comes from
// libdecor when the compositor draws none, and libdecor's new look on a focus change reaches the screen
// only with a frame, so a focus change there draws the window again. A controller's held direction
// repeats at the keyboard's own rate on X11 only (keyboard_repeat.h).
//
// Frames go to the screen only where they changed: on X11 through shared-memory images of our own
// (x11_screen.h), through the window's SDL surface where the server cannot share memory, and on
// Wayland through buffers of our own (sdl_presentation.h). Presentation keeps step with the display although
// the shell asks for immediate presentation (present_pacing.h): a changed frame is shown at most once per
// refresh; one that did not change is shown again only after the window was exposed, resized, restored or
// moved to another display, or on Wayland its focus changed. Between frames the loop waits in WaitMessage for
// the next event without a timeout (on X11 on the server's socket, x11_wait.h), and each look at the input
// pumps SDL's events at most once (on X11 only when the socket shows something), so a still screen wakes
// nothing: SDL's joystick polling is off, and while a controller is open the wait looks at it every few
// milliseconds; a controller plugged in while nothing else happens is found at the next event.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "window/present_pacing.h"
#include "window/sdl/sdl_game_controller.h"
#include "window/sdl/sdl_presentation.h"
#include "window/sdl/wayland_screen.h"
#include "window/sdl/x11_screen.h"
#include "window/sdl/x11_wait.h"
#include "window/window_system.h"

class SdlWindowSystem : public WindowSystem {
 public:
  SdlWindowSystem() = default;
  ~SdlWindowSystem() override;
  SdlWindowSystem(const SdlWindowSystem&) = delete;
  SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

  bool WaitMessage() override;

  // GfxPresenter
  bool PresentFrame(WindowHandle window, const PresentedFrame& frame) override;
  GfxDisplayMode CurrentDisplayMode() override;

  // SystemServices
  void ShowMessageBox(std::u16string_view text, std::u16string_view caption) override;
  void Sleep(uint32_t milliseconds) override;

  void DisplaySize(int32_t* width, int32_t* height) override;
  bool KnowsWindowPositions() const override { return !onWayland_; }

  // The SDL window showing a window, for tests; null for none.
  SDL_Window* NativeWindow(WindowHandle window);
  // How a window's frames are paced, for tests; null for none.
  const PresentPacing* Pacing(WindowHandle window);

 protected:
  bool StartBackend(const WindowClass& windowClass) override;
  bool ShowNewWindow(PlatformWindow& window) override;
  void RemoveWindow(PlatformWindow& window) override;
  void WindowChanged(PlatformWindow& window) override;
  void CollectInput() override;

 private:
  enum class FullScreenWay { kNone, kManaged, kCovering };  // by the window manager, or by ourselves

  struct Native {
    PlatformWindow* window = nullptr;
    SDL_Window* sdlWindow = nullptr;
    SurfaceScreen screen;
    WaylandScreenPointer wayland;  // on Wayland, in place of SDL's surface
    X11ScreenPointer x11;          // on X11 where the server shares memory, in place of SDL's surface
    FullScreenWay fullScreen = FullScreenWay::kNone;
    // Where a new window's client was asked to go, until the window manager first places it (X11).
    bool placing = false;
    int32_t placedLeft = 0;
    int32_t placedTop = 0;
    PresentPacing pacing;
  };

  Native* FindNative(WindowHandle window);
  Native* FindNativeById(uint32_t windowId);
  // Posts a controller's key changes to the window with the keyboard focus (or the first one).
  void PostPadKeys(std::vector<PadKeyEvent>* keys);
  // The window manager or the player moved the window: its frame follows.
  void NoteMoved(Native& native, int32_t clientLeft, int32_t clientTop);
  // The player or the window manager resized (or maximised) the window: its frame follows, in place.
  void NoteResized(Native& native, int32_t clientWidth, int32_t clientHeight);
  bool RepaintDue() const;
  // How long a wait for events may last before the controllers need a look: -1 for no limit.
  int WaitLimitMs() const;

  bool videoStarted_ = false;
  bool onWayland_ = false;
  // On X11: where the wait for input looks, the ending signals held meanwhile, and whether the last
  // wait found something for the next pump.
  void* x11Display_ = nullptr;
  std::optional<HeldEndingSignals> heldSignals_;
  bool pumpDue_ = false;
  SdlGameControllers controllers_;
  uint64_t lastPlugLookMs_ = 0;  // when SDL last looked for controllers plugged in
  std::vector<Native> natives_;
};
