// When a window backend shows a frame: only when it differs from the frame on screen or the window
// system asked for the window to be drawn again, and never sooner than the display can show it.
//
// The shell draws one frame per pass of its loop. Each pass ends in the presenter, which either shows
// the frame or, when nothing changed, waits out the rest of the refresh interval. So a still screen
// costs one frame's drawing per refresh and no presentation, and a key pressed during that wait ends
// it at once: the next pass draws the key's frame and shows it as soon as the display can.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

using PaceClock = std::chrono::steady_clock;

// The rate assumed for a display that does not tell its own.
constexpr int32_t kAssumedRefreshHz = 60;

// One refresh of a display running at refreshHz; 0 or less (unknown) counts as kAssumedRefreshHz.
std::chrono::nanoseconds RefreshInterval(int32_t refreshHz);

// The last frame shown on a window, kept to compare the next one with. Rows are packed.
struct ShownFrame {
  std::vector<uint32_t> pixels;
  int32_t width = 0;
  int32_t height = 0;
};

// True when pixels (width x height, pitch in pixels) is exactly the frame in shown.
bool SameFrame(const ShownFrame& shown, const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch);
void KeepFrame(ShownFrame& shown, const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch);

// One window's presentation state.
struct PresentPacing {
  std::chrono::nanoseconds interval = RefreshInterval(0);
  bool displayWaits = false;  // the renderer's present itself waits for the display (vsync)
  bool repaintDue = true;     // nothing shown yet, or the window system asked for the window again
  PaceClock::time_point lastPresent{};
  PaceClock::time_point lastPass{};  // when the presenter last returned to the loop
  ShownFrame shown;
};

// What one pass does with its frame.
struct PresentStep {
  bool present = false;
  // Before presenting: the rest of the interval since the last present (none when the display waits
  // itself). Without a present: the rest of the interval since the last pass.
  PaceClock::duration wait{};
  // Only the wait of an unchanged frame: input ends it, so that its frame is drawn at once.
  bool inputEndsWait = false;
};

PresentStep PlanPresent(const PresentPacing& pacing, bool frameChanged, PaceClock::time_point now);

// Records a pass that presented (shown then holds the frame) or one that did not.
void NotePresented(PresentPacing& pacing, PaceClock::time_point now);
void NotePassWithoutPresent(PresentPacing& pacing, PaceClock::time_point now);
