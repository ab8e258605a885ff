#pragma once
// The game's command line: serpentforge [options]. See Usage() for the list.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The largest window or offscreen side: beyond it the frame's targets alone would take gigabytes.
inline constexpr int kMaxSide = 4096;

// The phone has OpenGL ES only; a desktop asks for it with --gles.
#ifdef __ANDROID__
inline constexpr bool kGlesByDefault = true;
#else
inline constexpr bool kGlesByDefault = false;
#endif

struct CommandLine {
  bool headless = false;
  bool noGpu = false;
  bool gles = kGlesByDefault;  // an OpenGL ES 3.0 context instead of GL 3.3 core
  int frames = -1;             // < 0: run until the window closes (headless: a default bound)
  double fixedDt = -1;         // < 0: real clock (headless defaults to 1/30 s)
  int maxFps = -1;             // < 0: the game's target frame rate; 0: no cap
  uint64_t seed = 1;
  bool seedGiven = false;
  bool autoplay = false;
  std::string dataDir;
  std::string contentDir;  // empty: the program's own folder
  std::string screenshot;
  int screenshotFrame = -1;  // < 0: the last frame
  std::string report;
  std::string scene;
  std::string record;
  std::string replay;
  std::string mode = "solo";  // the kind of game: "solo" or "versus"
  std::string nickname;
  std::string leaderboard;
  bool leaderboardGiven = false;
  int width = 540;  // offscreen; a window opens as large as the display allows unless these are given
  int height = 960;
  bool sizeGiven = false;
  bool verbose = false;  // every log line on the terminal, not only warnings and errors
  bool help = false;
};

// Parses argv; returns nullopt and fills `error` on a bad option.
std::optional<CommandLine> ParseCommandLine(int argc, char** argv, std::string& error);
std::string Usage();

}  // namespace app
