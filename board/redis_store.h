#pragma once
// RedisStore: the leaderboard in Redis, so several service instances share one ranking.
//
//   sf:player:<id>        hash: token, nickname, avatar, created, level, levelMs, gold, goldMs
//   sf:rank:unlockLevel   sorted set of proven levels
//   sf:rank:gold          sorted set of accepted gold
//   sf:records:<id>       list of the player's kept run records
//   sf:cards              hash: per player, what a ranking entry shows (one HMGET for a page)
//
// A ranking's member is the moment its score was reached (inverted, so the earlier sorts first among equal
// scores in descending order) followed by the player id (complemented, so the smaller id sorts first):
// ZREVRANGE then gives the ranking order with its ties, and ZREVRANK a player's position. Changes of one
// player run under WATCH/MULTI and are retried when another instance changed the player meanwhile.
// Commands go out as argument vectors, never as text built from input.
#include <memory>
#include <string>

#include "board/pool.h"
#include "board/store.h"

namespace board {

class RedisStore final : public Store {
 public:
  // Connects to host:port (the first connection now, the rest as needed). nullptr with `error`.
  static std::unique_ptr<RedisStore> Open(const std::string& host, int port, std::string& error,
                                          int connections = 32);
  ~RedisStore() override;

  bool AddPlayer(const PlayerRow& row) override;
  std::optional<PlayerRow> GetPlayer(const std::string& id) override;
  bool Mutate(const std::string& id, const std::function<bool(PlayerRow&)>& change) override;
  std::vector<RankedRow> Ranking(ScoreKind kind, int64_t offset, int64_t limit) override;
  std::optional<RankedRow> RankOf(ScoreKind kind, const std::string& id) override;
  int64_t RankedCount(ScoreKind kind) override;
  void Import(const std::vector<PlayerRow>& rows) override;
  void KeepRecord(const KeptRecord& record) override;
  std::vector<KeptRecord> RecordsOf(const std::string& playerId) override;
  void Ping() override;
  const char* engineName() const override { return "redis"; }

  // Removes every key of the leaderboard (tests and benchmarks start from an empty store).
  void Clear();

  class Connection;

  // The sorted-set member of a score reached at `ms` by player `id` (ids are lower-case hex).
  static std::string Member(int64_t ms, const std::string& id);
  static std::string IdOfMember(const std::string& member);

 private:
  RedisStore() = default;
  std::unique_ptr<Pool<Connection>> pool_;
};

}  // namespace board
