// Filling buffers of 32-bit pixels and 16-bit depths with one value, as many words a store as the
// processor allows: the clears of the colour and depth buffers.
#pragma once

#include <cstddef>
#include <cstdint>

// Fills the rectangle [left, right) x [top, bottom) of a buffer of rows of width words; in one run
// when it spans whole rows.
void FillRectangle(uint32_t* buffer, uint32_t width, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   uint32_t value);
void FillRectangle(uint16_t* buffer, uint32_t width, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   uint16_t value);
