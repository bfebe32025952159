/*
 * Starts Xvfb as a child process, waits for the display number on a pipe and points DISPLAY at it;
 * the destructor restores DISPLAY, then ends and reaps the child. When a step fails, DISPLAY is
 * left alone and Display() stays empty.
 */
#include "tests/support/own_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): kill is POSIX's
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

OwnXServer::OwnXServer(int width, int height, const std::vector<std::string>& options) {
  int ready[2];
  if (pipe(ready) != 0) return;
  // The server writes its display number to the pipe once it takes clients.
  std::vector<std::string> words = {
      "Xvfb",      "-displayfd", std::to_string(ready[1]),
      "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
      "-nolisten", "tcp"};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> arguments;
  // These pointers lead into the strings of words, which must not change from here until execvp.
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // The server ends with the test program, however that ends (an X error ends it at once).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(ready[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execvp("Xvfb", arguments.data());
    // Leaves without running the exit handlers copied from the test program.
    _exit(127);
  }
  // With the parent's write end open, a server that died would never show as end of file.
  close(ready[1]);
  if (pid_ < 0) {
    close(ready[0]);
    return;
  }
  std::string number;
  char c = 0;
  pollfd readable{ready[0], POLLIN, 0};
  while (poll(&readable, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  // A number counts once its newline has come: "42" and a newline give ":42".
  if (c != '\n' || number.empty()) return;
  display_ = ":" + number;
  const char* previous = std::getenv("DISPLAY");
  hadDisplay_ = previous != nullptr;
  if (hadDisplay_) previousDisplay_ = previous;
  setenv("DISPLAY", display_.c_str(), 1);
}

OwnXServer::~OwnXServer() {
  if (!display_.empty()) {
    if (hadDisplay_) {
      setenv("DISPLAY", previousDisplay_.c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}
