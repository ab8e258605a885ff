// What the terminal shows: warnings and errors only unless asked for more, while the log file keeps every
// line; a machine without a sound card says so once.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines)
    out += line + "\n";
  return out;
}

TEST(Terminal, StaysQuietByDefaultAndTheLogFileKeepsEverything) {
  sftest::TempDir data;
  // ALSA, as a desktop without a sound card probes it (a machine with one simply plays).
  auto run = sftest::RunProgram(
      SF_PROGRAM, {"--headless", "--no-gpu", "--frames", "30", "--data-dir", data.path().string()},
      {"SDL_AUDIODRIVER=alsa"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Joined(sftest::LinesWith(run.err, "[info]")), "");
  EXPECT_EQ(Joined(sftest::LinesWith(run.err, "[debug]")), "");
  auto alsa = sftest::LinesWith(run.err, "ALSA");
  EXPECT_LE(alsa.size(), 1u) << Joined(alsa);
  std::string log = sftest::ReadWholeFile(data / "logs" / "engine.log");
  EXPECT_NE(log.find("[info] serpentforge starting"), std::string::npos) << log;
}

TEST(Terminal, VerboseShowsEveryLine) {
  sftest::TempDir data;
  auto run = sftest::RunProgram(SF_PROGRAM, {"--headless", "--no-gpu", "--frames", "30", "--verbose",
                                             "--data-dir", data.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("[info] serpentforge starting"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("[debug]"), std::string::npos) << run.err;
}

}  // namespace
