/*
 * Turns what controller inputs hold into key-down, key-up and repeat events. HoldPadKey and
 * ReleasePad edit the shared list of held inputs, and both remove entries through Release, so a
 * key goes up only when no entry names it any more. RepeatPadKeys works from the repeating key and
 * deadline that HoldPadKey sets, so the times given to both must come from one clock.
 */
#include "window/controller_keys.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "input/key_codes.h"

namespace {

bool IsDirection(uint32_t key) {
  return key == kKeyLeft || key == kKeyUp || key == kKeyRight || key == kKeyDown;
}

bool Held(const PadKeyState& state, uint32_t key) {
  return std::any_of(state.held.begin(), state.held.end(), [&](const HeldPadKey& h) { return h.key == key; });
}

// How far the stick is pushed towards the direction of key.
int32_t PushTowards(uint32_t key, int32_t x, int32_t y) {
  switch (key) {
    case kKeyLeft:
      return -x;
    case kKeyRight:
      return x;
    case kKeyUp:
      return -y;
    case kKeyDown:
      return y;
    default:
      return 0;
  }
}

void Release(PadKeyState& state, std::vector<HeldPadKey>::iterator at, std::vector<PadKeyEvent>* events) {
  const uint32_t key = at->key;
  state.held.erase(at);
  // Asked after the erase, so that only the other inputs count.
  if (Held(state, key)) return;
  events->push_back({key, false, false});
  if (key == state.repeatingKey) state.repeatingKey = 0;
}

}  // namespace

uint32_t StickKey(int32_t x, int32_t y, uint32_t heldKey) {
  // Tested before the axes are compared: with Left held, (-12000, 30000) stays Left although y is
  // pushed further.
  if (heldKey != 0 && PushTowards(heldKey, x, y) >= kStickLetGo) return heldKey;
  const int32_t across = std::abs(x);
  const int32_t along = std::abs(y);
  if (std::max(across, along) < kStickPushed) return 0;
  // An exact diagonal goes to the horizontal arrow.
  if (across >= along) return x < 0 ? kKeyLeft : kKeyRight;
  return y < 0 ? kKeyUp : kKeyDown;
}

void HoldPadKey(PadKeyState& state, int32_t pad, uint32_t input, uint32_t key, uint64_t nowMs,
                std::vector<PadKeyEvent>* events) {
  const auto same = [&](const HeldPadKey& h) { return h.pad == pad && h.input == input; };
  auto found = std::find_if(state.held.begin(), state.held.end(), same);
  if (found != state.held.end()) {
    if (found->key == key) return;
    // The old key goes up before the new one goes down. The erase invalidates found, which must
    // not be used after this.
    Release(state, found, events);
  }
  if (key == 0) return;
  const bool alreadyDown = Held(state, key);
  state.held.push_back({pad, input, key});
  if (alreadyDown) return;
  events->push_back({key, true, false});
  if (IsDirection(key)) {
    state.repeatingKey = key;
    state.nextRepeatMs = nowMs + state.timing.delayMs;
  }
}

void ReleasePad(PadKeyState& state, int32_t pad, std::vector<PadKeyEvent>* events) {
  // Runs backwards because Release erases entry i, which shifts only the entries already visited.
  for (size_t i = state.held.size(); i-- > 0;) {
    if (pad == kAllPads || state.held[i].pad == pad)
      Release(state, state.held.begin() + static_cast<std::ptrdiff_t>(i), events);
  }
}

void RepeatPadKeys(PadKeyState& state, uint64_t nowMs, std::vector<PadKeyEvent>* events) {
  if (state.repeatingKey == 0 || nowMs < state.nextRepeatMs) return;
  events->push_back({state.repeatingKey, true, true});
  // A pass that came late repeats once, not once for every interval it missed.
  state.nextRepeatMs += state.timing.intervalMs;
  // With a 40 ms interval, a deadline of 1540 and a pass at 5000, 1580 is already past, so the
  // next is 5040.
  if (state.nextRepeatMs <= nowMs) state.nextRepeatMs = nowMs + state.timing.intervalMs;
}
