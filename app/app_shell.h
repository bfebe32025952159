// The application shell: the window, the device, the main loop, device loss and the switch between
// window and full screen. One AppShell lives for the whole run; it runs on the window system it is given
// (SDL2 for the game, headless for tests and tools).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/exit_status.h"
#include "app/window_place.h"
#include "device/gfx_device.h"
#include "game/game.h"
#include "render/screen_size.h"
#include "window/window_system.h"

constexpr uint32_t kClearColour = 0xFF8080FF;
constexpr uint32_t kLostDeviceSleepMs = 100;

inline constexpr char16_t kWindowClassName[] = u"BrindlewoodGame";
inline constexpr char16_t kWindowTitle[] = u"こもれびや";

struct AppShell {
  WindowHandle window = nullptr;
  GfxSystem* direct3d = nullptr;
  GfxDevice* device = nullptr;
  GfxPresentParams presentParams{};
  uint8_t resetFailed = 0;
  uint8_t deviceLost = 0;
  uint8_t quitRequested = 0;
  uint8_t keyHelpShown = 0;  // F1 shows the key help over the screen until the next key
  // The window's frame, saved on the way to full screen and given back on the way out.
  int32_t savedWindowLeft = 0;
  int32_t savedWindowTop = 0;
  int32_t savedWindowWidth = 0;
  int32_t savedWindowHeight = 0;
  Game game;
  WindowSystem& windowSystem;  // not owned; outlives the shell

  // Also installs windowSystem as the process's message boxes and sleep for the shell's life.
  explicit AppShell(WindowSystem& windows);
  ~AppShell();
  AppShell(const AppShell&) = delete;
  AppShell& operator=(const AppShell&) = delete;

  // Registers the class, creates the window and the device and loads the game. False when any of them
  // failed; a failed device has been reported in a message box. Exit still runs after a failure.
  bool StartUp();
  // The system object, the display mode, the device, the transforms, the game's data and resources.
  bool CreateDevice();
  // Takes and dispatches every queued message. True when one of them can have changed the frame (all
  // but key-ups and typed characters).
  bool PumpMessages();
  // One tick of the loop: draws a frame, or recovers a lost device. Returns quitRequested.
  bool FrameTick();
  // Escape, a close or the end of the window: writes the autosave when the game holds play that no
  // save keeps, then sets quitRequested. Only the first request of a run saves.
  void RequestQuit();
  // Pumps and ticks until a tick finds quitRequested set. Between passes it waits in the window system
  // while nothing could change what the screen shows, and a pass whose messages cannot change it (only
  // keys let go) draws nothing.
  void RunMainLoop();
  void Render();
  // Enter: between window and full screen, resetting the device.
  void ToggleDisplayMode();
  void ApplyViewAndProjection();
  // Releases the game's resources, the device and the system object; returns the exit status.
  int32_t Exit();

  // The file that keeps the window's place (empty when none is kept), the place start-up opens the
  // window at (kept, or a first run's), and the place to keep now (in full screen, the window's saved one).
  std::filesystem::path WindowPlacePath() const;
  WindowPlace StartingWindowPlace();
  WindowPlace CurrentWindowPlace() const;

  static intptr_t WindowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

 private:
  SystemServices* previousServices_ = nullptr;
  // The game as start-up left it, empty until it is loaded: a run that quits with the game still so has
  // nothing to keep.
  std::string startedGame_;
};

// The whole life of the game on a window system: start-up, the loop when start-up succeeded, exit. The
// game reads and writes its files in folders (the working directory unless given). Returns the exit
// status: kExitStatus after play, kExitStartFailed when start-up failed.
int32_t RunGame(WindowSystem& windowSystem, const GameFolders& folders = {});

// The transforms ApplyViewAndProjection sets.
GfxMatrix ShellProjection(uint32_t backBufferWidth, uint32_t backBufferHeight);
GfxMatrix ShellView();
