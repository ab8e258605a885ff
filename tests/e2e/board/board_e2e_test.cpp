// Two installs and the leaderboard, as players meet them: one install is the game's program with the bot
// at the controls, the other a game in this process, also played by the bot. Both register, play, send
// their scores and the runs that prove their levels; the service replays the runs; the leaderboard page
// of the second install shows both proven entries. Without a reachable service the page says so.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "engine/app/app.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/bot/auto_player.h"
#include "game/bot/board_reporter.h"
#include "game/bot/run_recording.h"
#include "game/data/platform_helper.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/services/board_client.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/ui_page.h"
#include "tests/board/board_fixture.h"
#include "tests/support/composed_program.h"
#include "tests/support/log_capture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using sftest::Shown;

std::string Address(int port) {
  return "http://127.0.0.1:" + std::to_string(port);
}

// A data folder whose settings point the game at the leaderboard.
void PointAt(const fs::path& dataDir, const std::string& address) {
  sftest::WriteWholeFile(dataDir / "settings.json",
                         json{{"values", {{game::BoardClient::kAddressKey, address}}}}.dump());
}

class BoardEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = boardtest::FreePort();
    service_ = std::make_unique<boardtest::Process>(
        std::vector<std::string>{SF_BOARD_PROGRAM, "--listen", "127.0.0.1:" + std::to_string(port_),
                                 "--store", "sqlite:" + (dir_ / "board.sqlite").string(), "--content",
                                 boardtest::ContentDir().string(), "--workers", "2"},
        dir_ / "service.log");
    ASSERT_TRUE(boardtest::WaitForHealth(port_, 30)) << sftest::ReadWholeFile(dir_ / "service.log");
  }

  void StartGame(const fs::path& dataDir) {
    render_ = sftest::StartProgram(app_, dataDir,
                                   {.controlsSeen = false, .seed = 11, .content = boardtest::ContentDir()});
    ASSERT_TRUE(render_);
    bot::RunRecord start = bot::CaptureStart(*app_, "Boot");
    reporter_ = std::make_unique<bot::BoardReporter>(*app_, start);
    ASSERT_TRUE(app_->scenes().LoadSceneNow("Boot"));
  }

  void TearDown() override {
    reporter_.reset();
    sftest::EndProgram(render_, app_);
  }

  // Runs frames until `done` holds, for at most `seconds` of wall time (answers come over the network).
  bool Until(const std::function<bool()>& done, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done() && std::chrono::steady_clock::now() < until)
      app_->RunFrame();
    return done();
  }

  json Ranking(const std::string& type) {
    httplib::Client client("127.0.0.1", port_);
    auto r = client.Get(("/v1/rankings/" + type).c_str());
    return r && r->status == 200 ? json::parse(r->body) : json();
  }

  // The nickname and score text of every entry the page's list shows.
  static std::vector<std::pair<std::string, std::string>> ShownEntries(UIRank& page) {
    std::vector<std::pair<std::string, std::string>> shown;
    UIRankScrollView* list = page.uiRankScrollView.get();
    if (!list) return shown;
    for (RankItem* item : list->gameObject()->GetComponentsInChildren<RankItem>())
      if (item->shownIndex() >= 0) shown.emplace_back(item->nicknameText->text(), item->scoreText->text());
    return shown;
  }

  sftest::TempDir dir_;
  int port_ = 0;
  std::unique_ptr<boardtest::Process> service_;
  std::unique_ptr<engine::App> app_;
  std::unique_ptr<engine::RenderSystem> render_;
  std::unique_ptr<bot::BoardReporter> reporter_;
};

