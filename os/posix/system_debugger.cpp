#include "os/system_debugger.h"

// A POSIX system has no debugger output of its own: standard error serves, when asked for.
void WriteToSystemDebugger(std::u16string_view) {}
