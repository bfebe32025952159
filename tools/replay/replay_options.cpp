/*
 * Matches each argument against a small table whose rows point at the fields of the result, so one
 * loop handles all value options. It stops at the first argument it cannot accept, and the caller
 * then gets only the message.
 */
#include "tools/replay/replay_options.h"

#include <array>

const char kReplayUsage[] =
    "usage: komorebiya-replay [--dir DIR] [--keys \"KEY ...\"] [--shot FILE.png] [--debug FILE] "
    "[--state FILE]\n"
    "  --dir DIR      run the game in DIR (Data/ is read there, files are written there)\n"
    "  --keys KEYS    keys pressed one after another: Z X Up Down Left Right Space Enter Escape F1,\n"
    "                 each optionally followed by *N for N presses, and lose (the device is lost)\n"
    "  --shot FILE    the last frame drawn, as an 800x600 PNG\n"
    "  --debug FILE   everything written to the debug output, as UTF-8\n"
    "  --state FILE   the game state after the keys, as JSON\n";

std::optional<ReplayOptions> ParseReplayOptions(const std::vector<std::string>& args, std::string* error) {
  ReplayOptions options;
  struct Named {
    const char* name;
    std::string* value;
  };
  // The order matters: the empty-value check below knows --keys by its index, 1.
  const std::array<Named, 5> named = {{
      {"--dir", &options.dir},
      {"--keys", &options.keys},
      {"--shot", &options.shotPath},
      {"--debug", &options.debugPath},
      {"--state", &options.statePath},
  }};
  std::array<bool, named.size()> seen{};

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Reading goes on after --help, so a bad argument later in the line still makes the parse
    // fail.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    const size_t equals = arg.find('=');
    // Without '=' equals is npos and name is the whole argument. Only the first '=' cuts, so a
    // value may contain more of them.
    const std::string name = arg.substr(0, equals);
    size_t which = named.size();
    for (size_t n = 0; n < named.size(); ++n) {
      if (name == named[n].name) which = n;
    }
    if (which == named.size()) {
      *error = arg.starts_with("-") ? "unknown option '" + name + "'" : "unexpected argument '" + arg + "'";
      return std::nullopt;
    }
    if (seen[which]) {
      *error = "option '" + name + "' given twice";
      return std::nullopt;
    }
    seen[which] = true;
    // Without '=' the next argument is the value, whatever it looks like; ++i keeps it from being
    // read again as an option.
    if (equals != std::string::npos) {
      *named[which].value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      *named[which].value = args[++i];
    } else {
      *error = "option '" + name + "' needs a value";
      return std::nullopt;
    }
    if (which != 1 && named[which].value->empty()) {
      *error = "option '" + name + "' needs a value";
      return std::nullopt;
    }
  }
  return options;
}
