// The same seeded bot run on this build's architecture and on the host's ends in the same report: the
// simulation (fixed clock, our own random source, no fused multiply-add) gives the same numbers on a phone's
// CPU as on a desktop's, so a run recorded on one replays on the other (but for the last bits of one
// figure, said below).
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `program` headless with the bot at the controls; returns its report, or null on failure.
nlohmann::json BotRun(const std::string& program, const fs::path& dir) {
  fs::create_directories(dir);
  const std::string command =
      "'" + program + "' --headless --no-gpu --autoplay --seed 3 --frames 4000 --data-dir '" + dir.string() +
      "' --report '" + (dir / "report.json").string() + "' > '" + (dir / "console.txt").string() + "' 2>&1";
  int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << program << ":\n"
                                                             << ReadAll(dir / "console.txt");
  auto report = nlohmann::json::parse(ReadAll(dir / "report.json"), nullptr, false);
  return report.is_discarded() ? nlohmann::json() : report;
}

// The report's figures of the machine rather than the game.
const std::vector<std::string> kMachineFigures = {"frameTimeMs", "startup", "memory"};

TEST(CrossArchitecture, TheBotsRunEndsInTheSameReportAsOnTheHost) {
  sftest::TempDir dir;
  nlohmann::json here = BotRun(SF_PROGRAM, dir / "target");
  nlohmann::json host = BotRun(SF_HOST_PROGRAM, dir / "host");
  ASSERT_TRUE(here.is_object() && host.is_object());
  for (const std::string& key : kMachineFigures) {
    here.erase(key);
    host.erase(key);
  }
  ASSERT_GT(host.value("frames", 0), 0) << host.dump(2);
  // The head's height is the one figure that may differ, in its last bits: it comes from the character's
  // capsule swept onto the terrain mesh each frame by Bullet, which Debian builds with SSE on x86-64 and
  // NEON on ARM64, whose vector sums round differently. The height is found again from the ground every
  // frame and steers nothing, so the run itself (where the head went, what it ate and merged, every count)
  // stays exactly the same.
  ASSERT_TRUE(here["head"].is_array() && host["head"].is_array() && host["head"].size() == 3);
  const float hereHeight = here["head"][1].get<float>(), hostHeight = host["head"][1].get<float>();
  EXPECT_NEAR(hereHeight, hostHeight, 1e-6f) << "the head's height";
  here["head"][1] = host["head"][1];
  // Name each figure that differs, so a difference points at the part of the game that drifted.
  for (auto& [key, value] : host.items())
    EXPECT_EQ(here.value(key, nlohmann::json()), value) << "the report's \"" << key << "\" differs";
  for (auto& [key, value] : here.items())
    EXPECT_TRUE(host.contains(key)) << "only this build reports \"" << key << "\"";
}

#ifdef SF_MAIN_LIBRARY_FILE
// The phone loads the program as libmain.so and calls its SDL_main with the activity's arguments.
TEST(PhoneLibrary, ItsSdlMainRunsTheGameAsTheProgramDoes) {
  sftest::TempDir dir;
  void* library = dlopen(SF_MAIN_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using SdlMain = int (*)(int, char**);
  auto sdlMain = reinterpret_cast<SdlMain>(dlsym(library, "SDL_main"));
  ASSERT_NE(sdlMain, nullptr) << dlerror();
  const fs::path content = fs::path(SF_PROGRAM).parent_path();
  std::vector<std::string> args = {"serpentforge",      "--headless",     "--no-gpu",
                                   "--autoplay",        "--frames",       "300",
                                   "--content-dir",     content.string(), "--data-dir",
                                   dir.path().string(), "--report",       (dir / "report.json").string()};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  EXPECT_EQ(sdlMain(static_cast<int>(args.size()), argv.data()), 0);
  auto report = nlohmann::json::parse(ReadAll(dir / "report.json"), nullptr, false);
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(report.value("frames", 0), 300);
  // Booted from the content folder it was given, into the menu and on into a game.
  EXPECT_NE(report.value("scene", "Boot"), "Boot") << report.dump(2);
}
#endif

}  // namespace
