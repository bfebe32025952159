/*
 * Keeps the window classes, the windows and one message queue, and leaves showing windows and
 * gathering input to the backend's virtual hooks. Calls that take a handle look it up with Find,
 * which answers only for live windows, so a destroyed handle gets a false, zero or null answer.
 * Posted messages wait in the queue until PeekMessage takes them and DispatchMessage hands them to
 * the procedure; sent ones reach it at once. A class must be registered before a window can be
 * made from it, and a style set on a window shapes its frame only once SetWindowPos applies it.
 */
#include "window/window_system.h"

#include <algorithm>

#include "input/key_codes.h"

namespace {

// Frame pieces around the client area, in pixels, as the window system draws them.
constexpr int32_t kFixedBorder = 3;
constexpr int32_t kSizingBorder = 4;
constexpr int32_t kThinBorder = 1;
constexpr int32_t kCaptionHeight = 23;

struct Insets {
  int32_t left, top, right, bottom;
};

// Works out the frame's thickness on each side. The game's window style has a caption and a sizing
// border, so its sides are 3 + 4 = 7 and its top is 7 + 23 = 30; a bare pop-up gets 0 all round.
Insets FrameInsets(uint32_t style) {
  int32_t side = 0;
  // The caption value contains the border bit, so both bits are compared; a plain non-zero test
  // would take a thin border for a caption.
  if ((style & kStyleCaption) == kStyleCaption) {
    side = kFixedBorder;
  } else if ((style & kStyleBorder) != 0) {
    side = kThinBorder;
  }
  if ((style & kStyleSizingBorder) != 0) side += kSizingBorder;
  const int32_t caption = (style & kStyleCaption) == kStyleCaption ? kCaptionHeight : 0;
  return {side, side + caption, side, side};
}

char16_t TypedCharacter(uint32_t virtualKey) {
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    // Letter key codes are the capitals, so 'Z' becomes 'z'; the state of Shift plays no part.
    // Digits lie below 'A' and pass through unchanged.
    return static_cast<char16_t>(virtualKey >= 'A' ? virtualKey - 'A' + 'a' : virtualKey);
  }
  if (virtualKey == kKeySpace || virtualKey == kKeyEnter || virtualKey == kKeyEscape) {
    return static_cast<char16_t>(virtualKey);
  }
  return 0;
}

}  // namespace

WindowSystem::~WindowSystem() = default;

bool WindowSystem::RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.className.empty() || windowClass.procedure == nullptr) return false;
  const bool taken = std::any_of(classes_.begin(), classes_.end(),
                                 [&](const WindowClass& c) { return c.className == windowClass.className; });
  if (taken) return false;
  // The backend starts with the first class. If it fails, the class is not stored and the flag
  // stays false, so the next registration tries again.
  if (!backendStarted_) {
    if (!StartBackend(windowClass)) return false;
    backendStarted_ = true;
  }
  classes_.push_back(windowClass);
  return true;
}

bool WindowSystem::UnregisterWindowClass(std::u16string_view className) {
  const auto found = std::find_if(classes_.begin(), classes_.end(),
                                  [&](const WindowClass& c) { return c.className == className; });
  if (found == classes_.end()) return false;
  // Windows already made from the class carry on, since each holds its own copy of the procedure
  // and icon.
  classes_.erase(found);
  return true;
}

WindowHandle WindowSystem::CreateWindow(std::u16string_view className, std::u16string_view title,
                                        uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                                        void* creationParam) {
  const auto found = std::find_if(classes_.begin(), classes_.end(),
                                  [&](const WindowClass& c) { return c.className == className; });
  if (found == classes_.end() || width < 0 || height < 0) return nullptr;

  auto window = std::make_unique<PlatformWindow>();
  window->system = this;
  window->procedure = found->procedure;
  window->className = std::u16string(className);
  window->title = std::u16string(title);
  window->style = style;
  window->appliedStyle = style;
  window->icon = found->icon;
  // One default coordinate is enough to have both replaced. A 400 pixel wide frame on a 1000 pixel
  // wide display lands at x = 300; a frame larger than the display starts at 0.
  if (x == kUseDefaultPosition || y == kUseDefaultPosition) {
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    DisplaySize(&displayWidth, &displayHeight);
    x = std::max(0, (displayWidth - width) / 2);
    y = std::max(0, (displayHeight - height) / 2);
  }
  window->frame = {x, y, x + width, y + height};
  PlatformWindow* raw = window.get();
  // The window must be in the list before kMsgCreating goes out, or calls the procedure makes on
  // its handle would not find it. The list owns it through a pointer, so raw stays valid when the
  // list grows.
  windows_.push_back(std::move(window));

  if (raw->procedure(raw, kMsgCreating, 0, reinterpret_cast<intptr_t>(creationParam)) == 0 ||
      !ShowNewWindow(*raw)) {
    // A refused window is only marked dead: it gets no kMsgDestroy, and its entry stays in the
    // list.
    raw->alive = false;
    return nullptr;
  }
  return raw;
}

