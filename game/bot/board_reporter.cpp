// Scores and their proving runs to the leaderboard.
#include "game/bot/board_reporter.h"

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "game/data/user_data.h"
#include "game/services/board_client.h"

namespace bot {

BoardReporter::BoardReporter(engine::App& app, const RunRecord& start)
    : app_(app), recorder_(RunRecorder::InMemory(start)) {
  Common::GameEvent::AddListener(Common::GameEventID::GameOver, this, &BoardReporter::OnGameOver);
  hook_ = app_.AddHook(engine::FramePhase::Input, [this] {
    if (due_) Report();
  });
}

BoardReporter::~BoardReporter() {
  app_.RemoveHook(hook_);
  Common::GameEvent::RemoveListener(Common::GameEventID::GameOver, this, &BoardReporter::OnGameOver);
}

void BoardReporter::OnGameOver(const Common::IEventData&) {
  due_ = true;
}

void BoardReporter::Report() {
  due_ = false;
  game::BoardClient& board = game::BoardClient::Ins();
  if (!board.configured() || game::BoardClient::offline()) return;
  UserData& data = UserData::Instance();
  int32_t level = data.GetUnlockLevel();
  // The record so far: copied here, packed and sent on the client's thread.
  std::string record;
  if (level > board.provenLevel() && recorder_) {
    if (recorder_->size() > kMaxRecordInMemory) {
      engine::Log::Warning(
          "leaderboard: this run is too long to prove; its unlock level waits for a new start");
      recorder_.reset();
    } else {
      record = recorder_->Snapshot(app_.clock().frameCount);
    }
  }
  board.SubmitScore(data.GetGold(), level, std::move(record));
  ++sent_;
}

}  // namespace bot
