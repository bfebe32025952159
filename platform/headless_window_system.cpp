/*
 * Serves as a window system without a screen: frames and message boxes are kept in memory, and
 * simulated input is posted as window messages. One-shot flags make the next present, reset or
 * window creation fail, and are cleared as they are read.
 */
#include "platform/headless_window_system.h"

#include <algorithm>

void HeadlessWindowSystem::PostKeyPress(uint32_t virtualKey, WindowHandle window) {
  PostKeyHeld(virtualKey, 0, window);
}

// With repeats at 2 this posts three key-downs, the last two marked as repeats, and one key-up.
// The target is resolved once, so the whole sequence goes to one window.
void HeadlessWindowSystem::PostKeyHeld(uint32_t virtualKey, int32_t repeats, WindowHandle window) {
  const WindowHandle target = Target(window);
  PostKey(target, virtualKey, true, false);
  for (int32_t i = 0; i < repeats; ++i) PostKey(target, virtualKey, true, true);
  PostKey(target, virtualKey, false, false);
}

void HeadlessWindowSystem::PostCloseRequest(WindowHandle window) {
  PostMessage(Target(window), kMsgClose, 0, 0);
}

bool HeadlessWindowSystem::PresentFrame(WindowHandle, const uint32_t* pixels, int32_t width, int32_t height,
                                        int32_t pitch) {
  // Returns before anything is stored, so the last good frame and the count stay as they were.
  if (loseAtNextPresent_) {
    loseAtNextPresent_ = false;
    return false;
  }
  if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return true;
  lastFrame_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t row = 0; row < height; ++row) {
    // The pitch counts pixels, not bytes. Rows are stored without padding: at width 640 and pitch
    // 656, row 1 is read from 656 and written at 640.
    const uint32_t* source = pixels + static_cast<size_t>(row) * static_cast<size_t>(pitch);
    std::copy(source, source + width, lastFrame_.begin() + static_cast<ptrdiff_t>(row) * width);
  }
  lastFrameWidth_ = width;
  lastFrameHeight_ = height;
  ++presentedFrames_;
  return true;
}

GfxDisplayMode HeadlessWindowSystem::CurrentDisplayMode() {
  return {kDisplayWidth, kDisplayHeight, 60, displayFormat_};
}

bool HeadlessWindowSystem::ConsumeResetFailure() {
  const bool fail = failNextReset_;
  failNextReset_ = false;
  return fail;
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
  failNextWindow_ = false;
  return !fail;
}

WindowHandle HeadlessWindowSystem::Target(WindowHandle window) const {
  if (window != nullptr) return window;
  const std::vector<WindowHandle> alive = Windows();
  return alive.empty() ? nullptr : alive.front();
}
