// Recording a run's input and game commands, and playing them back.
#include "game/bot/run_recording.h"

#include <chrono>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "game/core/language_manager.h"
#include "game/data/local_date.h"

namespace bot {

namespace {
constexpr const char* kUserDataKey = "UserData";
}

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
  start.seed = app.options().seed;
  start.fixedDelta = app.options().fixedDelta > 0 ? app.options().fixedDelta : 0;
  start.scene = scene;
  start.clock = std::chrono::duration_cast<std::chrono::seconds>(LocalDate::Now().time_since_epoch()).count();
  engine::Settings& settings = app.settings();
  if (settings.HasKey(kUserDataKey)) start.userData = settings.GetString(kUserDataKey);
  if (settings.HasKey(Common::LanguageManager::conf_Name))
    start.language = settings.GetInt(Common::LanguageManager::conf_Name);
  start.inputMapping = engine::Input::mapping().ToJson();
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
  RunRecorder* self = recorder.get();
  recorder->inputObserver_ =
      engine::Input::AddEventObserver([self](const engine::InputEvent& event, int frame) {
        self->Write({frame, event});
      });
  recorder->commandObserver_ = GameCommand::AddObserver([self](const GameCommand& command) {
    self->Write({engine::Time::frameCount(), command});
  });
  return recorder;
}

RunRecorder::~RunRecorder() {
  engine::Input::RemoveEventObserver(inputObserver_);
  GameCommand::RemoveObserver(commandObserver_);
  if (!finished_) Finish(-1);
}

void RunRecorder::Write(const RunRecord::Entry& entry) {
  if (finished_) return;
  out_ << RunRecord::FormatEntry(entry);
  ++entries_;
}

bool RunRecorder::Finish(int frames) {
  if (finished_) return true;
  finished_ = true;
  engine::Input::RemoveEventObserver(inputObserver_);
  GameCommand::RemoveObserver(commandObserver_);
  if (frames >= 0) out_ << RunRecord::FormatEnd(frames);
  out_.flush();
  bool ok = bool(out_);
  out_.close();
  if (!ok) engine::Log::Error("record: writing " + path_.string() + " failed; the record is incomplete");
  return ok;
}

// ---- RunReplayer ----------------------------------------------------------------------------------------

RunReplayer::RunReplayer(engine::App& app, RunRecord record) : app_(app), record_(std::move(record)) {
  PlayDue();
  hook_ = app_.AddHook(engine::FramePhase::EndOfFrame, engine::HookOrder::kGame, [this] { PlayDue(); });
}

RunReplayer::~RunReplayer() {
  app_.RemoveHook(hook_);
}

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
