/*
 * Sends debugger text to the installed sink or standard error, and message boxes and sleeps to the
 * installed services or a built-in default. Two plain process-wide pointers hold the current
 * choice; no lock guards them and they do not own what they point to, so an installed object must
 * outlive its installation.
 */
#include "platform/system_services.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/utf.h"

namespace {

DebugOutputSink* g_debugSink = nullptr;

class DefaultServices : public SystemServices {
 public:
  void ShowMessageBox(std::u16string_view text, std::u16string_view caption) override {
    std::fprintf(stderr, "[%s] %s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
  }
  void Sleep(uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

DefaultServices g_defaultServices;
SystemServices* g_services = &g_defaultServices;

}  // namespace

void WriteDebugOutput(std::u16string_view text) {
  if (g_debugSink != nullptr) {
    g_debugSink->Write(text);
    return;
  }
  const std::string utf8 = Utf16ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

DebugOutputSink* SetDebugOutputSink(DebugOutputSink* sink) {
  DebugOutputSink* previous = g_debugSink;
  g_debugSink = sink;
  return previous;
}

// Whatever sink was current at construction comes back at destruction, so nested captures must end
// in reverse order.
DebugCapture::DebugCapture() : previous_(SetDebugOutputSink(this)) {}
DebugCapture::~DebugCapture() {
  SetDebugOutputSink(previous_);
}

SystemServices* SetSystemServices(SystemServices* services) {
  SystemServices* previous = g_services;
  // The pointer is never null, which is why the forwarding functions below call through it
  // unchecked.
  g_services = services != nullptr ? services : &g_defaultServices;
  // The built-in default is reported as null, a value that restores it when passed back in.
  return previous == &g_defaultServices ? nullptr : previous;
}

void ShowMessageBox(std::u16string_view text, std::u16string_view caption) {
  g_services->ShowMessageBox(text, caption);
}

void SleepMilliseconds(uint32_t milliseconds) {
  g_services->Sleep(milliseconds);
}

bool FileExists(std::u16string_view path) {
  // stat follows symbolic links, so a link to a missing target counts as absent.
  struct stat status {};
  return ::stat(Utf16ToUtf8(path).c_str(), &status) == 0;
}