bool WindowSystem::DestroyWindow(WindowHandle window) {
  PlatformWindow* target = Find(window);
  if (target == nullptr) return false;
  // The window is still alive during this message, so the procedure can read its frame, style and
  // user data one last time.
  target->procedure(target, kMsgDestroy, 0, 0);
  // The procedure may have destroyed it already while handling the message.
  if (!target->alive) return true;
  target->alive = false;
  RemoveWindow(*target);
  // Nothing can join the queue for this window afterwards, because PostMessage turns dead windows
  // away.
  std::erase_if(queue_, [&](const WindowMessage& m) { return m.window == window; });
  return true;
}

bool WindowSystem::IsFullScreenStyle(uint32_t style) {
  // The caption value includes the border bit, so a pop-up with even a thin border does not count
  // as full screen.
  return (style & kStylePopup) != 0 && (style & (kStyleCaption | kStyleSizingBorder)) == 0;
}

GfxRect WindowSystem::OuterRectForClient(const GfxRect& client, uint32_t style) {
  const Insets insets = FrameInsets(style);
  return {client.left - insets.left, client.top - insets.top, client.right + insets.right,
          client.bottom + insets.bottom};
}

bool WindowSystem::GetWindowFrame(WindowHandle window, GfxRect* frame) const {
  const PlatformWindow* target = Find(window);
  if (target == nullptr || frame == nullptr) return false;
  *frame = target->frame;
  return true;
}

bool WindowSystem::GetClientRect(WindowHandle window, GfxRect* client) const {
  const PlatformWindow* target = Find(window);
  if (target == nullptr || client == nullptr) return false;
  // The applied style counts here, not the one set last, so the client area keeps its size until
  // SetWindowPos applies a new style.
  const Insets insets = FrameInsets(target->appliedStyle);
  // The width can fall below zero: a frame 10 wide in the game's style leaves 10 - 14 = -4, which
  // is reported as 0.
  const int32_t width = target->frame.right - target->frame.left - insets.left - insets.right;
  const int32_t height = target->frame.bottom - target->frame.top - insets.top - insets.bottom;
  *client = {0, 0, std::max(0, width), std::max(0, height)};
  return true;
}

bool WindowSystem::GetClientRectOnScreen(WindowHandle window, GfxRect* client) const {
  const PlatformWindow* target = Find(window);
  if (target == nullptr || client == nullptr) return false;
  const Insets insets = FrameInsets(target->appliedStyle);
  // Left and top come back as 0, so right and bottom can serve as width and height below.
  GetClientRect(window, client);
  const int32_t left = target->frame.left + insets.left;
  const int32_t top = target->frame.top + insets.top;
  *client = {left, top, left + client->right, top + client->bottom};
  return true;
}

bool WindowSystem::SetWindowPos(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height,
                                uint32_t flags) {
  PlatformWindow* target = Find(window);
  if (target == nullptr) return false;
  // The size is changed first around the old corner, then the move carries that size along. A
  // frame of {100, 50, 914, 687} moved to 7, 9 with kPosNoSize becomes {7, 9, 821, 646}.
  GfxRect frame = target->frame;
  if ((flags & kPosNoSize) == 0) {
    frame.right = frame.left + std::max(0, width);
    frame.bottom = frame.top + std::max(0, height);
  }
  if ((flags & kPosNoMove) == 0) {
    frame = {x, y, x + (frame.right - frame.left), y + (frame.bottom - frame.top)};
  }
  target->frame = frame;
  if ((flags & kPosFrameChanged) != 0) {
    // Applying a full-screen style overrides the rectangle just stored. Any other style leaves the
    // outer frame alone, so it is the client area that grows or shrinks.
    target->appliedStyle = target->style;
    // Full screen covers the display, as a full-screen device would have the window do.
    if (IsFullScreenStyle(target->appliedStyle)) {
      int32_t displayWidth = 0;
      int32_t displayHeight = 0;
      DisplaySize(&displayWidth, &displayHeight);
      target->frame = {0, 0, displayWidth, displayHeight};
    }
  }
  WindowChanged(*target);
  return true;
}

