#include "app/app_shell.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "app/game_icon.h"
#include "app/window_place.h"
#include "device/present_params.h"
#include "game/complete_save.h"
#include "game/save_load.h"
#include "input/key_codes.h"
#include "os/sudden_end.h"
#include "os/system_services.h"
#include "os/utf.h"

namespace {

constexpr float kFieldOfView = std::numbers::pi_v<float> / 4;
constexpr double kNearPlane = 0.1;
constexpr double kFarPlane = 1000.0;
constexpr float kEyeDistance = 3.0f;

constexpr char16_t kNoSystemText[] = u"描画の仕組みを用意できませんでした。ゲームを終了します。";
constexpr char16_t kNoDeviceText[] = u"描画デバイスを作成できませんでした。ゲームを終了します。";

}  // namespace

GfxMatrix ShellProjection(uint32_t backBufferWidth, uint32_t backBufferHeight) {
  const float aspect = static_cast<float>(backBufferWidth) / static_cast<float>(backBufferHeight);
  // Cotangent of half the vertical angle, cot(pi / 8), about 2.4142. Divided by the aspect 800 /
  // 600 it gives about 1.8107 for x, so shapes keep their proportions.
  const float h = std::cos(kFieldOfView / 2) / std::sin(kFieldOfView / 2);
  const float w = h / aspect;
  // Depth runs from 0 at the near plane to 1 at the far one: z = 1000 gives 1000.1 - 0.1 = 1000,
  // divided by w = 1000. The terms are worked out in double and rounded once.
  const float depthScale = static_cast<float>(kFarPlane / (kFarPlane - kNearPlane));
  const float depthOffset = static_cast<float>(-kNearPlane * kFarPlane / (kFarPlane - kNearPlane));
  return {{{w, 0, 0, 0}, {0, h, 0, 0}, {0, 0, depthScale, 1}, {0, 0, depthOffset, 0}}};
}

GfxMatrix ShellView() {
  // Eye at (0, 0, -3) looking at the origin with y up: the world moves 3 units away along z.
  return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, kEyeDistance, 1}}};
}

AppShell::AppShell(WindowSystem& windows)
    : windowSystem(windows), previousServices_(SetSystemServices(&windows)) {}

AppShell::~AppShell() {
  SetSystemServices(previousServices_);
}

bool AppShell::StartUp() {
  WindowClass windowClass;
  windowClass.style = kClassHRedraw | kClassVRedraw;
  windowClass.procedure = &AppShell::WindowProcedure;
  windowClass.className = kWindowClassName;
  windowClass.icon = GameIcon();
  if (!windowSystem.RegisterWindowClass(windowClass)) return false;

  const WindowPlace place = StartingWindowPlace();
  const GfxRect outer =
      WindowSystem::OuterRectForClient({0, 0, place.clientWidth, place.clientHeight}, kStyleGameWindow);
  const int32_t left = place.hasPosition ? place.left : kUseDefaultPosition;
  const int32_t top = place.hasPosition ? place.top : kUseDefaultPosition;
  window = windowSystem.CreateWindow(kWindowClassName, kWindowTitle, kStyleGameWindow, left, top,
                                     outer.right - outer.left, outer.bottom - outer.top, this);
  if (window == nullptr) {
    windowSystem.UnregisterWindowClass(kWindowClassName);
    return false;
  }
  if (!CreateDevice()) return false;
  if (place.fullScreen) ToggleDisplayMode();
  return true;
}

std::filesystem::path AppShell::WindowPlacePath() const {
  return game.folders.config.empty() ? std::filesystem::path() : game.folders.config / kWindowPlaceFile;
}

WindowPlace AppShell::StartingWindowPlace() {
  int32_t displayWidth = 0;
  int32_t displayHeight = 0;
  windowSystem.DisplaySize(&displayWidth, &displayHeight);
  const std::optional<WindowPlace> kept =
      WindowPlacePath().empty() ? std::nullopt : ReadWindowPlace(WindowPlacePath());
  if (!kept) return FirstWindowPlace(kScreenWidth, kScreenHeight, displayWidth, displayHeight);
  WindowPlace place = FitToDisplay(*kept, kScreenWidth, kScreenHeight, displayWidth, displayHeight);
  place.hasPosition = place.hasPosition && windowSystem.KnowsWindowPositions();
  return place;
}

WindowPlace AppShell::CurrentWindowPlace() const {
  GfxRect frame{savedWindowLeft, savedWindowTop, savedWindowLeft + savedWindowWidth,
                savedWindowTop + savedWindowHeight};
  if (presentParams.windowed != 0) windowSystem.GetWindowFrame(window, &frame);
  const GfxRect border = WindowSystem::OuterRectForClient({0, 0, 0, 0}, kStyleGameWindow);
  WindowPlace place;
  place.clientWidth = (frame.right - frame.left) - (border.right - border.left);
  place.clientHeight = (frame.bottom - frame.top) - (border.bottom - border.top);
  place.hasPosition = windowSystem.KnowsWindowPositions();
  place.left = frame.left;
  place.top = frame.top;
  place.fullScreen = presentParams.windowed == 0;
  return place;
}

