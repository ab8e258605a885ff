// Scores and their proving runs to the leaderboard.
#include "game/bot/board_reporter.h"

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "game/content/transfer_encoding.h"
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
  BoardClient& board = BoardClient::Ins();
  if (!board.configured() || BoardClient::offline()) return;
  UserData& data = UserData::Instance();
  int32_t level = data.GetUnlockLevel();
  std::string packed;
  if (level > board.provenLevel() && recorder_ && !tooLong_) {
    packed = Common::Gzip(recorder_->Snapshot(app_.clock().frameCount));
    if (packed.size() > kMaxPackedRecord || recorder_->size() > kMaxRecordInMemory) {
      // Kept from now on only as far as memory goes: a restart begins a new, provable run.
      engine::Log::Warning(
          "leaderboard: this run is too long to prove; its unlock level waits for a new start");
      tooLong_ = true;
      recorder_.reset();
      packed.clear();
    }
  }
  board.SubmitScore(data.GetGold(), level, std::move(packed));
  ++sent_;
}

}  // namespace bot
