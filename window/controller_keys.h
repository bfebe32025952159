// The keys a game controller stands for, apart from how its events arrive: the d-pad and the left
// stick are the arrow keys, and a held direction repeats as a held key of the keyboard does.
//
// Several inputs may hold one key (the d-pad's Left and the stick pushed left, or two controllers): the
// key goes down when the first of them takes it and up when the last lets go. Like a keyboard, only the
// direction pressed last repeats, and it stops when that one is let go.
#pragma once

#include <cstdint>
#include <vector>

// One key change, as the keyboard would make it.
struct PadKeyEvent {
  uint32_t key = 0;
  bool down = false;
  bool repeat = false;  // a key-down that repeats a held key

  bool operator==(const PadKeyEvent&) const = default;
};

// How a held key repeats, in milliseconds.
struct KeyRepeatTiming {
  uint32_t delayMs = 500;
  uint32_t intervalMs = 33;
};

// What one input of one controller holds: the key of a button, or the direction of a stick.
struct HeldPadKey {
  int32_t pad = 0;     // the controller's number
  uint32_t input = 0;  // which of its buttons or sticks
  uint32_t key = 0;
};

struct PadKeyState {
  KeyRepeatTiming timing;
  std::vector<HeldPadKey> held;
  uint32_t repeatingKey = 0;  // 0 for none
  uint64_t nextRepeatMs = 0;
};

// An axis value (-32768 to 32767) counts as pushed past this, and as let go once back inside the second
// value along the direction it holds, so that a stick resting near the line does not chatter.
constexpr int32_t kStickPushed = 16000;
constexpr int32_t kStickLetGo = 10000;

// The arrow key a stick at (x, y) holds (y grows downwards), given the one it held so far; 0 for none.
// Only the axis pushed further counts, so that a diagonal push does not move two ways at once.
uint32_t StickKey(int32_t x, int32_t y, uint32_t heldKey);

// Input `input` of controller `pad` now holds key (0: nothing). Appends the key changes that follow.
void HoldPadKey(PadKeyState& state, int32_t pad, uint32_t input, uint32_t key, uint64_t nowMs,
                std::vector<PadKeyEvent>* events);
// Lets go of everything controller `pad` holds (it was unplugged), or of everything when pad is
// kAllPads (the window lost the focus).
constexpr int32_t kAllPads = -1;
void ReleasePad(PadKeyState& state, int32_t pad, std::vector<PadKeyEvent>* events);
// The repeat of the direction held longest enough, at most one per call.
void RepeatPadKeys(PadKeyState& state, uint64_t nowMs, std::vector<PadKeyEvent>* events);
