// Swallows the debugger output while a harness runs: the readers write a line per row, which would
// only slow the fuzzer down.
#pragma once

#include <string_view>

#include "os/system_services.h"

class QuietDebugOutput : public DebugOutputSink {
 public:
  QuietDebugOutput() { SetDebugOutputSink(this); }
  void Write(std::u16string_view) override {}
};