bool AppShell::CreateDevice() {
  direct3d = CreateGfxSystem(kGfxSdkVersion, &windowSystem);
  if (direct3d == nullptr) {
    ShowMessageBox(kNoSystemText, kWindowTitle);
    return false;
  }
  GfxDisplayMode mode{};
  direct3d->GetAdapterDisplayMode(kAdapterDefault, &mode);
  presentParams = WindowedPresentParams(mode.format);
  // The back buffer is the frame's size whatever the window's: a larger window shows it scaled.
  presentParams.backBufferWidth = static_cast<uint32_t>(kScreenWidth);
  presentParams.backBufferHeight = static_cast<uint32_t>(kScreenHeight);

  device = nullptr;
  const GfxResult created = direct3d->CreateDevice(kAdapterDefault, kDeviceTypeHal, window,
                                                   kCreateSoftwareVertexProcessing, &presentParams, &device);
  if (created != kGfxOk || device == nullptr) {
    device = nullptr;
    ShowMessageBox(kNoDeviceText, kWindowTitle);
    return false;
  }
  ApplyViewAndProjection();
  game.LoadData();
  startedGame_ = FormatCompleteSave(game);
  game.LoadDeviceResources(device);
  return true;
}

intptr_t AppShell::WindowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowSystem& system = *window->system;
  AppShell* shell = nullptr;
  if (message == kMsgCreating) {
    shell = reinterpret_cast<AppShell*>(lParam);
    system.SetWindowUserData(window, lParam);
  } else {
    shell = reinterpret_cast<AppShell*>(system.GetWindowUserData(window));
    if (shell == nullptr) return DefaultWindowProc(window, message, wParam, lParam);
  }

  switch (message) {
    case kMsgClose:
    case kMsgDestroy:
      shell->RequestQuit();
      break;
    case kMsgKeyDown:
      if (wParam == kKeyF1) WriteDebugOutput(u"x\n");
      if (shell->keyHelpShown != 0) {
        // The key that closes the help does nothing else; a held key's repeats are not a new key.
        if ((lParam & kKeyRepeatBit) == 0) shell->keyHelpShown = 0;
      } else if (wParam == kKeyF1) {
        shell->keyHelpShown = 1;
      } else if (wParam == kKeyEnter) {
        shell->ToggleDisplayMode();
      } else if (wParam == kKeyEscape) {
        shell->RequestQuit();
      } else if (IsGameKey(wParam)) {
        shell->game.RouteKey(static_cast<int32_t>(wParam));
      }
      break;
    default:
      break;
  }
  return DefaultWindowProc(window, message, wParam, lParam);
}

void AppShell::RequestQuit() {
  // The window's place is kept for the next run, once, while the window is still there to ask.
  if (quitRequested == 0 && device != nullptr && !WindowPlacePath().empty() &&
      !WriteWindowPlace(WindowPlacePath(), CurrentWindowPlace())) {
    WriteDebugOutput(Utf8ToUtf16("Window place: " + WindowPlacePath().string() + " could not be written\n"));
  }
  // Only play that no save keeps is written: a run that only started, loaded or saved leaves the
  // autosave of an earlier run in place.
  if (quitRequested == 0 && !startedGame_.empty() && FormatCompleteSave(game) != startedGame_ &&
      !GameIsInASave(game) && !WriteAutosave(game)) {
    // The quit goes on: the player asked to leave, and the debug output and the terminal say what failed.
    const std::string path = Utf16ToUtf8(game.folders.Written(kAutosavePath));
    WriteDebugOutput(Utf8ToUtf16("Autosave: " + path + " could not be written\n"));
    TellPlayer("the autosave could not be written to " + path);
  }
  quitRequested = 1;
}

bool AppShell::PumpMessages() {
  bool framesChange = false;
  WindowMessage message;
  while (windowSystem.PeekMessage(&message)) {
    windowSystem.TranslateMessage(message);
    windowSystem.DispatchMessage(message);
    // A key let go and the character a key typed reach no handler of the game or the shell.
    framesChange = framesChange || (message.message != kMsgKeyUp && message.message != kMsgChar);
  }
  return framesChange;
}

