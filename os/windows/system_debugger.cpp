/*
 * Sends UTF-16 text to the debugger through OutputDebugStringW, unchanged.
 */
#include "os/system_debugger.h"

#include <windows.h>

#include <string>

#include "os/windows/wide_text.h"

void WriteToSystemDebugger(std::u16string_view text) {
  OutputDebugStringW(Wide(text).c_str());
}
