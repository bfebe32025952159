#include "window/present_pacing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// What is left of interval since start; never negative, never more than interval (a clock that
// seems to run backwards must not stall the loop).
PaceClock::duration RestOf(std::chrono::nanoseconds interval, PaceClock::time_point start,
                           PaceClock::time_point now) {
  const PaceClock::duration left = start + interval - now;
  return std::clamp<PaceClock::duration>(left, PaceClock::duration::zero(), interval);
}

}  // namespace

std::chrono::nanoseconds RefreshInterval(int32_t refreshHz) {
  const int64_t hz = refreshHz > 0 ? refreshHz : kAssumedRefreshHz;
  return std::chrono::nanoseconds(int64_t{1'000'000'000} / hz);
}

bool SameFrame(const ShownFrame& shown, const uint32_t* pixels, int32_t width, int32_t height,
               int32_t pitch) {
  if (shown.width != width || shown.height != height || pixels == nullptr) return false;
  const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    const uint32_t* kept = shown.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    if (std::memcmp(row, kept, rowBytes) != 0) return false;
  }
  return true;
}

void KeepFrame(ShownFrame& shown, const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch) {
  shown.width = width;
  shown.height = height;
  shown.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    std::copy(row, row + width, shown.pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  }
}

PresentStep PlanPresent(const PresentPacing& pacing, bool frameChanged, PaceClock::time_point now) {
  PresentStep step;
  if (frameChanged || pacing.repaintDue) {
    step.present = true;
    if (!pacing.displayWaits) step.wait = RestOf(pacing.interval, pacing.lastPresent, now);
    return step;
  }
  step.wait = RestOf(pacing.interval, pacing.lastPass, now);
  step.inputEndsWait = true;
  return step;
}

void NotePresented(PresentPacing& pacing, PaceClock::time_point now) {
  pacing.repaintDue = false;
  pacing.lastPresent = now;
  pacing.lastPass = now;
}

void NotePassWithoutPresent(PresentPacing& pacing, PaceClock::time_point now) {
  pacing.lastPass = now;
}
