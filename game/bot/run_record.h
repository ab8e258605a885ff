#pragma once
// RunRecord: what a run needs to be played again. The start (seed, clock step, first scene, the local
// clock, the saved data and language setting, the input mapping) and, frame by frame, every input event
// the run processed and every game command it performed. On a fixed clock step a run is deterministic, so
// playing the record back ends where the run ended.
//
// The text form, one item a line:
//   serpentforge-record 1
//   game 3f9c0a17d2e4b861                   the game version that made it (game_version.h)
//   seed 1
//   fixed-dt 0.0333333333
//   scene Boot
//   clock 1757160000                       the local clock at the start, seconds since 1970
//   userdata "{...}"                       the saved document as a JSON string (absent: a new player)
//   language 0                             (absent: not set)
//   mode versus                            the kind of game the run began with (absent: solo)
//   mapping {...}                          the input mapping in force, one line of JSON
//   screen 1080 1920                       the screen in pixels (pointer positions are pixels of it)
//   leaderboard "http://127.0.0.1:8787"    the leaderboard address setting (absent: not set)
//   0 dt 0                                 a frame's real length in seconds, every frame of a run on the
//   1 dt 0.016667                          real clock (none on a fixed clock step)
//   124 axis LeftX 0.5                     an input event (engine/input/input_event.h) at its frame
//   130 call GamePlay                      a game command (game_command.h) at its frame
//   end 1500                               the number of frames the run lasted
// Frames never go down. Blank lines and lines starting with '#' are ignored.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/input_event.h"
#include "game/bot/game_command.h"

namespace bot {

struct RunRecord {
  static constexpr std::string_view kMagic = "serpentforge-record 1";

  struct Entry {
    int frame = 0;
    std::variant<engine::InputEvent, GameCommand> what;
    bool operator==(const Entry&) const = default;
  };

  std::string gameVersion;  // empty: not stated
  uint64_t seed = 1;
  double fixedDelta = 0;  // 0: the run used the real clock (see frameDeltas)
  std::string scene = "Boot";
  int64_t clock = 0;
  std::optional<std::string> userData;
  std::optional<int> language;
  std::string mode = "solo";
  std::string inputMapping;               // JSON; empty: the defaults
  int screenWidth = 0, screenHeight = 0;  // 0: not stated
  std::optional<std::string> leaderboard;
  std::vector<Entry> entries;
  std::vector<double> frameDeltas;  // by frame, from 0 on: what the real clock gave each frame
  int frames = -1;                  // from the "end" line; -1 when the run did not get to write one

  // The lines before the entries, each ending in a newline.
  std::string FormatHeader() const;
  static std::string FormatEntry(const Entry& entry);
  static std::string FormatDelta(int frame, double seconds);
  static std::string FormatEnd(int frames);
  // All of it.
  std::string Format() const;

  // nullopt with `error` ("line 7: ...") for text that is not a record.
  static std::optional<RunRecord> Parse(std::string_view text, std::string& error);
};

}  // namespace bot
