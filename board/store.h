#pragma once
// Store: where the leaderboard keeps its players, their accepted scores and the run records that proved
// their unlock levels. Two engines sit behind it: SqliteStore (one file, the default) and RedisStore
// (sorted sets per ranking, a hash per player, so several service instances share one ranking).
//
//   std::unique_ptr<board::Store> store = board::OpenStore("redis://127.0.0.1:6379", error);
//   store->AddPlayer(row);
//   store->Mutate(id, [&](board::PlayerRow& p) { p.gold = 1200; p.goldMs = now; return true; });
//   auto top = store->Ranking(board::ScoreKind::Gold, 0, 20);
//
// Ranking order: the higher score first; equal scores by who reached the score first, then by player id.
// A player enters a ranking with its first accepted score of that kind.
//
// Every call is safe from any thread. A failure of the engine itself (the file, the connection) throws
// StoreError; a missing player is not a failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace board {

enum class ScoreKind { UnlockLevel, Gold };

// "unlockLevel" / "gold", as the routes name them; nullopt for anything else.
std::optional<ScoreKind> ScoreKindFromName(const std::string& name);
const char* ScoreKindName(ScoreKind kind);

struct PlayerRow {
  std::string id;
  std::string tokenHash;  // SHA-256 of the token, lower-case hex
  std::string nickname;
  std::string avatarUrl;
  int64_t createdMs = 0;               // registration, ms since 1970
  std::optional<int32_t> unlockLevel;  // the proven unlock level; unset: not in that ranking yet
  int64_t levelMs = 0;                 // when it was proven
  std::optional<uint64_t> gold;        // the last accepted gold; unset: not in that ranking yet
  int64_t goldMs = 0;                  // when it was accepted
  bool operator==(const PlayerRow&) const = default;
};

struct RankedRow {
  int64_t index = 0;  // 0-based position in the ranking
  PlayerRow player;
};

// A run record that proved a level, kept so the entry can be verified again.
struct KeptRecord {
  std::string playerId;
  std::string gameVersion;
  int32_t startLevel = 0;
  int32_t unlockLevel = 0;
  int64_t frames = 0;
  int64_t receivedMs = 0;
  std::string compressed;  // the record as the game sent it (gzip)
};

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Store {
 public:
  virtual ~Store() = default;

  // False when the id is taken.
  virtual bool AddPlayer(const PlayerRow& row) = 0;
  virtual std::optional<PlayerRow> GetPlayer(const std::string& id) = 0;
  // Reads the player, lets `change` edit it and writes it back, all as one step: no other change of the
  // same player comes between. `change` returns false to write nothing. False when there is no such player
  // or nothing was written. `change` may run more than once (a retry after a concurrent change).
  virtual bool Mutate(const std::string& id, const std::function<bool(PlayerRow&)>& change) = 0;

  // At most `limit` entries from position `offset` on.
  virtual std::vector<RankedRow> Ranking(ScoreKind kind, int64_t offset, int64_t limit) = 0;
  // The player's entry; nullopt when the player is not in that ranking.
  virtual std::optional<RankedRow> RankOf(ScoreKind kind, const std::string& id) = 0;
  virtual int64_t RankedCount(ScoreKind kind) = 0;

  // Adds players the store does not hold yet, with their scores, all at once (restoring a copy, seeding a
  // test board).
  virtual void Import(const std::vector<PlayerRow>& rows) = 0;

  virtual void KeepRecord(const KeptRecord& record) = 0;
  // The kept records of a player, oldest first.
  virtual std::vector<KeptRecord> RecordsOf(const std::string& playerId) = 0;

  // A cheap round trip to the engine; throws StoreError when it is down.
  virtual void Ping() = 0;
  // "sqlite" or "redis".
  virtual const char* engineName() const = 0;
};

// "sqlite:PATH" (or a plain path) opens SQLite; "redis://HOST:PORT" connects to Redis. nullptr with `error`.
std::unique_ptr<Store> OpenStore(const std::string& storeAddress, std::string& error);

}  // namespace board
