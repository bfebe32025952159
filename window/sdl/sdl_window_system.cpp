#include "window/sdl/sdl_window_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "input/key_codes.h"
#include "os/utf.h"
#include "window/sdl/keyboard_repeat.h"
#include "window/sdl/sdl_full_screen.h"
#include "window/sdl/sdl_game_controller.h"
#include "window/sdl/sdl_presentation.h"
#include "window/sdl/sudden_endings.h"
#include "window/sdl/x11_wait.h"

namespace {

// The Wayland app id: the name of the game's desktop entry.
constexpr char kWaylandAppId[] = "komorebiya";

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Why no display could be started when SDL was left to choose its driver: none is named, or those
// named cannot be reached, each said with its name.
std::string NoDisplayLine() {
  std::string named;
  if (IsSet("WAYLAND_DISPLAY")) named = std::string("the Wayland display ") + std::getenv("WAYLAND_DISPLAY");
  if (IsSet("DISPLAY")) {
    named += std::string(named.empty() ? "" : " nor ") + "the X11 display " + std::getenv("DISPLAY");
  }
  if (named.empty())
    return "cannot start the display: no display is named (DISPLAY and WAYLAND_DISPLAY are unset)";
  return "cannot start the display: cannot reach " + named;
}

// On Wayland the title bar drawn by libdecor shows whether the window has the focus; its new look
// reaches the screen only with the window's next frame.
bool IsFocusEvent(uint8_t windowEvent) {
  return windowEvent == SDL_WINDOWEVENT_FOCUS_GAINED || windowEvent == SDL_WINDOWEVENT_FOCUS_LOST;
}

// The virtual-key code of an SDL key, or 0 for a key the game has no code for. Letters and arrows go
// by the key's place (its scan code), named as on a US keyboard, so that Z and X confirm and cancel on
// every layout, Cyrillic or French alike; the other keys go by what they are labelled.
uint32_t VirtualKeyOf(const SDL_Keysym& keysym) {
  const SDL_Scancode place = keysym.scancode;
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z)
    return static_cast<uint32_t>('A' + (place - SDL_SCANCODE_A));
  switch (place) {
    case SDL_SCANCODE_LEFT:
      return kKeyLeft;
    case SDL_SCANCODE_UP:
      return kKeyUp;
    case SDL_SCANCODE_RIGHT:
      return kKeyRight;
    case SDL_SCANCODE_DOWN:
      return kKeyDown;
    default:
      break;
  }
  const SDL_Keycode key = keysym.sym;
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return kKeyF1 + static_cast<uint32_t>(key - SDLK_F1);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kKeyEnter;
    case SDLK_ESCAPE:
      return kKeyEscape;
    case SDLK_SPACE:
      return kKeySpace;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    default:
      return 0;
  }
}

// The window manager's icon for the window (on X11; a Wayland compositor takes the desktop entry's).
void ShowIcon(SDL_Window* sdlWindow, const WindowIcon& icon) {
  if (icon.pixels == nullptr || icon.width <= 0 || icon.height <= 0) return;
  // SDL copies the pixels; the surface only lends them.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.pixels), icon.width, icon.height, 32,
                                         icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(sdlWindow, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

SdlWindowSystem::~SdlWindowSystem() {
  for (Native& native : natives_) {
    native.wayland.reset();
    native.x11.reset();
    if (native.sdlWindow != nullptr) SDL_DestroyWindow(native.sdlWindow);
  }
  natives_.clear();
  CloseGameControllers(controllers_);
  // A signal still held goes to SDL's handler while there is one.
  heldSignals_.reset();
  // SDL_Quit also ends what video started behind the scenes (the session bus connection among them).
  if (videoStarted_) SDL_Quit();
}

bool SdlWindowSystem::StartBackend(const WindowClass& windowClass) {
  // The X11 window class and the Wayland app id are read when the video subsystem starts.
  const std::string className = Utf16ToUtf8(windowClass.className);
  setenv("SDL_VIDEO_X11_WMCLASS", className.c_str(), 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWaylandAppId, 1);
  // SDL turns SIGTERM and SIGINT into its quit event unless told not to; the game relies on that.
  SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "0", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_APP_NAME, className.c_str());
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The controllers are looked at when input is collected, not by SDL's event wait, which would
  // otherwise wake every few seconds, or every millisecond while one is plugged in.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // Without a display, one clear line, before the drivers SDL would try add lines of their own.
  const bool driverNamed = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driverNamed && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    TellPlayer(NoDisplayLine());
    return false;
  }
  // Held from before SDL starts any thread of its own, which then holds them too (x11_wait.h).
  heldSignals_.emplace();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    heldSignals_.reset();
    TellPlayer(driverNamed ? std::string("cannot start the display: ") + SDL_GetError() : NoDisplayLine());
    return false;
  }
  // Without a display SDL falls back to drivers that show nothing; a player would face a game running
  // out of sight. They are taken only when asked for by name.
  const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !driverNamed) {
    heldSignals_.reset();
    TellPlayer(NoDisplayLine());
    SDL_Quit();
    return false;
  }
  // On X11 the window surface is a shared-memory image the server copies from, rectangle by rectangle;
  // SDL would otherwise put it behind an OpenGL texture, a whole-window upload and a software GL's
  // threads. Wayland has no surface of its own in SDL, and keeps the texture.
  if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (driver == "x11") CatchLostX11Connection();
  if (driver != "x11") heldSignals_.reset();
  ForwardEndingSignals();
  SDL_StopTextInput();
  // Without controllers the game is still played from the keyboard.
  StartGameControllers(controllers_);
  videoStarted_ = true;
  onWayland_ = driver == "wayland";
  return true;
}

