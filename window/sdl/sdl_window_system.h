// The SDL2 backend, for players: real windows, the keyboard, game controllers, SDL's message boxes
// and presentation through an SDL renderer, on SDL's X11 and Wayland video drivers.
//
// A full-screen window (the pop-up style alone) asks the window manager for SDL's desktop full screen;
// where the request has no effect (no window manager), it becomes a borderless window over its whole
// display instead. Either way it shows the back buffer scaled with its aspect kept, and the display
// mode never changes. Moves of a window, by the player or the window manager, move its frame, so that
// the frame read on the way to full screen is where the window really was. A renderer whose device or
// targets were reset reports the device lost at the next presentation and is made again.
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
// Presentation keeps step with the display although the shell asks for immediate presentation: a
// software device that presents faster than the display refreshes only burns power. A frame is shown
// when it differs from the one on screen or the window was exposed, resized, restored or moved to
// another display (present_pacing.h); the loop never waits longer than one refresh.
#pragma once

#include <cstdint>
#include <vector>

#include "window/present_pacing.h"
#include "window/sdl/sdl_game_controller.h"
#include "window/window_system.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// Where a width x height picture goes inside an area of areaWidth x areaHeight: as large as fits with
// its aspect kept, centred.
GfxRect LetterboxRect(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight);

class SdlWindowSystem : public WindowSystem {
 public:
  SdlWindowSystem() = default;
  ~SdlWindowSystem() override;
  SdlWindowSystem(const SdlWindowSystem&) = delete;
  SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

  // GfxPresenter
  bool PresentFrame(WindowHandle window, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t pitch) override;
  GfxDisplayMode CurrentDisplayMode() override;

  // SystemServices
  void ShowMessageBox(std::u16string_view text, std::u16string_view caption) override;
  void Sleep(uint32_t milliseconds) override;

  void DisplaySize(int32_t* width, int32_t* height) override;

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
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frameTexture = nullptr;  // streaming, the back buffer's size
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    bool rendererLost = false;  // device or targets reset: report a lost device once
    bool rendererGone = false;  // device reset: the renderer must be made again
    FullScreenWay fullScreen = FullScreenWay::kNone;
    PresentPacing pacing;
  };

  Native* FindNative(WindowHandle window);
  Native* FindNativeById(uint32_t windowId);
  // Posts a controller's key changes to the window with the keyboard focus (or the first one).
  void PostPadKeys(std::vector<PadKeyEvent>* keys);
  // The window manager or the player moved the window: its frame follows.
  void NoteMoved(Native& native, int32_t clientLeft, int32_t clientTop);
  bool MakeRenderer(Native& native);
  void DropRenderer(Native& native);
  // Sleeps for wait, or less when input brings a message or asks for a window to be drawn again.
  void WaitUnlessInput(PaceClock::duration wait);

  bool videoStarted_ = false;
  bool onWayland_ = false;
  SdlGameControllers controllers_;
  std::vector<Native> natives_;
};