bool AppShell::FrameTick() {
  // Neither draws nor recovers after a failed switch; only another ToggleDisplayMode clears
  // resetFailed.
  if (resetFailed != 0) return quitRequested != 0;
  if (deviceLost == 0) {
    Render();
    return quitRequested != 0;
  }
  // Keeps the loop from spinning while the device is away.
  SleepMilliseconds(kLostDeviceSleepMs);
  switch (device->TestCooperativeLevel()) {
    case kGfxOk:
      // Cleared before drawing, because Render sets it again if this very Present finds the device
      // lost.
      deviceLost = 0;
      Render();
      break;
    case kGfxDeviceNotReset:
      game.ReleaseDeviceResources();
      // A failed Reset leaves deviceLost set, so the next tick releases and tries again. A good
      // one leaves it set too: the next tick sees kGfxOk and draws.
      if (device->Reset(&presentParams) == kGfxOk) {
        ApplyViewAndProjection();
        game.LoadDeviceResources(device);
        WriteDebugOutput(u"Lost And Found\n");
      }
      break;
    default:
      break;
  }
  return quitRequested != 0;
}

void AppShell::RunMainLoop() {
  bool frameDue = true;  // the first pass draws
  for (;;) {
    // A frame is a function of the game's state, and drawing changes none: until a message that
    // reaches a handler comes or a window asks to be drawn again, the next frame would be the one on
    // screen. A lost device is the exception: its recovery runs on each pass. With a failed switch
    // nothing is drawn, so the loop waits for the next key all the same.
    const bool recovering = deviceLost != 0 && resetFailed == 0;
    if (!frameDue && !recovering) frameDue = windowSystem.WaitMessage();
    frameDue = PumpMessages() || frameDue;
    if (!frameDue && !recovering) continue;
    if (FrameTick()) return;
    frameDue = false;
  }
}

void AppShell::Render() {
  device->Clear(0, nullptr, kClearTarget | kClearZBuffer, kClearColour, 1.0f, 0);
  device->BeginScene();
  game.Frame();
  if (keyHelpShown != 0) game.FrameKeyHelp();
  device->EndScene();
  if (device->Present() == kGfxDeviceLost) deviceLost = 1;
}

void AppShell::ToggleDisplayMode() {
  // Without a device there is nothing to switch; start-up ends before the loop in that case.
  if (device == nullptr) return;
  presentParams.windowed = presentParams.windowed != 0 ? 0 : 1;
  uint32_t style = kStyleGameWindow;
  if (presentParams.windowed == 0) {
    GfxRect frame{};
    windowSystem.GetWindowFrame(window, &frame);
    savedWindowLeft = frame.left;
    savedWindowTop = frame.top;
    savedWindowWidth = frame.right - frame.left;
    savedWindowHeight = frame.bottom - frame.top;
    presentParams.backBufferWidth = static_cast<uint32_t>(kScreenWidth);
    presentParams.backBufferHeight = static_cast<uint32_t>(kScreenHeight);
    style = kStylePopup;
  } else {
    windowSystem.SetWindowPos(window, savedWindowLeft, savedWindowTop, savedWindowWidth, savedWindowHeight,
                              kPosNoZOrder);
  }
  windowSystem.SetWindowStyle(window, style);
  windowSystem.SetWindowPos(window, 0, 0, 0, 0, kPosFrameChanged | kPosNoZOrder | kPosNoMove | kPosNoSize);

  game.ReleaseDeviceResources();
  if (device->Reset(&presentParams) != kGfxOk) {
    ShowMessageBox(u"FAIL", u"FAIL");
    resetFailed = 1;
    return;
  }
  resetFailed = 0;
  ApplyViewAndProjection();
  game.LoadDeviceResources(device);
}

// Must run after each successful Reset, since a Direct3D-style Reset puts transforms and render
// states back to their defaults.
void AppShell::ApplyViewAndProjection() {
  const GfxMatrix projection = ShellProjection(presentParams.backBufferWidth, presentParams.backBufferHeight);
  const GfxMatrix view = ShellView();
  device->SetTransform(kTransformProjection, &projection);
  device->SetTransform(kTransformView, &view);
  device->SetRenderState(kRsLighting, 0);
}

int32_t AppShell::Exit() {
  // Resources go before the device that made them, and the device before its system object. The
  // null checks let this run after a failed start-up.
  game.ReleaseDeviceResources();
  if (device != nullptr) device->Release();
  if (direct3d != nullptr) direct3d->Release();
  device = nullptr;
  direct3d = nullptr;
  return kExitStatus;
}

int32_t RunGame(WindowSystem& windowSystem, const GameFolders& folders) {
  // The game record is large; it lives on the heap for the whole run.
  auto shell = std::make_unique<AppShell>(windowSystem);
  shell->game.folders = folders;
  if (!shell->StartUp()) {
    shell->Exit();
    return kExitStartFailed;
  }
  // A lost display ends the process inside the window system: the play is kept first, as at a quit.
  AppShell* running = shell.get();
  SetSuddenEndWork([running] { running->RequestQuit(); });
  shell->RunMainLoop();
  SetSuddenEndWork(nullptr);
  return shell->Exit();
}
