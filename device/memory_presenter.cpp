/*
 * Remembers a presented frame by pointer and size, and copies its pixels only when LastFrame reads
 * them or FrameWillChange names their buffer. A non-null shown_ means that copy is still owed, so
 * FrameWillChange must come before the device writes there.
 */
#include "device/memory_presenter.h"

#include <algorithm>
#include <cstddef>

bool MemoryPresenter::PresentFrame(WindowHandle, const PresentedFrame& frame) {
  if (loseAtNextPresent) {
    loseAtNextPresent = false;
    return false;
  }
  // An unusable frame is no device loss: it returns true, leaving the count and the earlier frame
  // alone.
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 || frame.pitch < frame.width)
    return true;
  shown_ = keepFrames ? frame.pixels : nullptr;
  shownPitch_ = frame.pitch;
  // Otherwise LastFrame would return an older frame's pixels beside the new size.
  if (!keepFrames) lastFrame_.clear();
  lastWidth = frame.width;
  lastHeight = frame.height;
  lastChanged.assign(frame.changed.begin(), frame.changed.end());
  ++presentCount;
  return true;
}

void MemoryPresenter::FrameWillChange(const uint32_t* pixels) {
  if (pixels != nullptr && pixels == shown_) CopyShown();
}

const std::vector<uint32_t>& MemoryPresenter::LastFrame() const {
  CopyShown();
  return lastFrame_;
}

void MemoryPresenter::CopyShown() const {
  if (shown_ == nullptr) return;
  lastFrame_.resize(static_cast<size_t>(lastWidth) * static_cast<size_t>(lastHeight));
  for (int32_t row = 0; row < lastHeight; ++row) {
    // The pitch counts pixels: at width 800 and pitch 832, row 2 starts at 1664 here but 1600 in
    // the copy.
    const uint32_t* source = shown_ + static_cast<size_t>(row) * static_cast<size_t>(shownPitch_);
    std::copy(source, source + lastWidth, lastFrame_.begin() + static_cast<std::ptrdiff_t>(row) * lastWidth);
  }
  shown_ = nullptr;  // copied once; the device may now change its pixels
}

void MemoryPresenter::ClientSize(WindowHandle, uint32_t* width, uint32_t* height) {
  *width = clientWidth;
  *height = clientHeight;
}

bool MemoryPresenter::ConsumeResetFailure() {
  const bool fail = failNextReset;
  failNextReset = false;
  return fail;
}
