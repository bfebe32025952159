#include "window/sdl/sudden_endings.h"

#include <X11/Xlib.h>
#include <signal.h>

#include <csignal>

#include "os/sudden_end.h"
#include "os/system_services.h"

namespace {

void ForwardAsTerminate(int) {
  std::raise(SIGTERM);
}

int OnDisplayConnectionLost(Display*) {
  TellPlayer("the connection to the display was lost");
  EndSuddenly(kExitDisplayLost);
}

}  // namespace

void ForwardEndingSignals() {
  for (const int signalNumber : {SIGHUP, SIGQUIT}) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction forward {};
    forward.sa_handler = ForwardAsTerminate;
    sigemptyset(&forward.sa_mask);
    ::sigaction(signalNumber, &forward, nullptr);
  }
}

void CatchLostX11Connection() {
  XSetIOErrorHandler(OnDisplayConnectionLost);
}
