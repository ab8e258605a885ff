#pragma once
// Recording a run and playing one back (see run_record.h for what a record holds).
//
//   RunRecord start = bot::CaptureStart(app, "Boot");         // before the first scene loads
//   auto recorder = bot::RunRecorder::Open("run.txt", start, error);
//   ... frames ...
//   recorder->Finish(frames);
//
//   bot::ApplyStart(app, record);                             // before the first scene loads
//   bot::RunReplayer replay(app, record);                     // then run record.frames frames
//
//   auto session = bot::RunRecorder::InMemory(start);         // the same, kept in memory:
//   std::string text = session->Snapshot(frames);             // the record of the run so far
//
// On the real clock a recording keeps each frame's length (rounded to the microsecond, which the run then
// uses too) and a replay gives the frames those lengths back, so a run on the real clock replays as exactly
// as one on a fixed step. A replay never talks to the leaderboard.
//
// Input events are observed as the input step processes them and played back by injecting them just
// before that step of the same frame. Game commands are observed as they are performed and played back at
// the end of the frame before the one they are recorded under (the frame counter has moved on by then),
// which is where the bot performs them. Main thread only.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/bot/run_record.h"

namespace engine {
class App;
}

namespace bot {

// The start of a run as the app stands now: the game version, the app's seed and clock step, `scene`, the
// local clock, the saved document, the language and leaderboard settings, the input mapping in force and
// the screen size. Pins the local clock (below).
RunRecord CaptureStart(engine::App& app, const std::string& scene);
// Puts a record's start into the app: the saved document, the language and leaderboard settings (removed
// when the record has none), the input mapping, and the local clock pinned to the record's.
void ApplyStart(engine::App& app, const RunRecord& record);
// From now on the local clock (calendar days, stamps) reads `start` (seconds since 1970) plus the app's
// unscaled game time, so a run on a fixed clock step sees the same days every time.
void PinLocalClock(engine::App& app, int64_t start);

class RunRecorder {
 public:
  // Writes the header to `path` now and every entry as it happens. nullptr, with `error`, when the file
  // can't be written.
  static std::unique_ptr<RunRecorder> Open(const std::filesystem::path& path, const RunRecord& start,
                                           std::string& error);
  // Keeps the record in memory; Snapshot() reads it.
  static std::unique_ptr<RunRecorder> InMemory(const RunRecord& start);
  // Stops observing; writes the end line unless Finish did.
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  // Writes the end line with the number of frames the run lasted and closes the file. False (logged) if
  // anything failed to be written.
  bool Finish(int frames);
  int entryCount() const { return entries_; }
  // An in-memory record so far, ended after `frames` frames (the frames run until now).
  std::string Snapshot(int frames) const;
  // Bytes kept in memory so far.
  size_t size() const { return memory_.size(); }

 private:
  RunRecorder() = default;
  void Observe();
  void Write(const std::string& line);
  void StopObserving();

  std::filesystem::path path_;
  std::ofstream out_;
  bool inMemory_ = false;
  std::string memory_;
  int inputObserver_ = 0;
  int commandObserver_ = 0;
  engine::App* app_ = nullptr;  // whose frame lengths are kept (a run on the real clock)
  int deltaFilter_ = 0;
  int entries_ = 0;
  bool finished_ = false;
};

class RunReplayer {
 public:
  // Plays frame 0's entries now and the rest from an end-of-frame hook of the app.
  RunReplayer(engine::App& app, RunRecord record);
  ~RunReplayer();
  RunReplayer(const RunReplayer&) = delete;
  RunReplayer& operator=(const RunReplayer&) = delete;

  // Every entry has been played.
  bool finished() const { return next_ >= record_.entries.size(); }
  const RunRecord& record() const { return record_; }

 private:
  void PlayDue();

  engine::App& app_;
  RunRecord record_;
  size_t next_ = 0;
  int hook_ = 0;
  int deltaFilter_ = 0;
};

}  // namespace bot
