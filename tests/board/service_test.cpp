// Every route over real HTTP, on both stores: what each takes, and what it refuses with which reason.
// Level proofs go through the real worker, replaying a run the bot played with the game's own program.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "board/redis_store.h"
#include "board/sqlite_store.h"
#include "game/bot/run_record.h"
#include "tests/board/board_fixture.h"

namespace {

using nlohmann::json;

json Body(const httplib::Result& r) {
  if (!r) return json{{"no answer", httplib::to_string(r.error())}};
  return json::parse(r->body, nullptr, false);
}

// Sends a request's head only, announcing `length` bytes of body, and reads the status of the answer.
int StatusOfBodyless(int port, const std::string& requestLine, size_t length) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(uint16_t(port));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  std::string head = requestLine + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                     "Content-Length: " + std::to_string(length) + "\r\n\r\n";
  ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  char answer[64] = {};
  ssize_t n = ::recv(fd, answer, sizeof answer - 1, 0);
  ::close(fd);
  int status = -1;
  if (n > 12) std::sscanf(answer, "HTTP/1.%*d %d", &status);
  return status;
}

struct Player {
  std::string id, token;
  httplib::Headers auth() const { return {{"Authorization", boardtest::Credentials(id, token)}}; }
};

class ServiceTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string error;
    if (std::string(GetParam()) == "redis") {
      ASSERT_TRUE(boardtest::SharedRedis().up());
      auto redis = board::RedisStore::Open("127.0.0.1", boardtest::SharedRedis().port(), error);
      ASSERT_TRUE(redis) << error;
      redis->Clear();
      store_ = std::move(redis);
    } else {
      store_ = board::SqliteStore::Open(dir_ / "board.sqlite", error);
      ASSERT_TRUE(store_) << error;
    }
    board::ServiceSettings settings;
    settings.nowMs = [this] { return nowMs_; };
    Configure(settings);
    service_ = std::make_unique<boardtest::LocalService>(*store_, settings);
  }
  // Rates are tested on their own (RateLimitTest).
  virtual void Configure(board::ServiceSettings& s) {
    for (board::RateSettings* r : {&s.perAddress, &s.registrations, &s.perPlayer})
      r->enabled = false;
  }

  httplib::Client Client() { return service_->Client(); }

  Player Register(const json& body = json::object()) {
    auto r = Client().Post("/v1/players", body.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 201) << Body(r).dump();
    json b = Body(r);
    return {b.value("playerId", ""), b.value("token", "")};
  }
  httplib::Result PostScore(const Player& p, const json& body) {
    return Client().Post("/v1/scores", p.auth(), body.dump(), "application/json");
  }
  json Ranking(const std::string& type, const std::string& query = "") {
    auto r = Client().Get(("/v1/rankings/" + type + query).c_str());
    EXPECT_TRUE(r && r->status == 200) << Body(r).dump();
    return Body(r);
  }

  sftest::TempDir dir_;
  std::unique_ptr<board::Store> store_;
  std::unique_ptr<boardtest::LocalService> service_;
  int64_t nowMs_ = 1'800'000'000'000;
};

TEST_P(ServiceTest, HealthNamesTheStoreAndTheGameVersion) {
  json h = Body(Client().Get("/v1/health"));
  EXPECT_EQ(h["status"], "ok");
  EXPECT_EQ(h["store"], GetParam());
  EXPECT_EQ(h["gameVersion"].get<std::string>().size(), 16u);
  EXPECT_EQ(Client().Get("/v1/nowhere")->status, 404);
}

TEST_P(ServiceTest, RegistersWithATokenAndKeepsOnlyItsDigest) {
  auto r = Client().Post("/v1/players", R"({"nickname":"Al\u0007i\u202Ece\n"})", "application/json");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 201) << r->body;
  json b = Body(r);
  std::string id = b["playerId"], token = b["token"];
  EXPECT_EQ(id.size(), 16u);
  EXPECT_EQ(token.size(), 64u) << "256 bits in hex";
  EXPECT_EQ(b["nickname"], "Alice") << "control and direction characters are taken out";
  auto row = store_->GetPlayer(id);
  ASSERT_TRUE(row);
  EXPECT_NE(row->tokenHash, token);
  EXPECT_EQ(row->tokenHash.size(), 64u);
  EXPECT_NE(Register().token, token);

  // No body is a player with the default name; anything but a JSON object is refused.
  EXPECT_EQ(Client().Post("/v1/players", "", "application/json")->status, 201);
  for (const char* bad : {"[1]", "{", "\"x\"", R"({"nickname": 7})"})
    EXPECT_EQ(Client().Post("/v1/players", bad, "application/json")->status, 400) << bad;
  EXPECT_EQ(Client().Post("/v1/players", R"({"avatarUrl":"file:///etc/passwd"})", "application/json")->status,
            422);
}

