// The operating-system services the game calls outside windowing and drawing: the debugger output,
// message boxes, sleeping and the file-status query.
//
// The debugger output and message boxes are process-wide, as the services they stand in for: a
// windowing backend installs its handler for message boxes and sleeping, and a test installs a
// DebugCapture to read the debugger output in memory. Without a sink the debugger output goes to
// standard error as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class DebugOutputSink {
 public:
  virtual ~DebugOutputSink() = default;
  virtual void Write(std::u16string_view text) = 0;
};

// Writes text to the debugger output unchanged (no line end is added).
void WriteDebugOutput(std::u16string_view text);
// Installs sink (null: standard error again); returns the one it replaces.
DebugOutputSink* SetDebugOutputSink(DebugOutputSink* sink);

// Collects the debugger output while it lives; restores the previous sink at destruction.
class DebugCapture : public DebugOutputSink {
 public:
  DebugCapture();
  ~DebugCapture() override;
  void Write(std::u16string_view text) override { text_ += text; }
  const std::u16string& Text() const { return text_; }
  void Clear() { text_.clear(); }

 private:
  DebugOutputSink* previous_;
  std::u16string text_;
};

// Message boxes and sleeping, provided by the windowing backend in use.
class SystemServices {
 public:
  virtual ~SystemServices() = default;
  // A message box with an OK button and no owner; returns when it is dismissed.
  virtual void ShowMessageBox(std::u16string_view text, std::u16string_view caption) = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// Installs services (null: the defaults, which print message boxes to standard error and really
// sleep); returns the ones replaced.
SystemServices* SetSystemServices(SystemServices* services);

void ShowMessageBox(std::u16string_view text, std::u16string_view caption);
void SleepMilliseconds(uint32_t milliseconds);

// The file-status query: true when path names an existing file or folder.
bool FileExists(std::u16string_view path);
