// Both stores through one table of tests: players, changes, rankings in order with their ties, positions,
// and kept records. SQLite runs on a file of its own, Redis on a real redis-server started for the tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "board/redis_store.h"
#include "board/sqlite_store.h"
#include "tests/board/board_fixture.h"

namespace {

using board::PlayerRow;
using board::ScoreKind;

struct Engine {
  const char* name;
  std::function<std::unique_ptr<board::Store>(const sftest::TempDir&)> open;
};

const Engine kEngines[] = {
    {"sqlite",
     [](const sftest::TempDir& dir) -> std::unique_ptr<board::Store> {
       std::string error;
       auto store = board::SqliteStore::Open(dir / "board.sqlite", error);
       EXPECT_TRUE(store) << error;
       return store;
     }},
    {"redis",
     [](const sftest::TempDir&) -> std::unique_ptr<board::Store> {
       boardtest::RedisServer& redis = boardtest::SharedRedis();
       EXPECT_TRUE(redis.up()) << "redis-server did not start";
       if (!redis.up()) return nullptr;
       std::string error;
       auto store = board::RedisStore::Open("127.0.0.1", redis.port(), error);
       EXPECT_TRUE(store) << error;
       if (store) store->Clear();
       return store;
     }},
};

class StoreTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    store_ = GetParam().open(dir_);
    ASSERT_TRUE(store_);
  }
  // A player "p<n>" with an id of 16 hex digits that sorts by n.
  PlayerRow Add(int n, const std::string& nickname = "") {
    PlayerRow row;
    char id[17];
    std::snprintf(id, sizeof id, "%016x", n);
    row.id = id;
    row.tokenHash = std::string(64, 'a');
    row.nickname = nickname.empty() ? "p" + std::to_string(n) : nickname;
    row.createdMs = 1000 + n;
    EXPECT_TRUE(store_->AddPlayer(row));
    return row;
  }
  void SetLevel(const PlayerRow& p, int32_t level, int64_t ms) {
    EXPECT_TRUE(store_->Mutate(p.id, [&](PlayerRow& r) {
      r.unlockLevel = level;
      r.levelMs = ms;
      return true;
    }));
  }
  void SetGold(const PlayerRow& p, uint64_t gold, int64_t ms) {
    EXPECT_TRUE(store_->Mutate(p.id, [&](PlayerRow& r) {
      r.gold = gold;
      r.goldMs = ms;
      return true;
    }));
  }
  std::vector<std::string> Names(ScoreKind kind, int64_t offset = 0, int64_t limit = 100) {
    std::vector<std::string> names;
    int64_t expect = offset;
    for (const auto& r : store_->Ranking(kind, offset, limit)) {
      EXPECT_EQ(r.index, expect++);
      names.push_back(r.player.nickname);
    }
    return names;
  }

  sftest::TempDir dir_;
  std::unique_ptr<board::Store> store_;
};

TEST_P(StoreTest, KeepsPlayersAndTheirChanges) {
  PlayerRow a = Add(1, "Ada");
  EXPECT_FALSE(store_->AddPlayer(a)) << "an id is taken once";
  auto back = store_->GetPlayer(a.id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->nickname, "Ada");
  EXPECT_EQ(back->tokenHash, a.tokenHash);
  EXPECT_EQ(back->createdMs, a.createdMs);
  EXPECT_FALSE(back->unlockLevel);
  EXPECT_FALSE(back->gold);
  EXPECT_FALSE(store_->GetPlayer("00000000000000ff"));

  EXPECT_TRUE(store_->Mutate(a.id, [](PlayerRow& p) {
    p.nickname = "Ada 李";
    p.avatarUrl = "https://example.test/a.png";
    p.gold = 18446744073709551u;  // beyond 32 bits
    p.goldMs = 5;
    return true;
  }));
  EXPECT_FALSE(store_->Mutate(a.id, [](PlayerRow& p) {
    p.nickname = "not kept";
    return false;
  }));
  EXPECT_FALSE(store_->Mutate("00000000000000ff", [](PlayerRow&) { return true; }));
  back = store_->GetPlayer(a.id);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->nickname, "Ada 李");
  EXPECT_EQ(back->avatarUrl, "https://example.test/a.png");
  EXPECT_EQ(back->gold, 18446744073709551u);
  EXPECT_EQ(back->goldMs, 5);
}

