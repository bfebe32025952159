/*
 * Accepts frames in memory, recording their size and number and, when asked, their pixels; a loss
 * or a failed reset can be set to happen once.
 */
#include "platform/memory_presenter.h"

#include <algorithm>
#include <cstddef>

bool MemoryPresenter::PresentFrame(WindowHandle, const uint32_t* pixels, int32_t width, int32_t height,
                                   int32_t pitch) {
  if (loseAtNextPresent) {
    loseAtNextPresent = false;
    return false;
  }
  // An unusable frame reports success but leaves the size, count and pixels untouched.
  if (pixels == nullptr || width <= 0 || height <= 0 || pitch < width) return true;
  // Without keepFrames the size and count still advance, while lastFrame keeps whatever it held.
  if (keepFrames) {
    lastFrame.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int32_t row = 0; row < height; ++row) {
      const uint32_t* source = pixels + static_cast<size_t>(row) * static_cast<size_t>(pitch);
      std::copy(source, source + width, lastFrame.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
  }
  lastWidth = width;
  lastHeight = height;
  ++presentCount;
  return true;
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