bool SdlWindowSystem::ShowNewWindow(PlatformWindow& window) {
  GfxRect client{};
  GetClientRectOnScreen(&window, &client);
  // Made hidden and shown once it has its icon, so that the window manager has the icon from the start.
  uint32_t flags = SDL_WINDOW_HIDDEN;
  if ((window.appliedStyle & kStyleCaption) != kStyleCaption) flags |= SDL_WINDOW_BORDERLESS;
  if ((window.appliedStyle & kStyleSizingBorder) != 0) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* sdlWindow = SDL_CreateWindow(Utf16ToUtf8(window.title).c_str(), client.left, client.top,
                                           client.right - client.left, client.bottom - client.top, flags);
  if (sdlWindow == nullptr) {
    TellPlayer(std::string("cannot create a window: ") + SDL_GetError());
    return false;
  }
  ShowIcon(sdlWindow, window.icon);
  SDL_ShowWindow(sdlWindow);
  Native native;
  native.window = &window;
  native.sdlWindow = sdlWindow;
  native.placing = !onWayland_;
  native.placedLeft = client.left;
  native.placedTop = client.top;
  controllers_.keys.timing = KeyboardRepeat(sdlWindow);
  native.pacing.interval = WindowRefreshInterval(sdlWindow);
  if (onWayland_) native.wayland = MakeWaylandScreen(sdlWindow);
  if (!onWayland_) native.x11 = MakeX11Screen(sdlWindow);
  if (x11Display_ == nullptr && heldSignals_.has_value()) x11Display_ = X11DisplayOf(sdlWindow);
  if (native.wayland == nullptr && native.x11 == nullptr && SDL_GetWindowSurface(sdlWindow) == nullptr) {
    TellPlayer(std::string("cannot present to the window: ") + SDL_GetError());
    SDL_DestroyWindow(sdlWindow);
    return false;
  }
  natives_.push_back(std::move(native));
  return true;
}

void SdlWindowSystem::RemoveWindow(PlatformWindow& window) {
  Native* native = FindNative(&window);
  if (native == nullptr) return;
  native->wayland.reset();
  native->x11.reset();
  SDL_DestroyWindow(native->sdlWindow);
  natives_.erase(natives_.begin() + (native - natives_.data()));
}

