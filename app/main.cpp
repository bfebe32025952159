// The game's entry: the shell on the machine's real windows, with its files found from where the
// executable is. The game reads no command line.
#include "app/app_shell.h"
#include "os/game_folders.h"
#include "window/native_window_system.h"

int main() {
  std::unique_ptr<WindowSystem> windowSystem = MakeNativeWindowSystem();
  return RunGame(*windowSystem, GameFoldersOfThisProgram());
}
