#include "fuzz/game_input.h"

#include <algorithm>
#include <array>

#include "input/key_codes.h"

namespace {

constexpr PlayerStep kZ{StepKind::Key, kKeyZ}, kX{StepKind::Key, kKeyX}, kUp{StepKind::Key, kKeyUp},
    kDown{StepKind::Key, kKeyDown}, kLeft{StepKind::Key, kKeyLeft}, kRight{StepKind::Key, kKeyRight},
    kSpace{StepKind::Key, kKeySpace}, kEnter{StepKind::Enter, 0}, kLose{StepKind::LoseDevice, 0};

// The steps of the letters, in the order of kStepLetters.
constexpr std::array<PlayerStep, 9> kLetterSteps = {kZ, kX, kUp, kDown, kLeft, kRight, kSpace, kEnter, kLose};
constexpr std::string_view kStepLetters = "zxudlrse!";
constexpr std::string_view kStepCapitals = "ZXUDLRSE";

// The steps of every other byte: confirming most, as a player going deep into the scenes does, and a
// display switch or a lost device rarely, since each rebuilds every device resource.
constexpr std::array<PlayerStep, 32> kByteSteps = {
    kZ,    kZ,    kZ,    kZ,     kZ,     kZ,     kZ,     kZ,     kZ,     kZ,    kX,
    kX,    kX,    kX,    kUp,    kUp,    kUp,    kUp,    kDown,  kDown,  kDown, kDown,
    kLeft, kLeft, kLeft, kRight, kRight, kRight, kSpace, kSpace, kEnter, kLose};

// Cuts the part before the next separator off the front of rest; the whole rest when there is none.
std::string_view TakePart(std::string_view& rest, bool& separated) {
  const size_t at = rest.find(kGameInputSeparator);
  separated = at != std::string_view::npos;
  const std::string_view part = rest.substr(0, at);
  rest = separated ? rest.substr(at + kGameInputSeparator.size()) : std::string_view();
  return part;
}

}  // namespace

GameInput SplitGameInput(std::string_view bytes, size_t mostSteps) {
  GameInput input;
  bool separated = false;
  input.itemTable = TakePart(bytes, separated);
  if (!separated) return input;
  input.recipeTable = TakePart(bytes, separated);
  if (!separated) return input;
  input.steps.reserve(std::min(bytes.size(), mostSteps));
  for (const char byte : bytes) {
    if (input.steps.size() == mostSteps) break;
    if (byte == '\n' || byte == '\r') continue;
    const auto unit = static_cast<uint8_t>(byte);
    const size_t letter = kStepLetters.find(byte);
    const size_t capital = kStepCapitals.find(byte);
    PlayerStep step;
    if (letter != std::string_view::npos) {
      step = kLetterSteps[letter];
    } else if (capital != std::string_view::npos) {
      step = kLetterSteps[capital];
      step.drawsFrame = false;
    } else {
      step = kByteSteps[unit % kByteSteps.size()];
      step.drawsFrame = unit < 0x80;
    }
    input.steps.push_back(step);
  }
  return input;
}
