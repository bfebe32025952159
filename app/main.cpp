// The game's entry: --help and --version answered, otherwise the shell on the machine's real windows,
// with its files found from where the executable is.
#include "app/app_shell.h"
#include "app/command_line.h"
#include "os/game_folders.h"
#include "window/native_window_system.h"

int main(int argc, char** argv) {
  if (const std::optional<int> status = AnswerCommandLine(argc, argv)) return *status;
  std::unique_ptr<WindowSystem> windowSystem = MakeNativeWindowSystem();
  return RunGame(*windowSystem, GameFoldersOfThisProgram());
}
