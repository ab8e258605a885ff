#pragma once
// ClockHold: the game clock stands still while anyone holds it. The settings page and quick buy hold it
// while they are shown, and a paused game holds it until the player resumes; the clock runs again only
// once every holder has let go, so closing one of them never starts a game another one still stops.
//
//   Common::ClockHold::Take(this);     // time scale 0
//   Common::ClockHold::Release(this);  // time scale 1 again when nobody else holds it
//
// Holders are told apart by address. The holds belong to the app's clock and end with it. Main thread only.
namespace Common {

class ClockHold {
 public:
  // Stops the clock for `holder`; taking a hold twice is one hold.
  static void Take(const void* holder);
  // Ends `holder`'s hold; one it never took is ignored.
  static void Release(const void* holder);
  static bool Holds(const void* holder);
  // True while any hold is taken.
  static bool Held();
};

}  // namespace Common
