// The operating-system services the game calls outside windowing and drawing: the debugger output,
// what a player is told on the terminal, message boxes, sleeping and the file-status query.
//
// They are process-wide, as the services they stand in for, and all they keep is one record in
// system_services.cpp. A windowing backend installs its handler for message boxes and sleeping, and a
// test or a tool installs a DebugCapture to read the debugger output in memory. Without a sink the
// debugger output is for developers: it reaches standard error, as UTF-8, only when the environment
// variable KOMOREBIYA_DEBUG asks for it. What a player must know is told with TellPlayer, quiet or not.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kDebugOutputVariable[] = "KOMOREBIYA_DEBUG";

class DebugOutputSink {
 public:
  virtual ~DebugOutputSink() = default;
  virtual void Write(std::u16string_view text) = 0;
};

// Writes text to the debugger output unchanged (no line end is added).
void WriteDebugOutput(std::u16string_view text);
// Installs sink (null: standard error again); returns the one it replaces.
DebugOutputSink* SetDebugOutputSink(DebugOutputSink* sink);
// True when a value of KOMOREBIYA_DEBUG asks for the debugger output: set, not empty and not "0".
bool DebugOutputWanted(const char* value);
// Whether the debugger output reaches standard error when no sink is installed (at start, what
// KOMOREBIYA_DEBUG says); returns the previous setting.
bool SetDebugOutputToStandardError(bool on);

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

// What some work wrote to the debugger output and showed in message boxes, in order, kept to be given
// out later: work that runs on several threads at once records each part apart and replays the parts
// in the order they would have run one after another.
class ServiceRecord {
 public:
  void Add(std::u16string_view text) { entries_.push_back({false, std::u16string(text), {}}); }
  void AddMessageBox(std::u16string_view text, std::u16string_view caption) {
    entries_.push_back({true, std::u16string(text), std::u16string(caption)});
  }
  // Writes and shows everything recorded, in order, through the services in use; the record empties.
  void Replay();

 private:
  struct Entry {
    bool messageBox;
    std::u16string text;
    std::u16string caption;
  };
  std::vector<Entry> entries_;
};

// While it lives, the debugger output and the message boxes of the thread that made it go into record
// instead (sleeping is not recorded). Scopes nest; the previous one is restored at destruction.
class RecordedServices {
 public:
  explicit RecordedServices(ServiceRecord& record);
  ~RecordedServices();
  RecordedServices(const RecordedServices&) = delete;
  RecordedServices& operator=(const RecordedServices&) = delete;

 private:
  ServiceRecord* previous_;
};

// Tells the player one line on standard error, after the program's name ("komorebiya: "), whatever
// the debugger output does: a file the game cannot read, no font, no display. Each distinct line is
// told once per run; returns false when it had been told already.
bool TellPlayer(std::string_view line);
// The caption of the message boxes that tell the player something: the game's title.
inline constexpr char16_t kPlayerMessageCaption[] = u"こもれびや";
// TellPlayer, and when the line is new, a message box with boxText too: a player who started the game
// from a menu sees no terminal. Returns what TellPlayer returns.
bool TellPlayerInAMessageBox(std::string_view line, std::u16string_view boxText);
// Tells the player when path cannot be read as a file ("cannot read PATH: REASON"); true when it can.
bool TellPlayerIfUnreadable(std::u16string_view path);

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
