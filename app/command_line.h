// The game's command line: --help and --version answer with a line each and end the run; anything
// else is refused with a line on standard error. With no arguments the game is played.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CommandLineReply {
  int status = 0;
  std::string line;      // with its line end
  bool toError = false;  // standard error rather than standard output
};

// What the arguments (without the program's name) ask for: nothing when the game is to be played.
std::optional<CommandLineReply> ReplyToCommandLine(const std::vector<std::string_view>& arguments);

// ReplyToCommandLine on main's arguments, with the reply printed: the exit status when the run ends
// here, nothing when the game is to be played.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv);
