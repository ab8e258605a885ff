// serpentforge: reads the command line, builds the app with its backends, and runs the main loop.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/desktop_habits.h"
#include "app/program_setup.h"
#include "app/report.h"
#include "engine/app/app.h"
#include "engine/app/stop_signals.h"
#include "engine/platform/log.h"
#include "engine/platform/process_stats.h"
#include "engine/render/render_system.h"
#include "game/bot/auto_player.h"
#include "game/bot/board_reporter.h"
#include "game/bot/run_recording.h"
#include "game/bot/run_stats.h"
#include "game/content/assets_manager.h"
#include "game/core/language_manager.h"
#include "game/data/platform_helper.h"
#include "game/flow/game_main.h"
#include "game/flow/splash_set.h"
#include "game/player/game_manager.h"
#include "game/services/board_client.h"

#ifdef SF_SHARED_MAIN
// The phone's Java activity loads the program as libmain.so and calls its SDL_main (SDL_main.h renames
// main there); the same library form builds on Linux, so the ARM64 build links it as the phone will.
#include <SDL2/SDL_main.h>
#ifndef __ANDROID__
extern "C" int SDL_main(int argc, char** argv);
#define main SDL_main
#endif
#endif

namespace {

std::filesystem::path ExecutableDir() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : self.parent_path();
}

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "serpentforge";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "serpentforge";
  return std::filesystem::current_path() / "serpentforge-data";
}

