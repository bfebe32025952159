/*
 * Runs the window layer on real Win32 windows. Each model window has a Native record whose address
 * is kept in the HWND's user data, so that the window procedure finds its way from a system
 * message to the model. CollectInput empties the thread's message queue and then polls the
 * controllers; what they bring is posted to the layer's own queue, where WaitMessage looks between
 * sleeps. Painting is noted as repaintDue and done later by PresentFrame. Placement runs both
 * ways: PlaceWindow moves the real window to the model, NoteRealClient takes the player's moves
 * back into it.
 */
#include "window/win32/win32_window_system.h"

// The window layer's own names (CreateWindow, PeekMessage, ...) are declared above; windows.h makes
// macros of the same names, which go again at once.
#include <windows.h>
// After windows.h:
#include <mmsystem.h>
#include <xinput.h>
#undef CreateWindow
#undef PeekMessage
#undef PostMessage
#undef SendMessage
#undef DispatchMessage

#include <algorithm>
#include <array>
#include <chrono>
#include <span>
#include <string>
#include <thread>

#include "input/key_codes.h"
#include "os/system_services.h"
#include "os/utf.h"
#include "window/win32/xinput_keys.h"

// Ties a real window to its model. The HWND's user data points here, so the record sits in a
// unique_ptr and keeps its address when natives_ grows; both removal paths zero the user data
// before they free it.
struct Win32WindowSystem::Native {
  Win32WindowSystem* system = nullptr;
  PlatformWindow* window = nullptr;
  HWND hwnd = nullptr;
  PresentPacing pacing;
  bool fullScreen = false;  // placed over its monitor
};

namespace {

// The icon of the executable's resources (its version resource and manifest are beside it).
constexpr int kIconResource = 1;

// The button bits of the controller mapping are XInput's own.
static_assert(kXInputDpadUp == XINPUT_GAMEPAD_DPAD_UP && kXInputDpadDown == XINPUT_GAMEPAD_DPAD_DOWN &&
              kXInputDpadLeft == XINPUT_GAMEPAD_DPAD_LEFT && kXInputDpadRight == XINPUT_GAMEPAD_DPAD_RIGHT &&
              kXInputStart == XINPUT_GAMEPAD_START && kXInputA == XINPUT_GAMEPAD_A &&
              kXInputB == XINPUT_GAMEPAD_B);
constexpr int32_t kPadCount = XUSER_MAX_COUNT;
// Asking for a controller that is not plugged in is slow; absent ones are asked for once a second.
constexpr uint64_t kAbsentPollMs = 1000;

// The 64-bit count does not wrap after 49.7 days as the 32-bit one does, so deadlines can be
// compared with plain < and >=.
uint64_t NowMs() {
  return static_cast<uint64_t>(GetTickCount64());
}

// wchar_t has 16 bits on Windows, so the UTF-16 units are copied one for one, surrogate pairs
// included.
std::wstring Wide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

// The keyboard's own repeat, as the player set it.
KeyRepeatTiming KeyboardRepeatTiming() {
  // Whichever query fails leaves its field at the struct's own default.
  KeyRepeatTiming timing;
  int delay = 1;
  DWORD speed = 31;
  // The setting runs from 0 to 3 in steps of about a quarter second: 1 gives (1 + 1) * 250 = 500
  // ms.
  if (SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0))
    timing.delayMs = static_cast<uint32_t>(delay + 1) * 250;
  if (SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0)) {
    // 0 is about 2.5 repeats a second, 31 about 30.
    const double perSecond = 2.5 + static_cast<double>(std::min<DWORD>(speed, 31)) * 27.5 / 31.0;
    // Speed 31 gives 30 a second and so 33 ms; speed 0 gives 2.5 a second and so 400 ms.
    timing.intervalMs = static_cast<uint32_t>(1000.0 / perSecond);
  }
  return timing;
}

// Takes the primary monitor while there is no window. If the monitor cannot be queried, the
// primary screen's size stands in and the device name is left empty, which MonitorRefresh checks
// for.
MONITORINFOEXW MonitorOf(HWND hwnd) {
  MONITORINFOEXW info{};
  // The size tells GetMonitorInfoW that this is the EX form, with room for the device name.
  info.cbSize = sizeof info;
  HMONITOR monitor = hwnd != nullptr ? MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)
                                     : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!GetMonitorInfoW(monitor, &info)) {
    info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    info.szDevice[0] = L'\0';
  }
  return info;
}

