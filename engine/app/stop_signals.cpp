// The stop signals' handler: async-signal-safe, it only stores the signal's number.
#include "engine/app/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>

namespace engine {

namespace {

std::atomic<int> received{0};

extern "C" void NoteStopSignal(int signal) {
  int none = 0;
  received.compare_exchange_strong(none, signal);
}

}  // namespace

void StopSignals::Install() {
  // SDL turns these signals into a quit event of its own when it starts; the app's own request is the
  // one place a stop comes from, so SDL leaves them alone.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  struct sigaction action {};
  action.sa_handler = NoteStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;  // writes in progress are not cut short by EINTR
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    sigaction(signal, &action, nullptr);
}

int StopSignals::Received() {
  return received.load();
}

void StopSignals::Clear() {
  received = 0;
}

}  // namespace engine