TEST_P(ServiceTest, ProfileChangesNeedTheRightPlayersToken) {
  Player p = Register(), other = Register();
  auto put = [&](const Player& who, const std::string& id, const json& body) {
    return Client().Put(("/v1/players/" + id).c_str(), who.auth(), body.dump(), "application/json");
  };
  auto r = put(p, p.id,
               {{"nickname", std::string("\x01Zed\x7f  ") + std::string(40, 'z')},
                {"avatarUrl", "https://cdn.example.test/zed.png"}});
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(Body(r)["nickname"], "Zed  " + std::string(19, 'z')) << "cleaned and cut to 24 characters";
  EXPECT_EQ(store_->GetPlayer(p.id)->avatarUrl, "https://cdn.example.test/zed.png");

  Player wrong{p.id, std::string(64, '0')};
  EXPECT_EQ(put(wrong, p.id, {{"nickname", "x"}})->status, 401);
  EXPECT_EQ(put(Player{"0123456789abcdef", p.token}, p.id, {{"nickname", "x"}})->status, 401);
  EXPECT_EQ(Client().Put(("/v1/players/" + p.id).c_str(), R"({"nickname":"x"})", "application/json")->status,
            401);
  EXPECT_EQ(put(other, p.id, {{"nickname", "x"}})->status, 403);
  EXPECT_EQ(put(p, p.id, {{"nickname", "\x01\x02"}})->status, 422) << "nothing left once cleaned";
  EXPECT_EQ(
      Client()
          .Put(("/v1/players/" + p.id).c_str(), p.auth(), "{\"nickname\":\"\xff\xfe\"}", "application/json")
          ->status,
      400)
      << "not UTF-8";
  EXPECT_EQ(put(p, p.id, {{"avatarUrl", "javascript:alert(1)"}})->status, 422);
  EXPECT_EQ(put(p, p.id, json::object())->status, 400);
  EXPECT_EQ(store_->GetPlayer(p.id)->nickname, "Zed  " + std::string(19, 'z'));
}

TEST_P(ServiceTest, EveryRouteCapsItsBody) {
  Player p = Register();
  std::string big(8 * 1024, ' ');
  auto r = Client().Post("/v1/players", "{" + big + "}", "application/json");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_EQ(
      Client().Put(("/v1/players/" + p.id).c_str(), p.auth(), "{" + big + "}", "application/json")->status,
      413);
  // Refused on the declared length, before any of the body is read.
  EXPECT_EQ(StatusOfBodyless(service_->port(), "POST /v1/scores", 3 << 20), 413);
  EXPECT_EQ(StatusOfBodyless(service_->port(), "POST /v1/players", 5000), 413);
}

TEST_P(ServiceTest, GoldIsTakenWithinWhatPlayAllows) {
  Player p = Register();
  auto r = PostScore(p, {{"gold", 4000}});
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(Body(r)["gold"]["accepted"], true);
  // From 4000 now: 5000 more at once, 7000 a minute on top.
  r = PostScore(p, {{"gold", 9001}});
  EXPECT_EQ(r->status, 422);
  EXPECT_NE(Body(r)["error"].get<std::string>().find("faster than play allows"), std::string::npos);
  EXPECT_EQ(Body(r)["gold"]["limit"], 9000);
  nowMs_ += 2 * 60'000;
  EXPECT_EQ(PostScore(p, {{"gold", 23000}})->status, 200);
  EXPECT_EQ(PostScore(p, {{"gold", 10}})->status, 200) << "spent: lower is always plausible";
  EXPECT_EQ(Ranking("gold")["data"][0]["gold"], 10);
  for (const json& bad : {json{{"gold", -1}}, json{{"gold", "12"}}, json{{"gold", 1.5}}, json::object(),
                          json{{"unlockLevel", -2}}, json{{"unlockLevel", 2000000}}})
    EXPECT_EQ(PostScore(p, bad)->status, 400) << bad.dump();
  EXPECT_EQ(Client().Post("/v1/scores", p.auth(), "not json", "application/json")->status, 400);
  EXPECT_EQ(PostScore(Player{p.id, "nope"}, {{"gold", 1}})->status, 401);
}