// The refresh interval of the monitor a window is on.
std::chrono::nanoseconds MonitorRefresh(HWND hwnd) {
  const MONITORINFOEXW monitor = MonitorOf(hwnd);
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  const wchar_t* device = monitor.szDevice[0] != L'\0' ? monitor.szDevice : nullptr;
  // A frequency of 0 or 1 means the hardware's default rate, not a real number of hertz, so it is
  // treated as unknown.
  if (EnumDisplaySettingsW(device, ENUM_CURRENT_SETTINGS, &mode) && mode.dmDisplayFrequency > 1) {
    return RefreshInterval(static_cast<int32_t>(mode.dmDisplayFrequency));
  }
  return RefreshInterval(0);
}

// Callers pass the pitch as the width, so that GDI steps from row to row as the buffer does. Rows
// of 32-bit pixels need no padding to meet GDI's four-byte alignment.
BITMAPINFO TopDownInfo(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Draws the frame into the window: at 1:1 when the client area has the frame's size (only the changed
// rectangles unless whole), else all of it scaled with its shape kept, black beside it.
void DrawFrame(HWND hwnd, const PresentedFrame& frame, bool whole) {
  RECT client{};
  GetClientRect(hwnd, &client);
  const int32_t areaWidth = client.right - client.left;
  const int32_t areaHeight = client.bottom - client.top;
  // A minimised window has no client area; leaving here also keeps zero sizes out of the scaling
  // below.
  if (areaWidth <= 0 || areaHeight <= 0) return;
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return;
  if (areaWidth == frame.width && areaHeight == frame.height) {
    const GfxRect all{0, 0, frame.width, frame.height};
    // After the window was painted over, the changed list says too little: parts that did not
    // change may be gone from the screen too.
    const std::span<const GfxRect> parts = whole ? std::span<const GfxRect>(&all, 1) : frame.changed;
    for (const GfxRect& part : parts) {
      const int32_t rows = part.bottom - part.top;
      if (rows <= 0 || part.right <= part.left) continue;
      // The part's rows as a picture of their own, so that no source offset counts rows from below.
      const BITMAPINFO info = TopDownInfo(frame.pitch, rows);
      // With a pitch of 800, the part {100, 50, 300, 80} has 30 rows: its picture is 800 x 30,
      // starts at pixels + 50 * 800, and 200 x 30 pixels from column 100 on land at (100, 50).
      SetDIBitsToDevice(dc, part.left, part.top, static_cast<DWORD>(part.right - part.left),
                        static_cast<DWORD>(rows), part.left, 0, 0, static_cast<UINT>(rows),
                        frame.pixels + int64_t{part.top} * frame.pitch, &info, DIB_RGB_COLORS);
    }
  } else {
    const BITMAPINFO info = TopDownInfo(frame.pitch, frame.height);
    const GfxRect box = FitWithShapeKept(frame.width, frame.height, areaWidth, areaHeight);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // The box fills the area in at least one direction, so at most two of these bars have any
    // size: above and below, or left and right. Filling just the bars keeps black from flashing
    // under the picture.
    const RECT bars[] = {{0, 0, areaWidth, box.top},
                         {0, box.bottom, areaWidth, areaHeight},
                         {0, box.top, box.left, box.bottom},
                         {box.right, box.top, areaWidth, box.bottom}};
    for (const RECT& bar : bars) {
      if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    }
    SetStretchBltMode(dc, HALFTONE);
    // Setting HALFTONE calls for the brush origin to be set again afterwards, or brushes may come
    // out misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDIBits(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, frame.width,
                  frame.height, frame.pixels, &info, DIB_RGB_COLORS, SRCCOPY);
  }
  ReleaseDC(hwnd, dc);
}

}  // namespace

