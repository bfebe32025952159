/*
 * Turns one polled controller state into key presses and releases: the buttons go through
 * HoldPadKey in table order, then the left stick follows as one more input. A key of 0 stands for
 * an input that is not held.
 */
#include "window/win32/xinput_keys.h"

#include <algorithm>
#include <array>

#include "input/key_codes.h"

namespace {

// Each button the game reads is one input of its controller; the left stick is another.
struct PadButton {
  uint16_t mask;
  uint32_t input;
  uint32_t key;
};
constexpr std::array<PadButton, 7> kPadButtons = {{
    {kXInputDpadUp, 1, kKeyUp},
    {kXInputDpadDown, 2, kKeyDown},
    {kXInputDpadLeft, 3, kKeyLeft},
    {kXInputDpadRight, 4, kKeyRight},
    {kXInputA, 5, kKeyZ},
    {kXInputB, 6, kKeyX},
    {kXInputStart, 7, kKeyEnter},
}};
constexpr uint32_t kLeftStick = 8;

// The key the stick holds now is handed back to StickKey along with the new position; 0 means it
// holds none.
uint32_t StickKeyHeld(const PadKeyState& keys, int32_t pad) {
  for (const HeldPadKey& held : keys.held) {
    if (held.pad == pad && held.input == kLeftStick) return held.key;
  }
  return 0;
}

}  // namespace

void HoldXInputPad(PadKeyState& keys, int32_t pad, const XInputPadState& state, uint64_t nowMs,
                   std::vector<PadKeyEvent>* events) {
  for (const PadButton& button : kPadButtons) {
    HoldPadKey(keys, pad, button.input, (state.buttons & button.mask) != 0 ? button.key : 0, nowMs, events);
  }
  // The game's y grows downwards.
  const int32_t y = std::min(32767, -int32_t{state.leftY});
  // Negating in 32 bits turns a leftY of -32768 into 32768, which the cap brings down to 32767.
  HoldPadKey(keys, pad, kLeftStick, StickKey(state.leftX, y, StickKeyHeld(keys, pad)), nowMs, events);
}