uint32_t WindowSystem::SetWindowStyle(WindowHandle window, uint32_t style) {
  PlatformWindow* target = Find(window);
  if (target == nullptr) return 0;
  const uint32_t previous = target->style;
  target->style = style;
  return previous;
}

uint32_t WindowSystem::GetWindowStyle(WindowHandle window) const {
  const PlatformWindow* target = Find(window);
  return target != nullptr ? target->style : 0;
}

intptr_t WindowSystem::SetWindowUserData(WindowHandle window, intptr_t value) {
  PlatformWindow* target = Find(window);
  if (target == nullptr) return 0;
  const intptr_t previous = target->userData;
  target->userData = value;
  return previous;
}

intptr_t WindowSystem::GetWindowUserData(WindowHandle window) const {
  const PlatformWindow* target = Find(window);
  return target != nullptr ? target->userData : 0;
}

bool WindowSystem::PeekMessage(WindowMessage* message) {
  // What the backend brought joins the queue behind what is in it, so it is only asked for when the
  // queue is empty: once per pass, not once per message.
  if (queue_.empty()) CollectInput();
  // The queue is tested again because the backend may have brought nothing. With a null message
  // the queued ones stay where they are.
  if (queue_.empty() || message == nullptr) return false;
  *message = queue_.front();
  queue_.pop_front();
  return true;
}

void WindowSystem::PostMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (Find(window) == nullptr) return;
  queue_.push_back({window, message, wParam, lParam});
}

void WindowSystem::TranslateMessage(const WindowMessage& message) {
  if (message.message != kMsgKeyDown) return;
  const char16_t typed = TypedCharacter(static_cast<uint32_t>(message.wParam));
  // The character joins the back of the queue: if the key's release is already waiting, it arrives
  // after that release. Repeated key-downs type again, as the repeat bit is not looked at.
  if (typed != 0) PostMessage(message.window, kMsgChar, typed, message.lParam);
}

intptr_t WindowSystem::DispatchMessage(const WindowMessage& message) {
  return SendMessage(message.window, message.message, message.wParam, message.lParam);
}

intptr_t WindowSystem::SendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  PlatformWindow* target = Find(window);
  if (target == nullptr) return 0;
  return target->procedure(target, message, wParam, lParam);
}

intptr_t WindowSystem::DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t) {
  if (message == kMsgCreating) return 1;
  if (message == kMsgClose) DestroyWindow(window);
  return 0;
}

std::vector<WindowHandle> WindowSystem::Windows() const {
  std::vector<WindowHandle> alive;
  for (const auto& window : windows_) {
    if (window->alive) alive.push_back(window.get());
  }
  return alive;
}

void WindowSystem::ClientSize(WindowHandle window, uint32_t* width, uint32_t* height) {
  // Starts as zeros, so an unknown or destroyed window reports a size of 0 by 0.
  GfxRect client{};
  GetClientRect(window, &client);
  if (width != nullptr) *width = static_cast<uint32_t>(client.right);
  if (height != nullptr) *height = static_cast<uint32_t>(client.bottom);
}

PlatformWindow* WindowSystem::Find(WindowHandle window) const {
  for (const auto& owned : windows_) {
    // The handle is compared by address before anything is read through it. Destroyed windows keep
    // their entry, so no later window can take over an old handle's address.
    if (owned.get() == window) return owned->alive ? owned.get() : nullptr;
  }
  return nullptr;
}

void WindowSystem::PostKey(WindowHandle window, uint32_t virtualKey, bool down, bool repeat) {
  if (down) {
    // The low bits hold a repeat count of 1; a repeat adds bit 30 and does not raise the count.
    PostMessage(window, kMsgKeyDown, virtualKey, 1 | (repeat ? kKeyRepeatBit : 0));
  } else {
    PostMessage(window, kMsgKeyUp, virtualKey, 1);
  }
}

intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (window == nullptr || window->system == nullptr) return 0;
  return window->system->DefaultWindowProc(window, message, wParam, lParam);
}
