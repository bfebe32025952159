// The keys an XInput controller stands for, from the state XInput reports each time it is asked: the
// d-pad and the left stick are the arrows, A is Z, B is X, Start is Enter (as on Linux).
#pragma once

#include <cstdint>
#include <vector>

#include "window/controller_keys.h"

// XInput's bits of the buttons the game reads.
inline constexpr uint16_t kXInputDpadUp = 0x0001;
inline constexpr uint16_t kXInputDpadDown = 0x0002;
inline constexpr uint16_t kXInputDpadLeft = 0x0004;
inline constexpr uint16_t kXInputDpadRight = 0x0008;
inline constexpr uint16_t kXInputStart = 0x0010;
inline constexpr uint16_t kXInputA = 0x1000;
inline constexpr uint16_t kXInputB = 0x2000;

// One controller's state: its buttons' bits and its left stick (y grows upwards, as XInput has it).
struct XInputPadState {
  uint16_t buttons = 0;
  int16_t leftX = 0;
  int16_t leftY = 0;
};

// Controller pad now is in state; appends the key changes that follow (none when nothing changed).
void HoldXInputPad(PadKeyState& keys, int32_t pad, const XInputPadState& state, uint64_t nowMs,
                   std::vector<PadKeyEvent>* events);
