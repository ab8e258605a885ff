// Recording a run's input and game commands, and playing them back.
#include "game/bot/run_recording.h"

#include <chrono>
#include <cmath>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/ui/ui_system.h"
#include "game/bot/game_version.h"
#include "game/core/language_manager.h"
#include "game/data/local_date.h"
#include "game/services/board_client.h"

namespace bot {

namespace {
// Captures the state a run starts from, streams its events to a text file and feeds them back
// later. CaptureStart and ApplyStart mirror each other over the same settings keys, and both end
// by pinning the local clock. RunRecorder then appends entries from two observers until Finish,
// while RunReplayer walks a record's entries with a cursor driven by the app's frame counter.
constexpr const char* kUserDataKey = "UserData";
}

// The sum is worked out at each read: start 1757160000 with unscaledTime 2.5 reads 2.5 seconds
// past the start. The source keeps a pointer to the app, so the app must outlive its use.
void PinLocalClock(engine::App& app, int64_t start) {
  engine::App* owner = &app;
  LocalDate::SetSource([owner, start] {
    auto at = std::chrono::system_clock::time_point(std::chrono::seconds(start));
    return at + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    std::chrono::duration<double>(owner->clock().unscaledTime));
  });
}

RunRecord CaptureStart(engine::App& app, const std::string& scene) {
  RunRecord start;
  start.gameVersion = std::string(GameVersion());
  start.seed = app.options().seed;
  start.fixedDelta = app.options().fixedDelta > 0 ? app.options().fixedDelta : 0;
  start.scene = scene;
  start.clock = std::chrono::duration_cast<std::chrono::seconds>(LocalDate::Now().time_since_epoch()).count();
  engine::Settings& settings = app.settings();
  if (settings.HasKey(kUserDataKey)) start.userData = settings.GetString(kUserDataKey);
  if (settings.HasKey(Common::LanguageManager::conf_Name))
    start.language = settings.GetInt(Common::LanguageManager::conf_Name);
  if (settings.HasKey(game::BoardClient::kAddressKey))
    start.leaderboard = settings.GetString(game::BoardClient::kAddressKey);
  start.inputMapping = engine::Input::mapping().ToJson();
  if (engine::UISystem::Exists()) {
    engine::Vector2Int screen = engine::UISystem::Ins().screenSize();
    start.screenWidth = screen.x;
    start.screenHeight = screen.y;
  }
  PinLocalClock(app, start.clock);
  return start;
}

void ApplyStart(engine::App& app, const RunRecord& record) {
  engine::Settings& settings = app.settings();
  if (record.userData)
    settings.SetString(kUserDataKey, *record.userData);
  else
    settings.DeleteKey(kUserDataKey);
  if (record.language)
    settings.SetInt(Common::LanguageManager::conf_Name, *record.language);
  else
    settings.DeleteKey(Common::LanguageManager::conf_Name);
  if (record.leaderboard)
    settings.SetString(game::BoardClient::kAddressKey, *record.leaderboard);
  else
    settings.DeleteKey(game::BoardClient::kAddressKey);
  engine::InputMapping mapping = engine::InputMapping::Defaults();
  if (!record.inputMapping.empty()) {
    std::string error;
    if (!engine::InputMapping::Parse(record.inputMapping, engine::InputMapping::Defaults(), mapping, error)) {
      engine::Log::Error("replay: the recorded input mapping can't be read (" + error +
                         "); using the defaults");
      mapping = engine::InputMapping::Defaults();
    }
  }
  engine::Input::SetMapping(std::move(mapping));
  PinLocalClock(app, record.clock);
}

// ---- RunRecorder ----------------------------------------------------------------------------------------

std::unique_ptr<RunRecorder> RunRecorder::Open(const std::filesystem::path& path, const RunRecord& start,
                                               std::string& error) {
  std::unique_ptr<RunRecorder> recorder(new RunRecorder());
  recorder->path_ = path;
  recorder->out_.open(path, std::ios::binary | std::ios::trunc);
  if (!recorder->out_) {
    recorder->finished_ = true;  // nothing to close
    error = "cannot write the record " + path.string();
    return nullptr;
  }
  recorder->out_ << start.FormatHeader();
  recorder->Observe();
  return recorder;
}

