// The entry point every fuzz harness defines: one input, any bytes. It must never crash, hang or leak,
// whatever the bytes are.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
