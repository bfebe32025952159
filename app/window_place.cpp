/*
 * Turns a window's place into a few lines of text and back, keeps that text in a file, and works
 * out the size and position to open with. Reading is strict: a single line that is unknown,
 * repeated or out of range refuses the whole text, so a caller gets a full place or nothing. The
 * two sizing functions touch no file and work from the frame and display sizes they are given;
 * FitToDisplay takes a kept place, FirstWindowPlace starts from none.
 */
#include "app/window_place.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <vector>

#include "os/game_folders.h"
#include "os/path_text.h"
#include "os/pending_file.h"
#include "os/readable_file.h"
#include "os/system_services.h"
#include "os/utf.h"

namespace {

constexpr char kFirstLine[] = "# komorebiya window place";
constexpr size_t kLargestFile = 4096;  // far more than a place takes; anything larger is not ours
constexpr int32_t kLargestSide = 16384;
// Wide enough for displays to the left of or above the main one, and small enough that adding a
// client width to a parsed position cannot overflow.
constexpr int32_t kFarthest = 100000;
// How much of the frame must be on the display for a kept position to be used: a grip on its title.
constexpr int32_t kGripWidth = 100;
constexpr int32_t kGripHeight = 40;

// The whole word must be the number: "600x" stops before its end and fails. A number out of range
// has already been stored in value when false comes back, so callers must then drop what they were
// filling.
bool ParseNumber(std::string_view word, int32_t low, int32_t high, int32_t& value) {
  const char* end = word.data() + word.size();
  const auto [at, error] = std::from_chars(word.data(), end, value);
  return error == std::errc() && at == end && value >= low && value <= high;
}

// Splits at spaces, a run of them counting as one. The words are views into line's text and last
// only as long as it does.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    // The last word has no space after it: find gives npos, and min turns that into the length
    // that is left.
    const size_t end = std::min(line.find(' '), line.size());
    words.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return words;
}

void Note(const std::filesystem::path& file, std::string_view why) {
  WriteDebugOutput(Utf8ToUtf16("Window place: " + file.string() + " " + std::string(why) + "; not used\n"));
}

}  // namespace

std::string FormatWindowPlace(const WindowPlace& place) {
  std::string text = std::string(kFirstLine) + "\n";
  text += "size " + std::to_string(place.clientWidth) + " " + std::to_string(place.clientHeight) + "\n";
  if (place.hasPosition)
    text += "position " + std::to_string(place.left) + " " + std::to_string(place.top) + "\n";
  text += std::string("full-screen ") + (place.fullScreen ? "1" : "0") + "\n";
  return text;
}

std::optional<WindowPlace> ParseWindowPlace(std::string_view text) {
  WindowPlace place;
  bool first = true;
  bool sized = false;
  bool screenSaid = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // FormatWindowPlace ends each line with a line end, so a remainder without one means that the
    // end is missing.
    if (end == std::string_view::npos) return std::nullopt;  // a file cut short
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first) {
      if (line != kFirstLine) return std::nullopt;
      first = false;
      continue;
    }
    const std::vector<std::string_view> words = Words(line);
    int32_t flag = 0;
    // The size, position and full-screen lines may come in any order. The flags tested here send a
    // second line of the same kind to the refusal below, before its numbers are parsed.
    if (words.size() == 3 && words[0] == "size" && !sized &&
        ParseNumber(words[1], 1, kLargestSide, place.clientWidth) &&
        ParseNumber(words[2], 1, kLargestSide, place.clientHeight)) {
      sized = true;
    } else if (words.size() == 3 && words[0] == "position" && !place.hasPosition &&
               ParseNumber(words[1], -kFarthest, kFarthest, place.left) &&
               ParseNumber(words[2], -kFarthest, kFarthest, place.top)) {
      place.hasPosition = true;
    } else if (words.size() == 2 && words[0] == "full-screen" && !screenSaid &&
               ParseNumber(words[1], 0, 1, flag)) {
      place.fullScreen = flag == 1;
      screenSaid = true;
    } else {
      return std::nullopt;
    }
  }
  // The position may be absent, the other two may not; an empty text also ends here.
  if (!sized || !screenSaid) return std::nullopt;
  return place;
}

std::optional<WindowPlace> ReadWindowPlace(const std::filesystem::path& file) {
  const std::u16string path = PathText(file);
  // A missing file is the normal first run, so it returns before any Note.
  if (!FileExists(path)) return std::nullopt;
  const FileHandle stream = OpenReadableStream(path);
  if (!stream) {
    Note(file, "cannot be opened as a file");
    return std::nullopt;
  }
  // Room for one byte more than the limit: a read that fills all 4097 shows that the file is too
  // large, without reading the rest.
  std::string text(kLargestFile + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), stream.get()));
  // fread also stops short at the end of the file; ferror tells a failed read from that.
  if (std::ferror(stream.get()) != 0) {
    Note(file, "cannot be read");
    return std::nullopt;
  }
  const std::optional<WindowPlace> place = text.size() > kLargestFile ? std::nullopt : ParseWindowPlace(text);
  if (!place) Note(file, "holds no window place");
  return place;
}

bool WriteWindowPlace(const std::filesystem::path& file, const WindowPlace& place) {
  std::string failure;
  if (!MakeUserFolder(file.parent_path(), failure)) return false;
  PendingFile pending;
  // Commit is reached only when the file was opened and the whole text written.
  return pending.Open(PathText(file)) && pending.Write(FormatWindowPlace(place)) && pending.Commit();
}

WindowPlace FirstWindowPlace(int32_t frameWidth, int32_t frameHeight, int32_t displayWidth,
                             int32_t displayHeight) {
  int32_t multiple = 1;
  if (frameWidth > 0 && frameHeight > 0) {
    // For an 800x600 frame on a 3840x2160 display, two thirds are 2560x1440, which hold 3 frames
    // across and 2 down, so the multiple is 2 and the window 1600x1200. On a small display the
    // division gives 0, and the outer max raises it to 1.
    multiple = std::max(1, std::min(displayWidth * 2 / 3 / frameWidth, displayHeight * 2 / 3 / frameHeight));
  }
  WindowPlace place;
  place.clientWidth = frameWidth * multiple;
  place.clientHeight = frameHeight * multiple;
  return place;
}

WindowPlace FitToDisplay(WindowPlace place, int32_t frameWidth, int32_t frameHeight, int32_t displayWidth,
                         int32_t displayHeight) {
  // The inner max keeps the upper bound from falling below the lower one on a display smaller than
  // half the frame, since std::clamp needs them in order.
  place.clientWidth = std::clamp(place.clientWidth, frameWidth / 2, std::max(frameWidth / 2, displayWidth));
  place.clientHeight =
      std::clamp(place.clientHeight, frameHeight / 2, std::max(frameHeight / 2, displayHeight));
  if (place.hasPosition) {
    // Uses the width as just fitted, so the size must be settled first. On a 1920 pixel wide
    // display left may be at most 1820; an 800 wide window must have left at -700 or more to keep
    // 100 pixels in view.
    const bool reachable = place.left <= displayWidth - kGripWidth &&
                           place.left + place.clientWidth >= kGripWidth && place.top >= 0 &&
                           place.top <= displayHeight - kGripHeight;
    // left and top keep their old numbers when the position is dropped, so readers must look at
    // hasPosition first.
    place.hasPosition = reachable;
  }
  return place;
}