// The real windows' procedure: what the system tells a window becomes the window layer's messages.
struct Win32Messages {
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // lpCreateParams is the Native pointer ShowNewWindow gave to CreateWindowExW. Storing it
      // this early lets the later messages of the creation find their record.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* native = reinterpret_cast<Win32WindowSystem::Native*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Reached by messages that come before WM_NCCREATE, and by those DestroyWindow sends after the
    // user data was zeroed.
    if (native == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    Win32WindowSystem& system = *native->system;
    PlatformWindow* window = native->window;
    switch (message) {
      case WM_CLOSE:
        // The game decides: it quits through its one path, which destroys the window.
        system.PostMessage(window, kMsgClose, 0, 0);
        // DefWindowProcW would destroy the window at once, before the game has seen the request.
        return 0;
      case WM_QUERYENDSESSION:
        // Agrees without closing yet: another program may still refuse, and WM_ENDSESSION then
        // comes with wParam FALSE.
        return TRUE;
      case WM_ENDSESSION:
        // Windows may end the process as soon as this returns: the close runs now, autosave and all.
        if (wParam != FALSE) system.SendMessage(window, kMsgClose, 0, 0);
        return 0;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        // Alt+F4 closes as the close box does; other system keys keep their meaning.
        if (message == WM_SYSKEYDOWN && wParam != VK_F10) break;
        // Bit 30 of lParam is set when the key was down already, which marks the keyboard's own
        // repeat.
        system.PostKey(window, static_cast<uint32_t>(wParam), true, (lParam & (LPARAM{1} << 30)) != 0);
        return 0;
      case WM_KEYUP:
      case WM_SYSKEYUP:
        // F10 comes as a system key even without Alt. Its release is let through here to match the
        // press above.
        if (message == WM_SYSKEYUP && wParam != VK_F10) break;
        system.PostKey(window, static_cast<uint32_t>(wParam), false, false);
        return 0;
      case WM_KILLFOCUS: {
        std::vector<PadKeyEvent> keys;
        // All pads let go of their keys when a window loses the focus, so that the game is told of
        // the releases.
        ReleasePad(system.padKeys_, kAllPads, &keys);
        system.PostPadKeys(&keys);
        break;
      }
      case WM_PAINT: {
        PAINTSTRUCT paint;
        // The pair draws nothing but marks the area as painted; without it Windows would keep
        // sending WM_PAINT.
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        native->pacing.repaintDue = true;
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;  // the next frame covers it all
      case WM_MOVE:
        system.NoteRealClient(*native);
        // The move may have taken the window to a monitor with another refresh rate.
        native->pacing.interval = MonitorRefresh(hwnd);
        break;
      case WM_SIZE:
        // Minimising is left out, since the empty client area it brings is no size to come back
        // to.
        if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) system.NoteRealClient(*native);
        [[fallthrough]];
      case WM_DISPLAYCHANGE:
        native->pacing.repaintDue = true;
        native->pacing.interval = MonitorRefresh(hwnd);
        // The monitor may have a new size, which a full-screen window has to cover again.
        if (message == WM_DISPLAYCHANGE && native->fullScreen) system.PlaceWindow(*native);
        break;
      default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
};

GfxRect FitWithShapeKept(int32_t width, int32_t height, int32_t areaWidth, int32_t areaHeight) {
  // With an empty picture or area there is no shape to keep, and the whole area is returned.
  if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return {0, 0, areaWidth, areaHeight};
  int32_t targetWidth = areaWidth;
  int32_t targetHeight = areaHeight;
  // Compares the two shapes by cross-multiplying, in 64 bits so that the products cannot overflow.
  // True means the area is wider than the picture, so the height is the limit.
  if (int64_t{areaWidth} * height > int64_t{areaHeight} * width) {
    // 800 x 600 in 1920 x 1080: the width becomes 1080 * 800 / 600 = 1440, and the box is {240, 0,
    // 1680, 1080}.
    targetWidth = static_cast<int32_t>(int64_t{areaHeight} * width / height);
  } else {
    // 800 x 600 in 1280 x 1024: the height becomes 1280 * 600 / 800 = 960, and the box is {0, 32,
    // 1280, 992}.
    targetHeight = static_cast<int32_t>(int64_t{areaWidth} * height / width);
  }
  const int32_t left = (areaWidth - targetWidth) / 2;
  const int32_t top = (areaHeight - targetHeight) / 2;
  return {left, top, left + targetWidth, top + targetHeight};
}

Win32WindowSystem::Win32WindowSystem() {
  // Held controller keys repeat at the keyboard's pace, read once here: a later change of the
  // setting is not noticed.
  padKeys_.timing = KeyboardRepeatTiming();
}

Win32WindowSystem::~Win32WindowSystem() {
  for (const std::unique_ptr<Native>& native : natives_) {
    // DestroyWindow calls the window procedure while it runs; with the user data at zero those
    // messages no longer reach this object.
    SetWindowLongPtrW(native->hwnd, GWLP_USERDATA, 0);
    ::DestroyWindow(native->hwnd);
  }
  natives_.clear();
  // The flag stands for the timer period too, as StartBackend sets both together. The class can go
  // only after its windows, hence the order.
  if (classRegistered_) {
    UnregisterClassW(Wide(className_).c_str(), GetModuleHandleW(nullptr));
    timeEndPeriod(1);
  }
}

bool Win32WindowSystem::StartBackend(const WindowClass& windowClass) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  className_ = windowClass.className;
  // lpszClassName points into this string, so it has to live until RegisterClassExW returns.
  const std::wstring name = Wide(className_);
  WNDCLASSEXW real{};
  real.cbSize = sizeof real;
  // The class styles of the window layer are the system's own bits.
  real.style = windowClass.style & (CS_HREDRAW | CS_VREDRAW);
  real.lpfnWndProc = &Win32Messages::Procedure;
  real.hInstance = instance;
  real.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  real.hIconSm =
      static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                    GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  // An executable without the icon resource falls back to the system's application icon.
  if (real.hIcon == nullptr) real.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  if (real.hIconSm == nullptr) real.hIconSm = real.hIcon;
  real.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  real.lpszClassName = name.c_str();
  if (RegisterClassExW(&real) == 0) {
    TellPlayer("cannot register the window class (Windows error " + std::to_string(GetLastError()) + ")");
    return false;
  }
  classRegistered_ = true;
  // Waits for the next frame end within a millisecond rather than the system's default 15.6.
  timeBeginPeriod(1);
  return true;
}

bool Win32WindowSystem::ShowNewWindow(PlatformWindow& window) {
  auto native = std::make_unique<Native>();
  native->system = this;
  native->window = &window;
  GfxRect client{};
  GetClientRectOnScreen(&window, &client);
  // Created hidden, so that the window is first seen once PlaceWindow has put it where it belongs.
  const DWORD style = window.appliedStyle & ~static_cast<DWORD>(WS_VISIBLE);
  RECT outer{client.left, client.top, client.right, client.bottom};
  // A first measure, taken without the window's own DPI, which can be asked for only once the
  // window exists; PlaceWindow measures again.
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  HWND hwnd = CreateWindowExW(0, Wide(className_).c_str(), Wide(window.title).c_str(), style, outer.left,
                              outer.top, outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), native.get());
  if (hwnd == nullptr) {
    TellPlayer("cannot create a window (Windows error " + std::to_string(GetLastError()) + ")");
    return false;
  }
  native->hwnd = hwnd;
  native->pacing.interval = MonitorRefresh(hwnd);
  // Taken before the move leaves native empty; the record itself stays where it is.
  Native& placed = *native;
  natives_.push_back(std::move(native));
  PlaceWindow(placed);
  if ((window.appliedStyle & WS_VISIBLE) != 0) {
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
  }
  return true;
}

