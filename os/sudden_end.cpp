/*
 * Holds one last piece of work and ends the process without running destructors or atexit
 * handlers.
 */
#include "os/sudden_end.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

std::function<void()>& Work() {
  static std::function<void()> work;
  return work;
}

}  // namespace

void SetSuddenEndWork(std::function<void()> work) {
  Work() = std::move(work);
}

void RunSuddenEndWork() {
  // Emptied before the work runs, so a call from within it finds nothing.
  std::function<void()> work = std::exchange(Work(), nullptr);
  if (work) work();
}

void EndSuddenly(int status) {
  RunSuddenEndWork();
  std::fflush(nullptr);
  std::_Exit(status);
}
