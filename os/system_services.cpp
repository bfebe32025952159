/*
 * Each debugger line takes the first route that applies: the calling thread's ServiceRecord, then
 * the installed sink, then the system's debugger with standard error added when that is switched
 * on. Message boxes go to the thread's record or else to the installed services, while sleeping
 * skips the record. The recording pointer is per thread; the rest sits in one ServicesState shared
 * by the whole process and built at its first use.
 */
#include "os/system_services.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "os/system_debugger.h"
#include "os/utf.h"

namespace {

constexpr char kProgramName[] = "komorebiya";

class DefaultServices : public SystemServices {
 public:
  void ShowMessageBox(std::u16string_view text, std::u16string_view caption) override {
    std::fprintf(stderr, "[%s] %s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
  }
  void Sleep(uint32_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

// Everything the services keep for the process.
struct ServicesState {
  DefaultServices defaults;
  SystemServices* services = &defaults;
  DebugOutputSink* debugSink = nullptr;
  // The environment is read once, when State() is first called; after that only
  // SetDebugOutputToStandardError changes the setting.
  bool debugToStandardError = DebugOutputWanted(std::getenv(kDebugOutputVariable));
  std::vector<std::string> toldPlayer;  // each line once
};

// The record this thread's debugger output and message boxes go to, while a RecordedServices lives.
thread_local ServiceRecord* recording = nullptr;

// Never destroyed: objects that outlive main's return may still write debug lines as they go.
ServicesState& State() {
  static ServicesState& state = *new ServicesState;
  return state;
}

}  // namespace

void WriteDebugOutput(std::u16string_view text) {
  // Checked before the sink, so a recording thread's lines stay out of a DebugCapture until they
  // are replayed.
  if (recording != nullptr) {
    recording->Add(text);
    return;
  }
  ServicesState& state = State();
  if (state.debugSink != nullptr) {
    state.debugSink->Write(text);
    return;
  }
  WriteToSystemDebugger(text);
  if (!state.debugToStandardError) return;
  const std::string utf8 = Utf16ToUtf8(text);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
}

DebugOutputSink* SetDebugOutputSink(DebugOutputSink* sink) {
  DebugOutputSink* previous = State().debugSink;
  State().debugSink = sink;
  return previous;
}

bool DebugOutputWanted(const char* value) {
  // Only the exact text "0" turns it off: "00" and "no" both turn it on.
  return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

bool SetDebugOutputToStandardError(bool on) {
  const bool previous = State().debugToStandardError;
  State().debugToStandardError = on;
  return previous;
}

// Captures form a chain through previous_, so nested ones must end in the reverse order of their
// making.
DebugCapture::DebugCapture() : previous_(SetDebugOutputSink(this)) {}
DebugCapture::~DebugCapture() {
  SetDebugOutputSink(previous_);
}

void ServiceRecord::Replay() {
  // Taken out of the record first: if this thread is recording into the same record, the replay
  // adds to a fresh list and not to the one being walked.
  std::vector<Entry> entries = std::move(entries_);
  entries_.clear();
  for (const Entry& entry : entries) {
    if (entry.messageBox) {
      ShowMessageBox(entry.text, entry.caption);
    } else {
      WriteDebugOutput(entry.text);
    }
  }
}

RecordedServices::RecordedServices(ServiceRecord& record) : previous_(recording) {
  recording = &record;
}
RecordedServices::~RecordedServices() {
  recording = previous_;
}

// Goes round WriteDebugOutput on purpose: neither a sink nor a thread's record receives the line.
bool TellPlayer(std::string_view line) {
  std::vector<std::string>& told = State().toldPlayer;
  if (std::find(told.begin(), told.end(), line) != told.end()) return false;
  told.emplace_back(line);
  // The precision bounds the print, as a string_view need not end in a zero.
  std::fprintf(stderr, "%s: %.*s\n", kProgramName, static_cast<int>(line.size()), line.data());
  // A program with no terminal (the Windows game) has the system's debugger output.
  WriteToSystemDebugger(Utf8ToUtf16(std::string(kProgramName) + ": " + std::string(line) + "\n"));
  return true;
}

bool TellPlayerInAMessageBox(std::string_view line, std::u16string_view boxText) {
  if (!TellPlayer(line)) return false;
  ShowMessageBox(boxText, kPlayerMessageCaption);
  return true;
}

SystemServices* SetSystemServices(SystemServices* services) {
  ServicesState& state = State();
  SystemServices* previous = state.services;
  state.services = services != nullptr ? services : &state.defaults;
  // The defaults are reported as null, so handing the result back to SetSystemServices restores
  // them like any other services.
  return previous == &state.defaults ? nullptr : previous;
}

void ShowMessageBox(std::u16string_view text, std::u16string_view caption) {
  if (recording != nullptr) {
    recording->AddMessageBox(text, caption);
    return;
  }
  State().services->ShowMessageBox(text, caption);
}

void SleepMilliseconds(uint32_t milliseconds) {
  State().services->Sleep(milliseconds);
}
