/*
 * Chooses a reply from the arguments without printing it, so the choice can be checked by itself,
 * then prints it to the stream it names and gives the caller its exit status.
 */
#include "app/command_line.h"

#include <cstdio>

#include "app/exit_status.h"

#ifndef KOMOREBIYA_VERSION
#error "the build gives the game's version as KOMOREBIYA_VERSION"
#endif

namespace {

constexpr char kHelpLine[] =
    "Usage: komorebiya [--help | --version]  A management game in Japanese; in the game, F1 shows the "
    "keys.\n";
constexpr char kVersionLine[] = "komorebiya " KOMOREBIYA_VERSION "\n";

}  // namespace

std::optional<CommandLineReply> ReplyToCommandLine(const std::vector<std::string_view>& arguments) {
  if (arguments.empty()) return std::nullopt;
  // Only the first argument counts: "--version --help" answers with the version, and whatever
  // follows is neither read nor refused.
  const std::string_view first = arguments.front();
  if (first == "--help" || first == "-h") return CommandLineReply{0, kHelpLine, false};
  if (first == "--version") return CommandLineReply{0, kVersionLine, false};
  return CommandLineReply{kExitStartFailed,
                          "komorebiya: unknown argument '" + std::string(first) + "' (try --help)\n", true};
}

std::optional<int> AnswerCommandLine(int argc, const char* const* argv) {
  std::vector<std::string_view> arguments;
  // Starts at 1 to leave out the program's name; the views point into argv and copy nothing.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const std::optional<CommandLineReply> reply = ReplyToCommandLine(arguments);
  if (!reply) return std::nullopt;
  std::fputs(reply->line.c_str(), reply->toError ? stderr : stdout);
  return reply->status;
}
