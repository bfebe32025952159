/*
 * Lets a test play both user and display by turning its calls into queued window messages.
 * WaitMessage gives whenIdle its turns until a message or a repaint is pending. A present goes to
 * the in-memory presenter and, when it succeeds, settles the repaint.
 */
#include "window/headless_window_system.h"

void HeadlessWindowSystem::PostKeyPress(uint32_t virtualKey, WindowHandle window) {
  PostKeyHeld(virtualKey, 0, window);
}

void HeadlessWindowSystem::PostKeyHeld(uint32_t virtualKey, int32_t repeats, WindowHandle window) {
  const WindowHandle target = Target(window);
  PostKey(target, virtualKey, true, false);
  // With repeats at 0 or below the loop is skipped, leaving a plain press and release.
  for (int32_t i = 0; i < repeats; ++i) PostKey(target, virtualKey, true, true);
  PostKey(target, virtualKey, false, false);
}

void HeadlessWindowSystem::PostCloseRequest(WindowHandle window) {
  PostMessage(Target(window), kMsgClose, 0, 0);
}

bool HeadlessWindowSystem::WaitMessage() {
  // Each turn of the test is a spell of stillness; the wait goes on until the test brings something.
  while (!HasQueuedMessages() && !repaintDue_) {
    ++idleWaits_;
    if (!whenIdle) break;
    whenIdle();
  }
  // False means a message is queued, or the wait gave up for want of whenIdle.
  return repaintDue_;
}

bool HeadlessWindowSystem::PresentFrame(WindowHandle window, const PresentedFrame& frame) {
  const bool presented = frames_.PresentFrame(window, frame);
  // A failed present leaves a due repaint standing, so the next WaitMessage returns true at once.
  if (presented) repaintDue_ = false;
  return presented;
}

void HeadlessWindowSystem::ShowMessageBox(std::u16string_view text, std::u16string_view caption) {
  messageBoxes_.push_back({std::u16string(text), std::u16string(caption)});
}

void HeadlessWindowSystem::DisplaySize(int32_t* width, int32_t* height) {
  *width = kDisplayWidth;
  *height = kDisplayHeight;
}

bool HeadlessWindowSystem::ShowNewWindow(PlatformWindow&) {
  const bool fail = failNextWindow_;
  // The failure is used up by this one call.
  failNextWindow_ = false;
  return !fail;
}

WindowHandle HeadlessWindowSystem::Target(WindowHandle window) const {
  if (window != nullptr) return window;
  const std::vector<WindowHandle> alive = Windows();
  return alive.empty() ? nullptr : alive.front();
}
