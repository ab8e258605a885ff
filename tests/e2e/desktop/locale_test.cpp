// The language a new player meets: the system's (LANG, LC_ALL), Chinese for a zh locale and English for
// any other, until the settings page picks one.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace {

// The first day's login task finishes at the first start, and its tip says so.
std::string LoginTip(const std::string& lang, const std::string& dataDir, const char* lcAll = "") {
  auto run =
      sftest::RunProgram(SF_PROGRAM, {"--headless", "--no-gpu", "--frames", "60", "--data-dir", dataDir},
                         {"LANG=" + lang, std::string("LC_ALL=") + lcAll, "LC_MESSAGES="});
  EXPECT_EQ(run.status, 0) << run.err;
  auto lines = sftest::LinesWith(sftest::ReadWholeFile(dataDir + "/logs/engine.log"), "Tip: ");
  return lines.empty() ? "" : lines.front().substr(lines.front().find("Tip: ") + 5);
}

TEST(Locale, ChoosesTheLanguageOfANewPlayer) {
  sftest::TempDir english, chinese, overridden, picked;
  EXPECT_EQ(LoginTip("en_US.UTF-8", english.path().string()),
            "Task done: Logged in today: 2 energy bottles and 100 gold");
  EXPECT_EQ(LoginTip("zh_CN.UTF-8", chinese.path().string()), "完成任务:今日登录，获得2个能量瓶和100金币");
  EXPECT_EQ(LoginTip("zh_CN.UTF-8", overridden.path().string(), "C.UTF-8"),
            "Task done: Logged in today: 2 energy bottles and 100 gold")
      << "LC_ALL wins over LANG";
  // A language picked on the settings page wins over the locale.
  sftest::WriteWholeFile(picked / "settings.json", R"({"version": 1, "values": {"LanguageConfig": 0}})");
  EXPECT_EQ(LoginTip("en_US.UTF-8", picked.path().string()), "完成任务:今日登录，获得2个能量瓶和100金币");
}

}  // namespace
