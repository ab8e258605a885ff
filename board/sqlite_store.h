#pragma once
// SqliteStore: the leaderboard in one SQLite file, in WAL mode with full synchronous commits, so an
// accepted score is on disk before its answer goes out and a killed service loses none.
//
// Readers run side by side on a small pool of connections; writes take SQLite's write lock one at a time.
// Every statement is prepared once per connection and bound, never pieced together from input.
#include <filesystem>
#include <memory>

#include "board/pool.h"
#include "board/store.h"

namespace board {

class SqliteStore final : public Store {
 public:
  // Opens (creating if need be) the file and its tables. nullptr with `error`.
  static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file, std::string& error,
                                           int connections = 8);
  ~SqliteStore() override;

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
  const char* engineName() const override { return "sqlite"; }

  struct Connection;

 private:
  SqliteStore() = default;

  std::unique_ptr<Pool<Connection>> pool_;
};

}  // namespace board