std::unique_ptr<RunRecorder> RunRecorder::InMemory(const RunRecord& start) {
  std::unique_ptr<RunRecorder> recorder(new RunRecorder());
  recorder->inMemory_ = true;
  recorder->memory_ = start.FormatHeader();
  recorder->Observe();
  return recorder;
}

void RunRecorder::Observe() {
  inputObserver_ = engine::Input::AddEventObserver([this](const engine::InputEvent& event, int frame) {
    Write(RunRecord::FormatEntry({frame, event}));
  });
  commandObserver_ = GameCommand::AddObserver([this](const GameCommand& command) {
    Write(RunRecord::FormatEntry({engine::Time::frameCount(), command}));
  });
  // On the real clock every frame's length joins the record, rounded so its text gives it back exactly.
  app_ = engine::App::TryCurrent();
  if (app_ && app_->options().fixedDelta <= 0)
    deltaFilter_ = app_->AddDeltaFilter([this](double real) {
      double kept = std::round(real * 1e6) / 1e6;
      Write(RunRecord::FormatDelta(app_->clock().frameCount, kept));
      return kept;
    });
}

void RunRecorder::StopObserving() {
  engine::Input::RemoveEventObserver(inputObserver_);
  GameCommand::RemoveObserver(commandObserver_);
  if (app_ && deltaFilter_ && engine::App::TryCurrent() == app_) app_->RemoveDeltaFilter(deltaFilter_);
  inputObserver_ = commandObserver_ = deltaFilter_ = 0;
}

RunRecorder::~RunRecorder() {
  StopObserving();
  if (!finished_) Finish(-1);
}

void RunRecorder::Write(const std::string& line) {
  if (finished_) return;
  if (inMemory_)
    memory_ += line;
  else
    out_ << line;
  ++entries_;
}

std::string RunRecorder::Snapshot(int frames) const {
  return memory_ + RunRecord::FormatEnd(frames);
}

bool RunRecorder::Finish(int frames) {
  if (finished_) return true;
  finished_ = true;
  StopObserving();
  if (inMemory_) return true;
  if (frames >= 0) out_ << RunRecord::FormatEnd(frames);
  out_.flush();
  bool ok = bool(out_);
  out_.close();
  if (!ok) engine::Log::Error("record: writing " + path_.string() + " failed; the record is incomplete");
  return ok;
}

// ---- RunReplayer ----------------------------------------------------------------------------------------

RunReplayer::RunReplayer(engine::App& app, RunRecord record) : app_(app), record_(std::move(record)) {
  game::BoardClient::SetOffline(true);  // the run talked to the leaderboard once; its replay must not again
  PlayDue();
  hook_ = app_.AddHook(engine::FramePhase::EndOfFrame, engine::HookOrder::kGame, [this] { PlayDue(); });
  if (!record_.frameDeltas.empty())
    deltaFilter_ = app_.AddDeltaFilter([this](double real) {
      size_t frame = size_t(app_.clock().frameCount);
      return frame < record_.frameDeltas.size() ? record_.frameDeltas[frame] : real;
    });
}

RunReplayer::~RunReplayer() {
  app_.RemoveHook(hook_);
  app_.RemoveDeltaFilter(deltaFilter_);
  game::BoardClient::SetOffline(false);
}

// Relies on entries sorted by frame, since it stops at the first later one. With entries at 124,
// 124 and 130, a counter of 124 plays two and leaves the third waiting.
void RunReplayer::PlayDue() {
  int frame = app_.clock().frameCount;
  while (next_ < record_.entries.size() && record_.entries[next_].frame <= frame) {
    const RunRecord::Entry& entry = record_.entries[next_++];
    if (auto* event = std::get_if<engine::InputEvent>(&entry.what))
      engine::Input::Inject(*event);
    else
      GameCommand::Perform(std::get<GameCommand>(entry.what));
  }
}

}  // namespace bot