void SdlWindowSystem::WindowChanged(PlatformWindow& window) {
  Native* native = FindNative(&window);
  if (native == nullptr) return;
  native->pacing.repaintDue = true;
  if (IsFullScreenStyle(window.appliedStyle)) {
    // Nothing moves a full-screen window; the window manager's full screen is taken where there is one,
    // and a borderless window over the display where the request has no effect.
    if (native->fullScreen != FullScreenWay::kNone) return;
    if (EnterManagedFullScreen(native->sdlWindow)) {
      native->fullScreen = FullScreenWay::kManaged;
      return;
    }
    native->fullScreen = FullScreenWay::kCovering;
  } else if (native->fullScreen != FullScreenWay::kNone) {
    if (native->fullScreen == FullScreenWay::kManaged) LeaveManagedFullScreen(native->sdlWindow);
    native->fullScreen = FullScreenWay::kNone;
  }
  GfxRect client{};
  GetClientRectOnScreen(&window, &client);
  const bool bordered = (window.appliedStyle & kStyleCaption) == kStyleCaption;
  SDL_SetWindowBordered(native->sdlWindow, bordered ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowSize(native->sdlWindow, client.right - client.left, client.bottom - client.top);
  SDL_SetWindowPosition(native->sdlWindow, client.left, client.top);
}

void SdlWindowSystem::CollectInput() {
  const uint64_t now = SDL_GetTicks64();
  // An open controller is read whenever input is collected; looking for one plugged in costs the
  // device manager's socket, so that is done at most once a second.
  constexpr uint64_t kPlugLookMs = 1000;
  if (controllers_.started && (!controllers_.open.empty() || now - lastPlugLookMs_ >= kPlugLookMs)) {
    SDL_GameControllerUpdate();
    lastPlugLookMs_ = now;
  }
  std::vector<PadKeyEvent> padKeys;
  // One pump takes in all the display has sent; SDL's poll would pump again for every event taken. On
  // X11 a look at the socket first says whether there is anything to take.
  if (x11Display_ == nullptr || pumpDue_ || X11InputArrived(x11Display_, *heldSignals_)) SDL_PumpEvents();
  pumpDue_ = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (event.type) {
      case SDL_QUIT:
        if (onWayland_ && !natives_.empty() && WaylandConnectionBroken(natives_.front().sdlWindow)) {
          EndForLostDisplay();
        }
        for (WindowHandle window : Windows()) PostMessage(window, kMsgClose, 0, 0);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          ReleasePad(controllers_.keys, kAllPads, &padKeys);  // as SDL lets go of the keyboard's keys
          PostPadKeys(&padKeys);
        }
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          if (Native* native = FindNativeById(event.window.windowID)) {
            PostMessage(native->window, kMsgClose, 0, 0);
          }
        } else if (event.window.event == SDL_WINDOWEVENT_MOVED) {
          if (Native* native = FindNativeById(event.window.windowID)) {
            NoteMoved(*native, event.window.data1, event.window.data2);
          }
        } else if (WindowEventNeedsRepaint(event.window.event) ||
                   (onWayland_ && IsFocusEvent(event.window.event))) {
          if (Native* native = FindNativeById(event.window.windowID)) {
            native->pacing.repaintDue = true;
            native->pacing.interval = WindowRefreshInterval(native->sdlWindow);
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
              NoteResized(*native, event.window.data1, event.window.data2);
            }
          }
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        Native* native = FindNativeById(event.key.windowID);
        const uint32_t key = VirtualKeyOf(event.key.keysym);
        if (native == nullptr || key == 0) break;
        PostKey(native->window, key, event.type == SDL_KEYDOWN, event.key.repeat != 0);
        break;
      }
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        // Where SDL keeps a window's surface in a texture (Wayland), the texture's pixels are gone.
        for (Native& native : natives_) native.pacing.repaintDue = true;
        break;
      default:
        if (HandleControllerEvent(controllers_, event, now, &padKeys)) PostPadKeys(&padKeys);
        break;
    }
  }
  RepeatPadKeys(controllers_.keys, now, &padKeys);
  PostPadKeys(&padKeys);
}

void SdlWindowSystem::PostPadKeys(std::vector<PadKeyEvent>* keys) {
  // A controller's keys go where the keyboard's go, the same way, in the order they came.
  SDL_Window* focused = SDL_GetKeyboardFocus();
  Native* target = focused != nullptr ? FindNativeById(SDL_GetWindowID(focused)) : nullptr;
  if (target == nullptr && !natives_.empty()) target = &natives_.front();
  if (target != nullptr) {
    for (const PadKeyEvent& key : *keys) PostKey(target->window, key.key, key.down, key.repeat);
  }
  keys->clear();
}

bool SdlWindowSystem::WaitMessage() {
  while (!HasQueuedMessages() && !RepaintDue()) {
    if (x11Display_ == nullptr) {
      SDL_WaitEventTimeout(nullptr, WaitLimitMs());  // returns at once for events already in SDL's queue
    } else {
      pumpDue_ = WaitForX11Input(x11Display_, WaitLimitMs(), *heldSignals_);
    }
    CollectInput();
  }
  return RepaintDue();
}

bool SdlWindowSystem::RepaintDue() const {
  return std::any_of(natives_.begin(), natives_.end(), [](const Native& n) { return n.pacing.repaintDue; });
}

int SdlWindowSystem::WaitLimitMs() const {
  // A held direction repeats on time; an open controller is read only when looked at.
  constexpr int kControllerLookMs = 8;
  int limit = controllers_.open.empty() ? -1 : kControllerLookMs;
  if (controllers_.keys.repeatingKey != 0) {
    const uint64_t now = SDL_GetTicks64();
    const uint64_t next = controllers_.keys.nextRepeatMs;
    const int untilRepeat = next > now ? static_cast<int>(std::min<uint64_t>(next - now, 1000)) : 0;
    limit = limit < 0 ? untilRepeat : std::min(limit, untilRepeat);
  }
  return limit;
}

