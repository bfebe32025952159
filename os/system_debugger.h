// The system's own debugger output, where it has one (Windows: what a debugger attached to the game,
// or a viewer of debug strings, shows). The debugger output without a sink goes here first.
#pragma once

#include <string_view>

void WriteToSystemDebugger(std::u16string_view text);
