// The program as it runs for real: an accepted score is on disk before its answer, so a service killed
// at once (as by a crash or a power cut) loses none of them.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "game/bot/game_version.h"
#include "game/content/transfer_encoding.h"
#include "tests/board/board_fixture.h"
#include "tests/support/wait_for.h"

namespace {

using nlohmann::json;

TEST(BoardProgram, AKilledServiceLosesNoAcceptedScore) {
  sftest::TempDir dir;
  const int port = boardtest::FreePort();
  const std::vector<std::string> args = {SF_BOARD_PROGRAM,
                                         "--listen",
                                         "127.0.0.1:" + std::to_string(port),
                                         "--store",
                                         "sqlite:" + (dir / "board.sqlite").string(),
                                         "--no-rate-limits",
                                         "--quiet",
                                         "--workers",
                                         "1"};
  std::map<std::string, uint64_t> accepted;  // the last gold each player was told was taken
  {
    boardtest::Process service(args, dir / "first.log");
    ASSERT_TRUE(boardtest::WaitForHealth(port, 30)) << sftest::ReadWholeFile(dir / "first.log");
    httplib::Client client("127.0.0.1", port);
    for (int p = 0; p < 8; ++p) {
      auto r =
          client.Post("/v1/players", json{{"nickname", "k" + std::to_string(p)}}.dump(), "application/json");
      ASSERT_TRUE(r && r->status == 201);
      json player = json::parse(r->body);
      httplib::Headers auth = {
          {"Authorization", boardtest::Credentials(player["playerId"], player["token"])}};
      for (int i = 1; i <= 5; ++i) {
        uint64_t gold = 1000 + 10 * i + p;
        auto s = client.Post("/v1/scores", auth, json{{"gold", gold}}.dump(), "application/json");
        ASSERT_TRUE(s && s->status == 200);
        accepted[player["playerId"]] = gold;
      }
    }
    service.Kill();  // no chance to close anything
  }
  boardtest::Process again(args, dir / "second.log");
  ASSERT_TRUE(boardtest::WaitForHealth(port, 30)) << sftest::ReadWholeFile(dir / "second.log");
  httplib::Client client("127.0.0.1", port);
  auto r = client.Get("/v1/rankings/gold?limit=100");
  ASSERT_TRUE(r && r->status == 200);
  std::map<std::string, uint64_t> kept;
  json data = json::parse(r->body)["data"];
  ASSERT_EQ(data.size(), accepted.size());
  for (const json& e : data)
    EXPECT_EQ(e["gold"].get<uint64_t>(), 1050 + std::stoi(e["nickname"].get<std::string>().substr(1)));
  EXPECT_EQ(again.Stop(), 0) << "a stop request ends it cleanly";
}

TEST(BoardProgram, RefusesToStartWithoutContentOrAStore) {
  sftest::TempDir dir;
  boardtest::Process noContent({SF_BOARD_PROGRAM, "--content", (dir / "none").string(), "--listen",
                                "127.0.0.1:" + std::to_string(boardtest::FreePort())},
                               dir / "a.log");
  EXPECT_TRUE(sftest::WaitFor([&] { return !noContent.running(); })) << "it should refuse and end";
  EXPECT_NE(sftest::ReadWholeFile(dir / "a.log").find("no game content"), std::string::npos);
}

}  // namespace

namespace {

// Kept records can be proven again later, from the command line.
TEST(BoardProgram, ReverifiesAPlayersKeptRecords) {
  const boardtest::ProvingRun& run = boardtest::BotRun();
  ASSERT_GE(run.unlockLevel, 1);
  sftest::TempDir dir;
  std::string storeAddress = "sqlite:" + (dir / "board.sqlite").string(), error;
  {
    auto store = board::OpenStore(storeAddress, error);
    ASSERT_TRUE(store) << error;
    std::string packed = game::Gzip(run.text);
    store->KeepRecord(
        {"00000000000000aa", std::string(bot::GameVersion()), 0, run.unlockLevel, 2400, 1, packed});
    store->KeepRecord(
        {"00000000000000bb", std::string(bot::GameVersion()), 0, run.unlockLevel + 3, 2400, 1, packed});
  }
  auto reverify = [&](const std::string& id) {
    std::string command = std::string("'") + SF_BOARD_PROGRAM + "' --store '" + storeAddress +
                          "' --content '" + boardtest::ContentDir().string() + "' --reverify " + id + " > '" +
                          (dir / "out.txt").string() + "' 2>&1";
    int status = std::system(command.c_str());
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                          sftest::ReadWholeFile(dir / "out.txt"));
  };
  auto [good, goodText] = reverify("00000000000000aa");
  EXPECT_EQ(good, 0) << goodText;
  EXPECT_NE(goodText.find("proves it again"), std::string::npos) << goodText;
  auto [bad, badText] = reverify("00000000000000bb");
  EXPECT_EQ(bad, 1) << badText;
  EXPECT_NE(badText.find("FAILS: replays to " + std::to_string(run.unlockLevel)), std::string::npos)
      << badText;
}

}  // namespace
