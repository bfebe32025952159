// A private working folder for a fuzz harness, so that the files it writes for the game to read
// (Data/...) never touch the repository. Made once per process; the harness runs inside it.
#pragma once

#include <filesystem>

// Creates a fresh folder with a Data/ subfolder, makes it the working directory and returns it.
std::filesystem::path EnterScratchFolder();