TEST_P(StoreTest, RanksHigherFirstThenWhoReachedItFirstThenById) {
  PlayerRow p1 = Add(1), p2 = Add(2), p3 = Add(3), p4 = Add(4), p5 = Add(5);
  SetLevel(p1, 3, 500);
  SetLevel(p2, 7, 900);
  SetLevel(p3, 3, 100);  // the same level as p1, reached earlier
  SetLevel(p4, 3, 500);  // the same level and moment as p1: the smaller id first
  SetGold(p5, 40, 1);    // only in the gold ranking
  EXPECT_EQ(Names(ScoreKind::UnlockLevel), (std::vector<std::string>{"p2", "p3", "p1", "p4"}));
  EXPECT_EQ(Names(ScoreKind::UnlockLevel, 1, 2), (std::vector<std::string>{"p3", "p1"}));
  EXPECT_TRUE(Names(ScoreKind::UnlockLevel, 10, 5).empty());
  EXPECT_EQ(Names(ScoreKind::Gold), (std::vector<std::string>{"p5"}));
  EXPECT_EQ(store_->RankedCount(ScoreKind::UnlockLevel), 4);
  EXPECT_EQ(store_->RankedCount(ScoreKind::Gold), 1);

  auto at = [&](ScoreKind kind, const PlayerRow& p) {
    auto r = store_->RankOf(kind, p.id);
    return r ? r->index : -1;
  };
  EXPECT_EQ(at(ScoreKind::UnlockLevel, p2), 0);
  EXPECT_EQ(at(ScoreKind::UnlockLevel, p1), 2);
  EXPECT_EQ(at(ScoreKind::UnlockLevel, p4), 3);
  EXPECT_EQ(at(ScoreKind::UnlockLevel, p5), -1) << "not ranked without a proven level";
  EXPECT_EQ(at(ScoreKind::Gold, p5), 0);

  // A new score moves the player: the old entry goes.
  SetLevel(p4, 8, 1000);
  EXPECT_EQ(Names(ScoreKind::UnlockLevel), (std::vector<std::string>{"p4", "p2", "p3", "p1"}));
  EXPECT_EQ(at(ScoreKind::UnlockLevel, p4), 0);
  EXPECT_EQ(store_->RankedCount(ScoreKind::UnlockLevel), 4);
  auto top = store_->Ranking(ScoreKind::UnlockLevel, 0, 1);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].player.unlockLevel, 8);
}

TEST_P(StoreTest, ConcurrentChangesOfOnePlayerAllCount) {
  PlayerRow p = Add(1);
  SetGold(p, 0, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i)
        store_->Mutate(p.id, [](PlayerRow& r) {
          r.gold = *r.gold + 1;
          return true;
        });
    });
  for (auto& t : threads)
    t.join();
  EXPECT_EQ(store_->GetPlayer(p.id)->gold, 100u);
}

TEST_P(StoreTest, ImportsPlayersWithTheirScoresAtOnce) {
  std::vector<PlayerRow> rows;
  for (int n = 1; n <= 300; ++n) {
    PlayerRow r;
    char id[17];
    std::snprintf(id, sizeof id, "%016x", n);
    r.id = id;
    r.tokenHash = std::string(64, 'b');
    r.nickname = "i" + std::to_string(n);
    if (n % 2) r.unlockLevel = n % 7, r.levelMs = n;
    r.gold = uint64_t(n) * 10, r.goldMs = 1;
    rows.push_back(r);
  }
  store_->Import(rows);
  EXPECT_EQ(store_->RankedCount(ScoreKind::Gold), 300);
  EXPECT_EQ(store_->RankedCount(ScoreKind::UnlockLevel), 150);
  EXPECT_EQ(Names(ScoreKind::Gold, 0, 2), (std::vector<std::string>{"i300", "i299"}));
  // Level 6, reached at moments 13, 27, 41, ...: the earliest first.
  EXPECT_EQ(Names(ScoreKind::UnlockLevel, 0, 2), (std::vector<std::string>{"i13", "i27"}));
  EXPECT_EQ(*store_->GetPlayer(rows[4].id), rows[4]);
}

TEST_P(StoreTest, KeepsRecordsInOrder) {
  PlayerRow p = Add(1);
  std::string bytes("\x1f\x8b\x00\n binary \xff", 13);
  store_->KeepRecord({p.id, "v1", 0, 2, 300, 10, bytes});
  store_->KeepRecord({p.id, "v1", 2, 5, 900, 20, "second"});
  auto records = store_->RecordsOf(p.id);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].compressed, bytes);
  EXPECT_EQ(records[0].unlockLevel, 2);
  EXPECT_EQ(records[0].frames, 300);
  EXPECT_EQ(records[1].startLevel, 2);
  EXPECT_EQ(records[1].gameVersion, "v1");
  EXPECT_EQ(records[1].receivedMs, 20);
  EXPECT_TRUE(store_->RecordsOf("00000000000000ff").empty());
  store_->Ping();
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::ValuesIn(kEngines),
                         [](const ::testing::TestParamInfo<Engine>& p) { return std::string(p.param.name); });

TEST(StoreSpec, OpensByItsSpecAndRefusesNonsense) {
  sftest::TempDir dir;
  std::string error;
  auto sqlite = board::OpenStore("sqlite:" + (dir / "a.sqlite").string(), error);
  ASSERT_TRUE(sqlite) << error;
  EXPECT_STREQ(sqlite->engineName(), "sqlite");
  EXPECT_FALSE(board::OpenStore("redis://127.0.0.1:notaport", error));
  EXPECT_NE(error.find("port"), std::string::npos);
  EXPECT_FALSE(board::OpenStore("redis://127.0.0.1:" + std::to_string(boardtest::FreePort()), error));
  EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
  EXPECT_FALSE(board::OpenStore((dir / "no" / "such" / "folder.sqlite").string(), error));
}

}  // namespace
