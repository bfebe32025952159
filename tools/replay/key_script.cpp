/*
 * Turns a key script into a list of steps in one pass from left to right. Each blank-separated
 * word is split at its first '*' into a name and an optional press count, and the name is then
 * looked up without regard to case. The first word that cannot be read ends the parse with a
 * message in error, and the steps gathered before it are dropped.
 */
#include "tools/replay/key_script.h"

#include <array>
#include <cctype>
#include <charconv>

#include "input/key_codes.h"

namespace {

struct KeyName {
  std::string_view name;
  uint32_t virtualKey;
};

constexpr std::array<KeyName, 10> kKeyNames = {{
    {"Z", kKeyZ},
    {"X", kKeyX},
    {"Up", kKeyUp},
    {"Down", kKeyDown},
    {"Left", kKeyLeft},
    {"Right", kKeyRight},
    {"Space", kKeySpace},
    {"Enter", kKeyEnter},
    {"Escape", kKeyEscape},
    {"F1", kKeyF1},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values other than EOF, so each char goes through
    // unsigned char first.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::optional<std::vector<ScriptStep>> ParseKeyScript(std::string_view script, std::string* error) {
  std::vector<ScriptStep> steps;
  size_t at = 0;
  while (at < script.size()) {
    if (IsBlank(script[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < script.size() && !IsBlank(script[end])) ++end;
    const std::string_view word = script.substr(at, end - at);
    at = end;

    ScriptStep step;
    step.name = std::string(word);
    std::string_view name = word;
    if (const size_t star = word.find('*'); star != std::string_view::npos) {
      name = word.substr(0, star);
      const std::string_view count = word.substr(star + 1);
      int32_t presses = 0;
      const auto [last, failure] = std::from_chars(count.data(), count.data() + count.size(), presses);
      // from_chars stops at the first character it cannot use: "2x" yields 2 with last on the 'x',
      // and only the comparison with the end refuses it. A number too large for int32_t is caught
      // through failure.
      if (count.empty() || failure != std::errc() || last != count.data() + count.size() || presses < 1 ||
          presses > kMaxPresses) {
        *error = "bad press count in '" + std::string(word) + "': expected *N with N from 1 to " +
                 std::to_string(kMaxPresses);
        return std::nullopt;
      }
      step.presses = presses;
    }
    if (SameIgnoringCase(name, "lose")) {
      step.loseDevice = true;
    } else {
      for (const KeyName& key : kKeyNames) {
        if (SameIgnoringCase(name, key.name)) step.virtualKey = key.virtualKey;
      }
      // Zero means that no table entry matched, so a key added to kKeyNames needs a nonzero code.
      // The empty name in "*3" also ends here.
      if (step.virtualKey == 0) {
        *error = "unknown key name '" + std::string(name) +
                 "' (known: Z X Up Down Left Right Space Enter Escape F1, and lose)";
        return std::nullopt;
      }
    }
    steps.push_back(std::move(step));
  }
  return steps;
}
