// When a window backend shows a frame: only when it changed or the window system asked for the window
// to be drawn again, and never sooner than the display can show it.
//
// The shell's loop waits while nothing can change what the screen shows, so a frame reaches the
// presenter only after a key, a window event or a lost device. A changed frame is shown at once when
// the last present was a refresh interval or more ago, and otherwise after the rest of that interval:
// a software device that presents faster than the display refreshes only burns power. A frame that did
// not change is not shown again and costs no wait.
#pragma once

#include <chrono>
#include <cstdint>

using PaceClock = std::chrono::steady_clock;

// The rate assumed for a display that does not tell its own.
constexpr int32_t kAssumedRefreshHz = 60;

// One refresh of a display running at refreshHz; 0 or less (unknown) counts as kAssumedRefreshHz.
std::chrono::nanoseconds RefreshInterval(int32_t refreshHz);

// One window's presentation state.
struct PresentPacing {
  std::chrono::nanoseconds interval = RefreshInterval(0);
  bool repaintDue = true;  // nothing shown yet, or the window system asked for the window again
  PaceClock::time_point lastPresent{};
};

// What one pass does with its frame.
struct PresentStep {
  bool present = false;
  bool whole = false;  // the whole window, not only what changed
  // Before presenting: the rest of the interval since the last present.
  PaceClock::duration wait{};
};

PresentStep PlanPresent(const PresentPacing& pacing, bool frameChanged, PaceClock::time_point now);

// Records a pass that presented.
void NotePresented(PresentPacing& pacing, PaceClock::time_point now);