bool SdlWindowSystem::PresentFrame(WindowHandle window, const PresentedFrame& frame) {
  Native* native = FindNative(window);
  if (native == nullptr) return true;
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return true;
  PresentPacing& pacing = native->pacing;
  const PresentStep step = PlanPresent(pacing, !frame.changed.empty(), PaceClock::now());
  if (!step.present) return true;
  std::this_thread::sleep_for(step.wait);
  bool shown = false;
  if (native->wayland != nullptr) {
    shown = ShowOnWayland(*native->wayland, native->sdlWindow, frame, step.whole);
  } else if (native->x11 != nullptr) {
    shown = ShowOnX11(*native->x11, native->sdlWindow, frame, step.whole);
    // An image the server cannot have (shared memory used up): SDL's surface from now on.
    if (!shown) native->x11.reset();
  } else {
    shown = ShowOnSurface(native->sdlWindow, native->screen, frame, step.whole);
  }
  if (!shown) {
    // What the window shows is unknown now: the device's Reset draws everything again.
    pacing.repaintDue = true;
    return false;
  }
  NotePresented(pacing, PaceClock::now());
  return true;
}

GfxDisplayMode SdlWindowSystem::CurrentDisplayMode() {
  SDL_DisplayMode mode{};
  if (!videoStarted_ || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {800, 600, 60, kFormatX8R8G8B8};
  return {static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h),
          static_cast<uint32_t>(mode.refresh_rate), kFormatX8R8G8B8};
}

void SdlWindowSystem::ShowMessageBox(std::u16string_view text, std::u16string_view caption) {
  const std::string utf8Text = Utf16ToUtf8(text);
  const std::string utf8Caption = Utf16ToUtf8(caption);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, utf8Caption.c_str(), utf8Text.c_str(), nullptr) !=
      0) {
    // No display to show it on: the terminal is the only place left.
    std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
  }
}

void SdlWindowSystem::Sleep(uint32_t milliseconds) {
  SDL_Delay(milliseconds);
}

void SdlWindowSystem::DisplaySize(int32_t* width, int32_t* height) {
  SDL_Rect bounds{0, 0, 800, 600};
  if (videoStarted_) SDL_GetDisplayBounds(0, &bounds);
  *width = bounds.w;
  *height = bounds.h;
}

void SdlWindowSystem::NoteMoved(Native& native, int32_t clientLeft, int32_t clientTop) {
  // A full-screen window's frame is the display's; the window-mode frame it comes back to is the shell's.
  PlatformWindow& window = *native.window;
  const bool placing = native.placing;
  native.placing = false;
  if (native.fullScreen != FullScreenWay::kNone || IsFullScreenStyle(window.appliedStyle)) return;
  int borderTop = 0;
  int borderLeft = 0;
  if (placing && SDL_GetWindowBordersSize(native.sdlWindow, &borderTop, &borderLeft, nullptr, nullptr) == 0 &&
      (borderTop != 0 || borderLeft != 0) && clientLeft == native.placedLeft + borderLeft &&
      clientTop == native.placedTop + borderTop) {
    // A window manager puts a new window's frame, not its client area, where the client was asked to
    // be; now that the frame is known, SDL can put the client there, so that a place kept from one run
    // comes back the same rather than moved by the title bar each time. A move by anything else stays.
    // SDL reports no move to where it was itself asked to go: the frame is set here.
    SDL_SetWindowPosition(native.sdlWindow, native.placedLeft, native.placedTop);
    clientLeft = native.placedLeft;
    clientTop = native.placedTop;
  }
  GfxRect client{};
  GetClientRect(&window, &client);
  window.frame = OuterRectForClient(
      {clientLeft, clientTop, clientLeft + client.right, clientTop + client.bottom}, window.appliedStyle);
}

void SdlWindowSystem::NoteResized(Native& native, int32_t clientWidth, int32_t clientHeight) {
  PlatformWindow& window = *native.window;
  if (native.fullScreen != FullScreenWay::kNone || IsFullScreenStyle(window.appliedStyle)) return;
  if (clientWidth <= 0 || clientHeight <= 0) return;
  GfxRect client{};
  GetClientRectOnScreen(&window, &client);
  window.frame = OuterRectForClient(
      {client.left, client.top, client.left + clientWidth, client.top + clientHeight}, window.appliedStyle);
}

SDL_Window* SdlWindowSystem::NativeWindow(WindowHandle window) {
  Native* native = FindNative(window);
  return native != nullptr ? native->sdlWindow : nullptr;
}

const PresentPacing* SdlWindowSystem::Pacing(WindowHandle window) {
  Native* native = FindNative(window);
  return native != nullptr ? &native->pacing : nullptr;
}

SdlWindowSystem::Native* SdlWindowSystem::FindNative(WindowHandle window) {
  for (Native& native : natives_) {
    if (native.window == window) return &native;
  }
  return nullptr;
}

SdlWindowSystem::Native* SdlWindowSystem::FindNativeById(uint32_t windowId) {
  for (Native& native : natives_) {
    if (SDL_GetWindowID(native.sdlWindow) == windowId) return &native;
  }
  return nullptr;
}
