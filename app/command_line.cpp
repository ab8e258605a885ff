#include "app/command_line.h"

#include <charconv>
#include <cstring>
#include <set>

#include "engine/platform/log.h"

namespace app {

namespace {

using engine::Cat;

// The whole text has to be the number. For "12x" from_chars stops at the x, so p differs from end
// and the result is false, although `out` already holds 12. Empty text, a leading space or plus
// sign, and a value too large for T fail through ec.
template <class T>
bool ParseNumber(const char* text, T& out) {
  const char* end = text + std::strlen(text);
  auto [p, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error) {
  CommandLine cl;
  std::set<std::string> given;  // the options that were on the line
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    given.insert(arg);
    auto value = [&](const char*& out) -> bool {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    const char* v = nullptr;
    auto number = [&](auto& out) -> bool {
      if (!value(v)) return false;
      if (!ParseNumber(v, out)) {
        error = arg + ": not a number: " + v;
        return false;
      }
      return true;
    };
    auto text = [&](std::string& out) -> bool {
      if (!value(v)) return false;
      out = v;
      if (out.empty()) {
        error = arg + " needs a value, not an empty text";
        return false;
      }
      return true;
    };
    bool ok = true;
    if (arg == "--headless")
      cl.headless = true;
    else if (arg == "--no-gpu")
      cl.noGpu = true;
    else if (arg == "--autoplay")
      cl.autoplay = true;
    else if (arg == "--verbose" || arg == "-v")
      cl.verbose = true;
    else if (arg == "--help" || arg == "-h")
      cl.help = true;
    else if (arg == "--frames")
      ok = number(cl.frames);
    else if (arg == "--fixed-dt")
      ok = number(cl.fixedDt);
    else if (arg == "--max-fps")
      ok = number(cl.maxFps);
    else if (arg == "--seed")
      ok = number(cl.seed), cl.seedGiven = true;
    else if (arg == "--gles")
      cl.gles = true;
    else if (arg == "--content-dir")
      ok = text(cl.contentDir);
    else if (arg == "--data-dir")
      ok = text(cl.dataDir);
    else if (arg == "--screenshot")
      ok = text(cl.screenshot);
    else if (arg == "--screenshot-frame")
      ok = number(cl.screenshotFrame);
    else if (arg == "--report")
      ok = text(cl.report);
    else if (arg == "--scene")
      ok = text(cl.scene);
    else if (arg == "--record")
      ok = text(cl.record);
    else if (arg == "--replay")
      ok = text(cl.replay);
    else if (arg == "--mode")
      ok = text(cl.mode);
    else if (arg == "--nickname")
      ok = text(cl.nickname);
    else if (arg == "--leaderboard")
      ok = text(cl.leaderboard), cl.leaderboardGiven = true;
    else if (arg == "--width")
      ok = number(cl.width), cl.sizeGiven = true;
    else if (arg == "--height")
      ok = number(cl.height), cl.sizeGiven = true;
    else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
    if (!ok) return std::nullopt;
  }
  // Each refusal names the option: a value the run could not honour is never quietly replaced.
  auto refuse = [&](const std::string& why) -> std::optional<CommandLine> {
    error = why;
    return std::nullopt;
  };
  if (cl.width <= 0 || cl.height <= 0) return refuse("--width and --height must be positive");
  if (cl.width > kMaxSide || cl.height > kMaxSide)
    return refuse(Cat("--width and --height must be at most ", kMaxSide, " pixels"));
  if (given.count("--frames") && cl.frames < 0) return refuse("--frames must be 0 or more");
  if (given.count("--screenshot-frame") && cl.screenshotFrame < 0)
    return refuse("--screenshot-frame must be 0 or more");
  if (given.count("--screenshot-frame") && given.count("--frames") && cl.screenshotFrame >= cl.frames)
    return refuse("--screenshot-frame is past the run's last frame (--frames counts from 0)");
  if (given.count("--max-fps") && cl.maxFps < 0) return refuse("--max-fps must be 0 (no cap) or more");
  // Written so that NaN is refused too.
  if (given.count("--fixed-dt") && !(cl.fixedDt > 0 && cl.fixedDt <= 1))
    return refuse("--fixed-dt must be in (0, 1] seconds");
  if (cl.mode != "solo" && cl.mode != "versus") return refuse("--mode is solo or versus, not " + cl.mode);
  if (cl.autoplay && !cl.replay.empty())
    return refuse("--replay plays a recorded run back without the bot; it can't go with --autoplay");
  if (!cl.record.empty() && cl.record == cl.replay) return refuse("--record and --replay name the same file");
  return cl;
}

std::string Usage() {
  return R"(usage: serpentforge [options]

  --headless             no window (EGL offscreen if it works, else no GPU)
  --no-gpu               no GPU at all: draws are only recorded
  --gles                 draw through an OpenGL ES 3.0 context (the phone's) instead of GL 3.3 core
  --frames N             run N frames, then exit (headless default: 600); a game whose merges are
                         still waiting then plays on until they ran (a few frames, 120 at most)
                         SIGTERM, SIGINT or SIGHUP end any run after its frame, saved, with status 128 + signal
  --fixed-dt S           every frame advances the clock by S seconds (headless default: 1/30)
  --max-fps N            frame cap in a window (0: none; default: the game's target frame rate)
  --seed N               seed of the random source (default 1)
  --autoplay             a bot plays: starts games, steers, eats, revives, goes home
  --mode solo|versus     the kind of game the bot starts and --scene GamePlay begins (default solo);
                         versus puts rival snakes on the island
  --data-dir DIR         settings and logs (default: $XDG_DATA_HOME/serpentforge)
  --content-dir DIR      the bundles and scenes (default: the program's own folder)
  --screenshot PATH      write a PNG of a frame
  --screenshot-frame N   the frame to capture (default: the last)
  --report PATH          write a JSON summary at exit
  --scene NAME           start in this scene instead of booting
  --record PATH          write the seed and every input event of the run (and the bot's game commands)
  --replay PATH          play a recorded run back: its seed, clock step, saved data and events, no bot
                         (without --data-dir it runs in a temporary folder; --frames default: the run's)
  --nickname NAME        the player's name where no host gives one (kept; default Snake)
  --leaderboard URL      the leaderboard's address, as the settings page sets it (kept; "" turns it off)
  --width W --height H   window or offscreen size, at most 4096 each (offscreen default 540 x 960; a
                         window opens at the size it was left at, else as large as the display allows)
  --verbose, -v          every log line on the terminal (default: warnings and errors; the log file
                         in the data folder keeps everything either way)
  --help                 this text
)";
}

}  // namespace app
