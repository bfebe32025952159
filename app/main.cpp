// The game's entry: the shell on real windows, with its files found from where the executable is. The
// game reads no command line.
#include "app/app_shell.h"
#include "platform/game_folders.h"
#include "platform/sdl_window_system.h"

int main() {
  SdlWindowSystem windowSystem;
  return RunGame(windowSystem, GameFoldersOfThisProgram());
}
