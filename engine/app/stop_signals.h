#pragma once
// Stop requests from outside the program: SIGTERM, SIGINT and SIGHUP. Once installed, the first of them
// is only noted; the app reads it at the end of the frame and quits, so the run finishes its frame, saves
// and exits instead of dying in the middle of a write. A second signal of the same kind ends the process
// at once (the handler resets itself), for a run that does not get to its end.
//
//   StopSignals::Install();                      // once, after the window and the platform are up
//   ... main loop ...
//   if (int s = StopSignals::Received()) return 128 + s;  // the shell's status for "ended by signal s"
namespace engine {

class StopSignals {
 public:
  // Takes over the three signals from anything installed before (the platform layer has its own).
  static void Install();
  // The first stop signal received since Install(), or 0.
  static int Received();
  // Forgets the signal received (for tests that raise one).
  static void Clear();
};

}  // namespace engine