void Win32WindowSystem::RemoveWindow(PlatformWindow& window) {
  const auto found = std::find_if(natives_.begin(), natives_.end(),
                                  [&](const std::unique_ptr<Native>& n) { return n->window == &window; });
  if (found == natives_.end()) return;
  // Copied out first, because erasing frees the record that holds it.
  HWND hwnd = (*found)->hwnd;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  natives_.erase(found);
  ::DestroyWindow(hwnd);
}

void Win32WindowSystem::WindowChanged(PlatformWindow& window) {
  if (Native* native = FindNative(&window)) {
    native->pacing.repaintDue = true;
    PlaceWindow(*native);
  }
}

void Win32WindowSystem::PlaceWindow(Native& native) {
  PlatformWindow& window = *native.window;
  // Visibility is taken from the real window, not the model, so that writing the style neither
  // shows nor hides it.
  const DWORD visible = IsWindowVisible(native.hwnd) ? WS_VISIBLE : 0;
  if (IsFullScreenStyle(window.appliedStyle)) {
    const RECT monitor = MonitorOf(native.hwnd).rcMonitor;
    // SetWindowPos sends WM_MOVE and WM_SIZE back into the procedure before it returns, so the
    // flag is set first.
    native.fullScreen = true;
    SetWindowLongPtrW(native.hwnd, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | visible));
    ::SetWindowPos(native.hwnd, HWND_TOP, monitor.left, monitor.top, monitor.right - monitor.left,
                   monitor.bottom - monitor.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    return;
  }
  native.fullScreen = false;
  // The window layer's style bits are the system's: caption, system menu, boxes, sizing border.
  const DWORD style = (window.appliedStyle & ~static_cast<DWORD>(WS_VISIBLE)) | visible;
  GfxRect client{};
  GetClientRectOnScreen(&window, &client);
  RECT outer{client.left, client.top, client.right, client.bottom};
  AdjustWindowRectExForDpi(&outer, style & ~static_cast<DWORD>(WS_VISIBLE), FALSE, 0,
                           GetDpiForWindow(native.hwnd));
  // The frame is worked out anew from this style only with the SWP_FRAMECHANGED below, so the two
  // calls belong together.
  SetWindowLongPtrW(native.hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
  ::SetWindowPos(native.hwnd, nullptr, outer.left, outer.top, outer.right - outer.left,
                 outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The player moved or sized the window (or the system did): the model's frame follows, so that the
// game's window comes back there and is kept there.
void Win32WindowSystem::NoteRealClient(Native& native) {
  PlatformWindow& window = *native.window;
  // In full screen the client area is the monitor's, and a minimised window is parked away from
  // its place; neither may replace the frame the window comes back to.
  if (native.fullScreen || IsFullScreenStyle(window.appliedStyle) || IsIconic(native.hwnd)) return;
  RECT client{};
  // Also ends here if a move is reported while CreateWindowExW is still running, as hwnd is null
  // until it returns.
  if (!::GetClientRect(native.hwnd, &client)) return;
  POINT origin{0, 0};
  ClientToScreen(native.hwnd, &origin);
  // The model's frame is rebuilt from the real client area and the model's style, not from the
  // real border. It is written directly, so this does not lead back into PlaceWindow.
  window.frame = OuterRectForClient(
      {origin.x, origin.y, origin.x + (client.right - client.left), origin.y + (client.bottom - client.top)},
      window.appliedStyle);
}

void Win32WindowSystem::CollectInput() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT belongs to no window and dispatching it would lose it, so every window is asked to
    // close instead.
    if (message.message == WM_QUIT) {
      for (WindowHandle window : Windows()) PostMessage(window, kMsgClose, 0, 0);
      continue;
    }
    // There is no TranslateMessage, so this loop makes no WM_CHAR: the game gets virtual keys.
    DispatchMessageW(&message);
  }
  PollControllers();
}

void Win32WindowSystem::PollControllers() {
  const uint64_t now = NowMs();
  // Decided once for the whole pass, so that all absent pads are asked together. The deadline
  // starts at 0, which makes the first poll ask for every pad.
  const bool askAbsent = now >= nextAbsentPollMs_;
  std::vector<PadKeyEvent> keys;
  for (int32_t pad = 0; pad < kPadCount; ++pad) {
    const uint32_t bit = 1u << pad;
    if ((connectedPads_ & bit) == 0 && !askAbsent) continue;
    XINPUT_STATE state{};
    if (XInputGetState(static_cast<DWORD>(pad), &state) != ERROR_SUCCESS) {
      // Unplugged in the middle of a press: it lets go of what it held.
      if ((connectedPads_ & bit) != 0) ReleasePad(padKeys_, pad, &keys);
      connectedPads_ &= ~bit;
      continue;
    }
    connectedPads_ |= bit;
    HoldXInputPad(padKeys_, pad, {state.Gamepad.wButtons, state.Gamepad.sThumbLX, state.Gamepad.sThumbLY},
                  now, &keys);
  }
  // Asked at 5000, absent pads are passed over until 6000.
  if (askAbsent) nextAbsentPollMs_ = now + kAbsentPollMs;
  // Comes after the loop, so that repeats are judged on this pass's presses and releases.
  RepeatPadKeys(padKeys_, now, &keys);
  PostPadKeys(&keys);
}

void Win32WindowSystem::PostPadKeys(std::vector<PadKeyEvent>* keys) {
  // A controller's keys go where the keyboard's go: the focused window, or the first one.
  Native* target = nullptr;
  // GetFocus knows just this thread's windows and gives null while another program has the focus;
  // the first window then gets the keys.
  HWND focused = GetFocus();
  for (const std::unique_ptr<Native>& native : natives_) {
    if (native->hwnd == focused) target = native.get();
  }
  if (target == nullptr && !natives_.empty()) target = natives_.front().get();
  if (target != nullptr) {
    for (const PadKeyEvent& key : *keys) PostKey(target->window, key.key, key.down, key.repeat);
  }
  // Emptied in either case: with no window open the keys are dropped.
  keys->clear();
}

bool Win32WindowSystem::WaitMessage() {
  CollectInput();
  while (!HasQueuedMessages() && !RepaintDue()) {
    // No handles are given, so it sleeps on the message queue alone. MWMO_INPUTAVAILABLE makes it
    // return for input that an earlier peek saw but left in the queue. Running into the limit just
    // leads to another look at the controllers.
    MsgWaitForMultipleObjectsEx(0, nullptr, WaitLimitMs(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    CollectInput();
  }
  // True asks for a drawing; messages may be queued as well.
  return RepaintDue();
}

bool Win32WindowSystem::RepaintDue() const {
  return std::any_of(natives_.begin(), natives_.end(),
                     [](const std::unique_ptr<Native>& n) { return n->pacing.repaintDue; });
}

uint32_t Win32WindowSystem::WaitLimitMs() const {
  // A plugged-in controller is read every few milliseconds, a held direction repeats on time, and one
  // plugged in later is noticed within a second.
  constexpr uint32_t kControllerLookMs = 8;
  uint32_t limit = connectedPads_ != 0 ? kControllerLookMs : static_cast<uint32_t>(kAbsentPollMs);
  if (padKeys_.repeatingKey != 0) {
    const uint64_t now = NowMs();
    const uint64_t next = padKeys_.nextRepeatMs;
    // With the next repeat at 5003 and now at 5000, the limit falls from 8 to 3; an overdue repeat
    // gives 0. The cap of 1000 comes before the cast, so a far-off time loses no bits.
    limit = std::min<uint32_t>(limit,
                               next > now ? static_cast<uint32_t>(std::min<uint64_t>(next - now, 1000)) : 0);
  }
  return limit;
}

bool Win32WindowSystem::PresentFrame(WindowHandle window, const PresentedFrame& frame) {
  Native* native = FindNative(window);
  // Nothing to draw is no failure: every path here returns true.
  if (native == nullptr || frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return true;
  PresentPacing& pacing = native->pacing;
  const PresentStep step = PlanPresent(pacing, !frame.changed.empty(), PaceClock::now());
  if (!step.present) return true;
  if (IsIconic(native->hwnd)) {
    // Nothing shows; the window is painted whole when it comes back.
    pacing.repaintDue = true;
    // Left before NotePresented, since this frame was not shown.
    return true;
  }
  // Holds up the calling thread, which takes no messages meanwhile.
  std::this_thread::sleep_for(step.wait);
  DrawFrame(native->hwnd, frame, step.whole);
  // The clock is read again, as the wait and the drawing have taken time since the plan was made.
  NotePresented(pacing, PaceClock::now());
  return true;
}

GfxDisplayMode Win32WindowSystem::CurrentDisplayMode() {
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  // If the query fails, a plain mode is reported rather than zeros. The format is the same either
  // way, as frames are drawn from 32-bit pixels whatever the screen uses.
  if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return {800, 600, 60, kFormatX8R8G8B8};
  return {mode.dmPelsWidth, mode.dmPelsHeight, mode.dmDisplayFrequency, kFormatX8R8G8B8};
}

void Win32WindowSystem::ShowMessageBox(std::u16string_view text, std::u16string_view caption) {
  // With no owner, none of the game's windows is disabled, and the box's own message loop still
  // runs their procedure while it is open.
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), MB_OK);
}

// The leading :: picks the system's function; without it this would call itself without end.
void Win32WindowSystem::Sleep(uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

void Win32WindowSystem::DisplaySize(int32_t* width, int32_t* height) {
  // New windows are added at the back, so the front one is the oldest still open.
  const RECT monitor = MonitorOf(natives_.empty() ? nullptr : natives_.front()->hwnd).rcMonitor;
  *width = monitor.right - monitor.left;
  *height = monitor.bottom - monitor.top;
}

void* Win32WindowSystem::NativeWindow(WindowHandle window) {
  Native* native = FindNative(window);
  return native != nullptr ? native->hwnd : nullptr;
}

// Gives null for a window without a real one, which each caller checks.
Win32WindowSystem::Native* Win32WindowSystem::FindNative(WindowHandle window) {
  for (const std::unique_ptr<Native>& native : natives_) {
    if (native->window == window) return native.get();
  }
  return nullptr;
}