TEST_F(BoardEndToEnd, TwoInstallsProveTheirLevelsAndThePageShowsBoth) {
  // The first install: the program, the bot playing, until it has finished a game and sent its score.
  sftest::TempDir first;
  PointAt(first.path(), Address(port_));
  std::string command = std::string("'") + SF_PROGRAM +
                        "' --headless --no-gpu --autoplay --seed 5 --frames 4500" +
                        " --nickname Bot --data-dir '" + first.path().string() + "' > '" +
                        (first / "console.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << sftest::ReadWholeFile(first / "console.txt");
  // Its proof may still be replaying (a player may quit while the service verifies the run).
  json levels;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(std::chrono::milliseconds(100)))
    if ((levels = Ranking("unlockLevel"))["data"].size() == 1) break;
  ASSERT_EQ(levels["data"].size(), 1u) << levels.dump() << sftest::ReadWholeFile(dir_ / "service.log");
  EXPECT_EQ(levels["data"][0]["nickname"], "Bot");
  EXPECT_GE(levels["data"][0]["unlockLevel"].get<int>(), 1);
  EXPECT_TRUE(fs::exists(first / game::BoardClient::kAccountFile));
  EXPECT_EQ(fs::status(first / game::BoardClient::kAccountFile).permissions() & fs::perms::others_read,
            fs::perms::none);
  EXPECT_EQ(sftest::ReadWholeFile(first / "settings.json").find("token"), std::string::npos)
      << "the token stays out of the saved game";

  // The second install, in this process: the menu shows the rank button once the address is set.
  sftest::TempDir second;
  PointAt(second.path(), Address(port_));
  {
    json settings = json::parse(sftest::ReadWholeFile(second / "settings.json"));
    settings["values"][PlatformHelper::kNicknameKey] = "Ada";
    sftest::WriteWholeFile(second / "settings.json", settings.dump());
  }
  StartGame(second.path());
  auto player = std::make_unique<bot::AutoPlayer>(*app_, bot::AutoPlayerSettings{.seed = 11});
  ASSERT_TRUE(Until(
      [&] {
        UIMain* menu = Common::UIPage::Instance()->getView<UIMain>(false);
        return menu && menu->rankBtn && menu->rankBtn->gameObject()->activeSelf();
      },
      30));
  // It plays until its first proof is in.
  game::BoardClient& board = game::BoardClient::Ins();
  ASSERT_TRUE(Until([&] { return board.provenLevel() >= 1; }, 180))
      << "reports " << reporter_->reportsSent() << ", level " << UserData::Instance().GetUnlockLevel() << "\n"
      << sftest::ReadWholeFile(dir_ / "service.log");
  player.reset();
  EXPECT_EQ(Ranking("unlockLevel")["data"].size(), 2u);
  // Home to the menu, as the player would go to look.
  GameManager::Ins().GameOver();
  app_->RunFrame();
  ASSERT_TRUE(Until([] { return Shown<UIMain>(); }, 30));

  // Its leaderboard page asks for the ranking, lifts the loading panel and lists both.
  sftest::LogCapture log;
  UIRank* page = Common::UIPage::Instance()->Open<UIRank>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Until([&] { return page->loadingPanel && !page->loadingPanel->activeSelf(); }, 30));
  app_->RunFrame();  // the list lays its entries out
  auto shown = ShownEntries(*page);
  ASSERT_EQ(shown.size(), 2u) << "error line: " << page->errorText->gameObject()->activeSelf() << " "
                              << page->errorText->text()
                              << "; no ranking: " << log.Contains(engine::LogLevel::Warning, "no ranking");
  std::set<std::string> names = {shown[0].first, shown[1].first};
  EXPECT_EQ(names, (std::set<std::string>{"Ada", "Bot"}));
  for (const auto& [name, score] : shown)
    EXPECT_EQ(score.rfind("解锁等级：", 0), 0u) << score;
  EXPECT_FALSE(page->errorText->gameObject()->activeSelf());
  // The gold tab lists the gold both were paid.
  page->OnClickGoldBtn();
  ASSERT_TRUE(Until([&] { return !page->loadingPanel->activeSelf(); }, 30));
  EXPECT_EQ(ShownEntries(*page).size(), 2u);
  EXPECT_EQ(ShownEntries(*page)[0].second.rfind("金币：", 0), 0u);
}

TEST_F(BoardEndToEnd, AServiceThatCantBeReachedLeavesAnErrorLine) {
  sftest::TempDir data;
  PointAt(data.path(), Address(boardtest::FreePort()));  // nobody listens there
  StartGame(data.path());
  ASSERT_TRUE(Until([] { return Shown<UIMain>(); }, 30));
  UIRank* page = Common::UIPage::Instance()->Open<UIRank>();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Until([&] { return page->errorText && page->errorText->gameObject()->activeSelf(); }, 30));
  EXPECT_FALSE(page->loadingPanel->activeSelf());
  EXPECT_EQ(page->errorText->text(), "无法连接排行榜");
  EXPECT_TRUE(ShownEntries(*page).empty());
}

}  // namespace