TEST_P(ServiceTest, AnUnlockLevelNeedsARecordThatReplaysToIt) {
  const boardtest::ProvingRun& run = boardtest::BotRun();
  ASSERT_GE(run.unlockLevel, 1) << "the bot's run proves nothing";
  Player p = Register();
  auto refused = [&](const json& body, const std::string& reason) {
    auto r = PostScore(p, body);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422) << r->body;
    std::string error = Body(r).value("error", "");
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  };
  refused({{"unlockLevel", 1}}, "send the run record");
  refused({{"unlockLevel", 1}, {"record", "***"}}, "not base64");
  refused({{"unlockLevel", 1}, {"record", boardtest::Pack("not a record")}}, "malformed");
  refused({{"unlockLevel", 1}, {"record", "AAAA"}}, "can't be unpacked");

  // Another game version, or none stated.
  std::string other = run.text;
  other.replace(other.find("\ngame ") + 6, 16, "0000000000000000");
  refused({{"unlockLevel", run.unlockLevel}, {"record", boardtest::Pack(other)}},
          "of game version 0000000000000000");
  std::string unversioned = run.text;
  unversioned.erase(unversioned.find("\ngame "), 22);
  refused({{"unlockLevel", run.unlockLevel}, {"record", boardtest::Pack(unversioned)}},
          "states no game version");

  // A forged run: the record claims a level its replay does not reach.
  refused({{"unlockLevel", run.unlockLevel + 1}, {"record", run.packed}}, "replays to unlock level");
  // A record cut short never replays.
  std::string cut = run.text.substr(0, run.text.rfind("end "));
  refused({{"unlockLevel", run.unlockLevel}, {"record", boardtest::Pack(cut)}}, "no end");

  // The true run proves its level, and the record is kept.
  auto r = PostScore(p, {{"gold", run.gold}, {"unlockLevel", run.unlockLevel}, {"record", run.packed}});
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(Body(r)["unlockLevel"]["proven"], run.unlockLevel);
  EXPECT_EQ(store_->GetPlayer(p.id)->unlockLevel, run.unlockLevel);
  ASSERT_EQ(store_->RecordsOf(p.id).size(), 1u);
  EXPECT_EQ(store_->RecordsOf(p.id)[0].unlockLevel, run.unlockLevel);
  // The same level again needs no proof; a run that starts above the proven level proves nothing.
  EXPECT_EQ(PostScore(p, {{"unlockLevel", run.unlockLevel}})->status, 200);
  std::string higher = run.text;
  higher.insert(higher.find("\nseed ") + 1, "userdata \"{\\\"dataBase\\\":{\\\"unlockLevel\\\":40}}\"\n");
  refused({{"unlockLevel", 41}, {"record", boardtest::Pack(higher)}}, "above the proven");
}

TEST_P(ServiceTest, RankingsPageInTheGamesFormAndFindTheOwnEntry) {
  std::vector<Player> players;
  for (int i = 0; i < 5; ++i) {
    players.push_back(Register({{"nickname", "p" + std::to_string(i)}}));
    nowMs_ += 1000;
    ASSERT_EQ(PostScore(players.back(), {{"gold", 1000 + (i % 3) * 100}})->status, 200);
  }
  json page = Ranking("gold", "?offset=1&limit=2");
  ASSERT_EQ(page["data"].size(), 2u);
  // 1200: p2; 1100: p1 then p4 (p1 reached it first); 1000: p0, p3.
  EXPECT_EQ(page["data"][0]["nickname"], "p1");
  EXPECT_EQ(page["data"][0]["index"], 1);
  EXPECT_EQ(page["data"][1]["nickname"], "p4");
  for (const char* key : {"index", "nickname", "avatarUrl", "unlockLevel", "gold", "money", "scoreType"})
    EXPECT_TRUE(page["data"][0].contains(key)) << key;
  EXPECT_EQ(page["data"][0]["scoreType"], 1);
  EXPECT_EQ(Ranking("gold")["data"].size(), 5u);
  EXPECT_TRUE(Ranking("unlockLevel")["data"].empty());

  auto me = Client().Get("/v1/rankings/gold/me", players[3].auth());
  ASSERT_EQ(me->status, 200);
  EXPECT_EQ(Body(me)["data"][0]["index"], 4);
  EXPECT_EQ(Body(me)["data"][0]["nickname"], "p3");
  EXPECT_TRUE(Body(Client().Get("/v1/rankings/unlockLevel/me", players[3].auth()))["data"].empty());
  EXPECT_EQ(Client().Get("/v1/rankings/gold/me")->status, 401);

  for (const char* bad : {"?limit=101", "?limit=0", "?offset=-1", "?offset=x", "?limit=1e3"})
    EXPECT_EQ(Client().Get((std::string("/v1/rankings/gold") + bad).c_str())->status, 400) << bad;
  EXPECT_EQ(Client().Get("/v1/rankings/money")->status, 404);
}

INSTANTIATE_TEST_SUITE_P(Stores, ServiceTest, ::testing::Values("sqlite", "redis"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

// Rates: a player that posts too fast, and an address that registers too often, are told to wait.
class RateLimitTest : public ServiceTest {
  void Configure(board::ServiceSettings& s) override {
    ServiceTest::Configure(s);
    s.perPlayer = {.perSecond = 0.001, .burst = 2};
    s.registrations = {.perSecond = 0.001, .burst = 3};
  }
};

TEST_P(RateLimitTest, TooManyRequestsAreRefusedWithARetryTime) {
  Player p = Register();
  EXPECT_EQ(PostScore(p, {{"gold", 1}})->status, 200);
  EXPECT_EQ(PostScore(p, {{"gold", 2}})->status, 200);
  auto r = PostScore(p, {{"gold", 3}});
  EXPECT_EQ(r->status, 429);
  EXPECT_TRUE(r->has_header("Retry-After"));
  Register();
  Register();
  EXPECT_EQ(Client().Post("/v1/players", "{}", "application/json")->status, 429);
}

INSTANTIATE_TEST_SUITE_P(Stores, RateLimitTest, ::testing::Values("sqlite"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
