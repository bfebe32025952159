// Writes a frame as an 8-bit RGB PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// pixels: width x height values 0xAARRGGBB, top row first; the alpha bytes are not written. False with
// error set when the file cannot be written.
bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int32_t width, int32_t height,
              std::string* error);
