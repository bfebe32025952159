#include "window/present_pacing.h"

#include <algorithm>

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

PresentStep PlanPresent(const PresentPacing& pacing, bool frameChanged, PaceClock::time_point now) {
  PresentStep step;
  if (!frameChanged && !pacing.repaintDue) return step;
  step.present = true;
  step.whole = pacing.repaintDue;
  step.wait = RestOf(pacing.interval, pacing.lastPresent, now);
  return step;
}

void NotePresented(PresentPacing& pacing, PaceClock::time_point now) {
  pacing.repaintDue = false;
  pacing.lastPresent = now;
}
