// The window as a player opens it (SDL's offscreen video: a 1024 x 768 display without decorations): as
// large as the display allows at 9:16 on a first start, at the size it was left at after that.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Log(const sftest::TempDir& data) {
  return sftest::ReadWholeFile(data / "logs" / "engine.log");
}

// SDL unloads the window's GL driver as the program ends, and what the driver keeps then reads to a leak
// checker as leaks it can no longer name: the sanitizer build checks leaks in the tests that run in process.
const std::vector<std::string> kWindowEnvironment = {"SDL_VIDEODRIVER=offscreen",
                                                     "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};

TEST(Window, OpensAsLargeAsTheDisplayAllowsThenAtTheSizeItWasLeftAt) {
  sftest::TempDir data;
  const std::vector<std::string> args = {"--frames", "20", "--data-dir", data.path().string()};
  auto first = sftest::RunProgram(SF_PROGRAM, args, kWindowEnvironment);
  ASSERT_EQ(first.status, 0) << first.err;
  if (Log(data).find("Render device: window") == std::string::npos)
    GTEST_SKIP() << "no SDL offscreen video with GL here:\n" << Log(data);
  EXPECT_NE(Log(data).find("Window: 432x768 at (296, 0)"), std::string::npos) << Log(data);
  auto settings = nlohmann::json::parse(sftest::ReadWholeFile(data / "settings.json"), nullptr, false);
  EXPECT_EQ(settings["values"]["WindowWidth"], 432) << settings.dump();
  EXPECT_EQ(settings["values"]["WindowHeight"], 768) << settings.dump();

  // The player left it smaller.
  settings["values"]["WindowWidth"] = 360;
  settings["values"]["WindowHeight"] = 640;
  sftest::WriteWholeFile(data / "settings.json", settings.dump());
  std::filesystem::remove(data / "logs" / "engine.log");
  auto second = sftest::RunProgram(SF_PROGRAM, args, kWindowEnvironment);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(Log(data).find("Window: 360x640 at (332, 64)"), std::string::npos) << Log(data);
}

}  // namespace
