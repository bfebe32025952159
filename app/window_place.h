// The window's place, kept from one run to the next in the player's configuration folder: its client
// size, where its frame was (when the window system lets the game know) and whether the game was in
// full screen. A small text file, written whole or not at all; one that cannot be read is passed over
// with a line on the debugger output, and the game starts as on its first run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct WindowPlace {
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
  bool hasPosition = false;
  int32_t left = 0;  // the frame's top-left corner on the screen
  int32_t top = 0;
  bool fullScreen = false;
};

// The file's name in the configuration folder.
inline constexpr char kWindowPlaceFile[] = "window.txt";

std::string FormatWindowPlace(const WindowPlace& place);
// Nothing unless text is a whole place as FormatWindowPlace writes it, every number in range.
std::optional<WindowPlace> ParseWindowPlace(std::string_view text);

// Nothing when file is missing (a first run), or, with one line on the debugger output naming it,
// when it cannot be read or holds no place.
std::optional<WindowPlace> ReadWindowPlace(const std::filesystem::path& file);
// Writes the file whole or not at all, making its folder when missing; false when it could not.
bool WriteWindowPlace(const std::filesystem::path& file, const WindowPlace& place);

// A first run's window: the largest whole multiple of the frame that fits in about two thirds of the
// display each way, and at least the frame itself; placed by the window system.
WindowPlace FirstWindowPlace(int32_t frameWidth, int32_t frameHeight, int32_t displayWidth,
                             int32_t displayHeight);

// A kept place made to suit the display it comes back to: no larger than the display, no smaller than
// half the frame each way, and its position dropped unless enough of the frame would be on the display
// to take hold of it.
WindowPlace FitToDisplay(WindowPlace place, int32_t frameWidth, int32_t frameHeight, int32_t displayWidth,
                         int32_t displayHeight);
