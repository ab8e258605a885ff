#pragma once
// BoardReporter: after each game, sends the player's gold and unlock level to the leaderboard
// (game::BoardClient), and with them the record of the run so far when the unlock level is above the one the
// service has proven, so the service can replay the run and prove it. The run is recorded in memory from
// the program's start, the only point a record can start from; nothing is sent without a leaderboard
// address, and a replay makes no reporter.
//
//   bot::RunRecord start = bot::CaptureStart(app, "Boot");   // before the first scene loads
//   bot::BoardReporter reporter(app, start);
//
// The report goes out at the start of the frame after the game-over event, when the frame that paid the
// game's gold has ended: the record then stops exactly where the saved data stands. Main thread only.
#include <cstddef>
#include <memory>

#include "game/bot/run_record.h"
#include "game/bot/run_recording.h"
#include "game/core/game_event.h"

namespace engine {
class App;
}

namespace bot {

class BoardReporter : public Common::ListenerOwner {
 public:
  // Past this much record text the run is far too long to prove (a record packs to about 1 kB for every
  // 30 s of play, and the service takes 1 MiB packed), and the reporter stops keeping it.
  static constexpr size_t kMaxRecordInMemory = 64u << 20;

  BoardReporter(engine::App& app, const RunRecord& start);
  ~BoardReporter() override;
  BoardReporter(const BoardReporter&) = delete;
  BoardReporter& operator=(const BoardReporter&) = delete;

  int reportsSent() const { return sent_; }

 private:
  void OnGameOver(const Common::IEventData&);
  void Report();

  engine::App& app_;
  std::unique_ptr<RunRecorder> recorder_;
  int hook_ = 0;
  bool due_ = false;
  int sent_ = 0;
};

}  // namespace bot