// A folder of the run's own, removed however the run ends.
struct ScratchFolder {
  std::filesystem::path path;
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// Reads a run's record for --replay; nullopt with the reason.
std::optional<bot::RunRecord> ReadRecord(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  auto record = bot::RunRecord::Parse(text.str(), error);
  if (!record) error = path + ": " + error;
  return record;
}

// A replay takes its start from the record: seed, clock step, first scene and length (unless given).
void TakeReplayStart(app::CommandLine& cl, const bot::RunRecord& record) {
  if (cl.seedGiven && cl.seed != record.seed)
    engine::Log::Warning(engine::Cat("replay: the run was recorded with seed ", record.seed, "; --seed ",
                                     cl.seed, " is ignored"));
  cl.seed = record.seed;
  if (!record.frameDeltas.empty()) {
    cl.fixedDt = 0;  // the real clock, given back frame by frame from the record
  } else if (record.fixedDelta > 0) {
    if (cl.fixedDt > 0 && cl.fixedDt != record.fixedDelta)
      engine::Log::Warning(engine::Cat("replay: the run was recorded with --fixed-dt ", record.fixedDelta,
                                       "; that step is used"));
    cl.fixedDt = record.fixedDelta;
  } else {
    engine::Log::Warning("replay: the run was recorded on the real clock; the replay may end elsewhere");
  }
  if (cl.frames < 0 && record.frames >= 0) cl.frames = record.frames;
  if (cl.scene.empty()) cl.scene = record.scene;
  cl.mode = record.mode;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto parsed = app::ParseCommandLine(argc, argv, error);
  if (!parsed) {
    std::fprintf(stderr, "serpentforge: %s\n\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  app::CommandLine cl = *parsed;
  if (cl.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (cl.verbose) engine::Log::SetStderrLevel(engine::LogLevel::Debug);
  // Until the player picks one on the settings page, the game speaks the system's language.
  Common::LanguageManager::SetFallbackLanguage(Common::LanguageManager::FromLocale(
      std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
  std::optional<bot::RunRecord> replay;
  ScratchFolder scratch;  // a replay's own data folder
  if (!cl.replay.empty()) {
    replay = ReadRecord(cl.replay, error);
    if (!replay) {
      std::fprintf(stderr, "serpentforge: --replay: %s\n", error.c_str());
      return 2;
    }
    if (replay->frames < 0 && cl.frames < 0) {
      std::fprintf(stderr,
                   "serpentforge: --replay: %s has no end line (its run was cut short); give --frames N to "
                   "play back its first N frames\n",
                   cl.replay.c_str());
      return 2;
    }
    TakeReplayStart(cl, *replay);
    // The replay puts the recorded saved data in place: never over the player's own.
    if (cl.dataDir.empty()) {
      scratch.path =
          std::filesystem::temp_directory_path() / ("serpentforge-replay-" + std::to_string(getpid()));
      cl.dataDir = scratch.path.string();
    }
  }
  if (cl.headless && cl.frames < 0) cl.frames = 600;
  // A headless run mixes its sound into nothing: SDL's dummy driver keeps decoding real without a sound card.
  if (cl.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (cl.headless && cl.fixedDt < 0) cl.fixedDt = 1.0 / 30.0;

  engine::AppOptions options;
  options.headless = cl.headless;
  options.fixedDelta = cl.fixedDt > 0 ? cl.fixedDt : 0;
  options.dataDir = cl.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(cl.dataDir);
  options.contentDir = cl.contentDir.empty() ? ExecutableDir() : std::filesystem::path(cl.contentDir);
  // A developer may point the program at other content; never without saying so (below).
  const char* contentOverride = std::getenv("SF_CONTENT_DIR");
  if (cl.contentDir.empty() && contentOverride && *contentOverride) options.contentDir = contentOverride;
  options.seed = cl.seed;

  SplashSet::SplashScreenSet();  // at once, before anything is shown
  engine::StopSignals::Install();
  int framesRun = 0;
  std::string reportText;
  bool recorded = true;             // the record, if one was asked for, was written whole
  std::optional<bool> shotWritten;  // set once the asked-for screenshot was tried
  {
    engine::App game(options);
    engine::Log::Info(engine::Cat("serpentforge starting; data in ", options.dataDir.string()));
    if (!cl.nickname.empty()) game.settings().SetString(PlatformHelper::kNicknameKey, cl.nickname);
    if (cl.leaderboardGiven && !game::BoardClient::Ins().SetAddress(cl.leaderboard)) {
      std::fprintf(stderr, "serpentforge: --leaderboard wants an http:// or https:// address\n");
      return 2;
    }
    // A window plays on without saving (the player is told); a script's run has no business there.
    if (!game.ownsDataFolder() && cl.headless) {
      engine::Log::Error("a headless run needs a data folder of its own (--data-dir); ending");
      return 1;
    }
    if (cl.contentDir.empty() && contentOverride && *contentOverride &&
        std::filesystem::path(contentOverride) != ExecutableDir())
      engine::Log::Warning(engine::Cat("SF_CONTENT_DIR is set: content is read from ", contentOverride,
                                       " instead of the program's own ", ExecutableDir().string()));
    // A window opens at the size asked for, else the one it was left at, else as large as the display allows.
    engine::Vector2Int window{cl.width, cl.height};
    if (!cl.headless && !cl.sizeGiven) window = app::RememberedWindowSize(game.settings());
    // A start from the boot shows the menu first: its content is read ahead while the device opens.
    auto render = app::SetUpProgram(
        game, {.window = !cl.headless,
               .noGpu = cl.noGpu,
               .gles = cl.gles,
               .width = window.x,
               .height = window.y,
               .desktop = true,
               .readAhead = cl.scene.empty() || cl.scene == "Boot" ? GameMain::FirstFrameContent()
                                                                   : std::vector<std::string>{}});
    // Without readable content a script's run would only pile up errors; a window shows what it can.
    if (cl.headless && !Common::AssetsManager::ContentReadable()) {
      engine::Log::Error("the content can't be read (see above); ending");
      return 1;
    }
    if (cl.maxFps >= 0) game.SetFrameRateCap(cl.maxFps);  // whatever rate the game sets for itself
    std::string first = cl.scene.empty() ? "Boot" : cl.scene;

    // The run's counters for the report, then the start of a recording or a replay, then the bot.
    bot::RunStats stats(game);
    app::AddGameReport(stats);
    struct ForgetFields {
      ~ForgetFields() { app::ClearReportContributors(); }  // the fields read `stats`, which ends here
    } forgetFields;
    if (replay) bot::ApplyStart(game, *replay);
    std::unique_ptr<bot::RunRecorder> recorder;
    std::unique_ptr<bot::BoardReporter> reporter;
    if (!cl.record.empty() || !replay) {
      // One start for every record of this run: the file asked for and the leaderboard's proof (which a
      // replay never sends).
      bot::RunRecord start = bot::CaptureStart(game, first);
      start.mode = cl.mode;
      if (!cl.record.empty()) {
        recorder = bot::RunRecorder::Open(cl.record, start, error);
        if (!recorder) {
          engine::Log::Error("--record: " + error);
          return 1;
        }
      }
      if (!replay) reporter = std::make_unique<bot::BoardReporter>(game, start);
    }
    std::unique_ptr<bot::RunReplayer> replayer;
    if (replay) replayer = std::make_unique<bot::RunReplayer>(game, *replay);
    std::unique_ptr<bot::AutoPlayer> player;
    const bool versus = cl.mode == "versus";
    GameManager::SetStartMode(versus ? GameMode::Versus : GameMode::Solo);
    if (cl.autoplay)
      player =
          std::make_unique<bot::AutoPlayer>(game, bot::AutoPlayerSettings{.seed = cl.seed, .versus = versus});

    if (!game.scenes().LoadSceneNow(first)) return 1;
    // The screenshot frame: the one asked for, else the last of a bounded run.
    int shotFrame = cl.screenshotFrame >= 0 ? cl.screenshotFrame : cl.frames - 1;
    bool readAheadDone = false;
    // A bounded run whose last frame falls between an eat and its merge check plays on until the own chain
    // has settled (a few frames; at most kSettleFrames), so the report's chain is one with nothing pending.
    // A replay stops where its recording did, which already includes those frames.
    constexpr int kSettleFrames = 120;
    auto goOn = [&] {
      if (cl.frames < 0 || framesRun < cl.frames) return true;
      return !replay && framesRun < cl.frames + kSettleFrames && stats.OwnChainPending();
    };
    while (!game.quitRequested() && goOn()) {
      if (render && !cl.screenshot.empty() && framesRun == shotFrame)
        render->RequestScreenshot(cl.screenshot, [&](bool written) { shotWritten = written; });
      game.RunFrame();
      ++framesRun;
      // Once the menu has drawn, whatever the read-ahead made that nothing took is of no more use.
      if (!readAheadDone && game.startupMs("firstMenuFrame") >= 0) {
        readAheadDone = true;
        Common::AssetsManager::DropPrefetched();
      }
    }
    if (cl.frames >= 0 && framesRun > cl.frames)
      engine::Log::Info(engine::Cat("run: ", framesRun - cl.frames, " more frames for the chain to settle",
                                    stats.OwnChainPending() ? " (it had not settled by then)" : ""));
    engine::ProcessMemory memory = engine::ReadProcessMemory();  // before the renderer lets go of anything
    if (render) app::AddPipelineReport(*render);
    render.reset();
    if (recorder) recorded = recorder->Finish(framesRun);
    if (replayer && !replayer->finished())
      engine::Log::Warning(
          engine::Cat("replay: the run stopped before its recording did (", framesRun, " frames)"));
    reportText = app::BuildReport(game, framesRun, memory);
  }

  SplashSet::Join();
  if (!cl.report.empty()) {
    if (!app::WriteReport(cl.report, reportText)) return 1;
    engine::Log::Info("report written to " + cl.report);
  }
  // Told to stop: the shell's status for a run ended by that signal, after a clean end.
  if (int signal = engine::StopSignals::Received()) {
    engine::Log::Info(engine::Cat("stopped by signal ", signal, " after ", framesRun, " frames"));
    return 128 + signal;
  }
  if (!cl.screenshot.empty() && shotWritten != true) {
    engine::Log::Error(
        engine::Cat("--screenshot: ", cl.screenshot, " was not written",
                    shotWritten ? "" : engine::Cat(" (the run ended after ", framesRun, " frames)")));
    return 1;
  }
  return recorded ? 0 : 1;
}
