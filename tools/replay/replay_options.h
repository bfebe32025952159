// The replay tool's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ReplayOptions {
  std::string dir;  // empty: the current directory
  std::string keys;
  std::string shotPath;
  std::string debugPath;
  std::string statePath;
  bool help = false;
};

// The options in args (the program name excluded), or nullopt with error naming the first argument
// that could not be read. Each option takes one value, as "--opt VALUE" or "--opt=VALUE", at most once.
std::optional<ReplayOptions> ParseReplayOptions(const std::vector<std::string>& args, std::string* error);

extern const char kReplayUsage[];
