// The leaderboard in SQLite.
#include "board/sqlite_store.h"

#include <sqlite3.h>

#include <map>

namespace board {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY,
  token_hash TEXT NOT NULL,
  nickname TEXT NOT NULL DEFAULT '',
  avatar_url TEXT NOT NULL DEFAULT '',
  created_ms INTEGER NOT NULL,
  unlock_level INTEGER,
  level_ms INTEGER NOT NULL DEFAULT 0,
  gold INTEGER,
  gold_ms INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS players_by_level ON players(unlock_level DESC, level_ms, id)
  WHERE unlock_level IS NOT NULL;
CREATE INDEX IF NOT EXISTS players_by_gold ON players(gold DESC, gold_ms, id) WHERE gold IS NOT NULL;
CREATE TABLE IF NOT EXISTS records(
  seq INTEGER PRIMARY KEY,
  player_id TEXT NOT NULL,
  game_version TEXT NOT NULL,
  start_level INTEGER NOT NULL,
  unlock_level INTEGER NOT NULL,
  frames INTEGER NOT NULL,
  received_ms INTEGER NOT NULL,
  record BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS records_by_player ON records(player_id, seq);
)sql";

constexpr const char* kPlayerColumns =
    "id, token_hash, nickname, avatar_url, created_ms, unlock_level, level_ms, gold, gold_ms";

// The statements, one text each; a connection prepares each once.
const std::string kSelectPlayer = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE id = ?1";
const std::string kInsertPlayer =
    "INSERT INTO players(id, token_hash, nickname, avatar_url, created_ms) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(id) DO NOTHING";
const std::string kUpdatePlayer =
    "UPDATE players SET nickname = ?2, avatar_url = ?3, unlock_level = ?4, level_ms = ?5, gold = ?6, "
    "gold_ms = ?7 WHERE id = ?1";
const std::string kRankingLevel = std::string("SELECT ") + kPlayerColumns +
                                  " FROM players WHERE unlock_level IS NOT NULL "
                                  "ORDER BY unlock_level DESC, level_ms ASC, id ASC LIMIT ?1 OFFSET ?2";
const std::string kRankingGold = std::string("SELECT ") + kPlayerColumns +
                                 " FROM players WHERE gold IS NOT NULL "
                                 "ORDER BY gold DESC, gold_ms ASC, id ASC LIMIT ?1 OFFSET ?2";
const std::string kAheadLevel =
    "SELECT COUNT(*) FROM players WHERE unlock_level IS NOT NULL AND (unlock_level > ?1 OR "
    "(unlock_level = ?1 AND (level_ms < ?2 OR (level_ms = ?2 AND id < ?3))))";
const std::string kAheadGold =
    "SELECT COUNT(*) FROM players WHERE gold IS NOT NULL AND (gold > ?1 OR "
    "(gold = ?1 AND (gold_ms < ?2 OR (gold_ms = ?2 AND id < ?3))))";
const std::string kCountLevel = "SELECT COUNT(*) FROM players WHERE unlock_level IS NOT NULL";
const std::string kCountGold = "SELECT COUNT(*) FROM players WHERE gold IS NOT NULL";
const std::string kPing = "SELECT 1";
const std::string kImportPlayer =
    "INSERT OR REPLACE INTO players(id, token_hash, nickname, avatar_url, created_ms, unlock_level, "
    "level_ms, "
    "gold, gold_ms) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)";
const std::string kInsertRecord =
    "INSERT INTO records(player_id, game_version, start_level, unlock_level, frames, received_ms, record) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)";
const std::string kSelectRecords =
    "SELECT player_id, game_version, start_level, unlock_level, frames, received_ms, record FROM records "
    "WHERE player_id = ?1 ORDER BY seq";

std::string ColumnText(sqlite3_stmt* s, int column) {
  const unsigned char* text = sqlite3_column_text(s, column);
  return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(s, column)))
              : std::string();
}

PlayerRow ReadPlayer(sqlite3_stmt* s) {
  PlayerRow row;
  row.id = ColumnText(s, 0);
  row.tokenHash = ColumnText(s, 1);
  row.nickname = ColumnText(s, 2);
  row.avatarUrl = ColumnText(s, 3);
  row.createdMs = sqlite3_column_int64(s, 4);
  if (sqlite3_column_type(s, 5) != SQLITE_NULL) row.unlockLevel = int32_t(sqlite3_column_int64(s, 5));
  row.levelMs = sqlite3_column_int64(s, 6);
  if (sqlite3_column_type(s, 7) != SQLITE_NULL) row.gold = uint64_t(sqlite3_column_int64(s, 7));
  row.goldMs = sqlite3_column_int64(s, 8);
  return row;
}

}  // namespace

// One connection with its prepared statements.
struct SqliteStore::Connection {
  sqlite3* db = nullptr;
  std::map<const std::string*, sqlite3_stmt*> statements;

  ~Connection() {
    for (auto& [sql, statement] : statements)
      sqlite3_finalize(statement);
    if (db) sqlite3_close(db);
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw StoreError("sqlite: " + what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
  }

  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "failed";
      sqlite3_free(message);
      throw StoreError(std::string("sqlite: ") + text);
    }
  }

  // A statement, reset and unbound, ready for its values.
  sqlite3_stmt* Prepare(const std::string& sql) {
    auto it = statements.find(&sql);
    if (it == statements.end()) {
      sqlite3_stmt* statement = nullptr;
      if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                             nullptr) != SQLITE_OK)
        Fail("prepare");
      it = statements.emplace(&sql, statement).first;
    }
    sqlite3_reset(it->second);
    sqlite3_clear_bindings(it->second);
    return it->second;
  }

  void BindText(sqlite3_stmt* s, int at, const std::string& text) {
    if (sqlite3_bind_text(s, at, text.data(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) Fail("bind");
  }
  void BindInt(sqlite3_stmt* s, int at, int64_t value) {
    if (sqlite3_bind_int64(s, at, value) != SQLITE_OK) Fail("bind");
  }
  template <class T>
  void BindOptional(sqlite3_stmt* s, int at, const std::optional<T>& value) {
    if (!value) {
      if (sqlite3_bind_null(s, at) != SQLITE_OK) Fail("bind");
    } else {
      BindInt(s, at, int64_t(*value));
    }
  }
  // SQLITE_ROW or SQLITE_DONE; anything else throws.
  int Step(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      std::string message = sqlite3_errmsg(db);
      sqlite3_reset(s);
      throw StoreError("sqlite: " + message);
    }
    return rc;
  }
  int64_t Count(sqlite3_stmt* s) {
    int64_t n = Step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return n;
  }
  std::optional<PlayerRow> SelectPlayer(const std::string& id) {
    sqlite3_stmt* s = Prepare(kSelectPlayer);
    BindText(s, 1, id);
    std::optional<PlayerRow> row;
    if (Step(s) == SQLITE_ROW) row = ReadPlayer(s);
    sqlite3_reset(s);
    return row;
  }
};

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file, std::string& error,
                                               int connections) {
  auto open = [file] {
    auto c = std::make_unique<Connection>();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.string().c_str(), &c->db, flags, nullptr) != SQLITE_OK)
      c->Fail("open " + file.string());
    sqlite3_busy_timeout(c->db, 5000);
    c->Exec("PRAGMA synchronous=FULL");
    return c;
  };
  std::unique_ptr<SqliteStore> store(new SqliteStore());
  try {
    // The first connection sets the file up; the others open as they are needed.
    auto first = open();
    first->Exec("PRAGMA journal_mode=WAL");
    first->Exec(kSchema);
    store->pool_ = std::make_unique<Pool<Connection>>(connections, open);
    store->pool_->Put(std::move(first));
  } catch (const StoreError& e) {
    error = e.what();
    return nullptr;
  }
  return store;
}

SqliteStore::~SqliteStore() = default;

bool SqliteStore::AddPlayer(const PlayerRow& row) {
  Pool<Connection>::Lease c(*pool_);
  sqlite3_stmt* s = c->Prepare(kInsertPlayer);
  c->BindText(s, 1, row.id);
  c->BindText(s, 2, row.tokenHash);
  c->BindText(s, 3, row.nickname);
  c->BindText(s, 4, row.avatarUrl);
  c->BindInt(s, 5, row.createdMs);
  c->Step(s);
  sqlite3_reset(s);
  return sqlite3_changes(c->db) == 1;
}

std::optional<PlayerRow> SqliteStore::GetPlayer(const std::string& id) {
  Pool<Connection>::Lease c(*pool_);
  return c->SelectPlayer(id);
}

bool SqliteStore::Mutate(const std::string& id, const std::function<bool(PlayerRow&)>& change) {
  Pool<Connection>::Lease c(*pool_);
  c->Exec("BEGIN IMMEDIATE");
  try {
    auto row = c->SelectPlayer(id);
    if (!row || !change(*row)) {
      c->Exec("ROLLBACK");
      return false;
    }
    sqlite3_stmt* s = c->Prepare(kUpdatePlayer);
    c->BindText(s, 1, id);
    c->BindText(s, 2, row->nickname);
    c->BindText(s, 3, row->avatarUrl);
    c->BindOptional(s, 4, row->unlockLevel);
    c->BindInt(s, 5, row->levelMs);
    c->BindOptional(s, 6, row->gold);
    c->BindInt(s, 7, row->goldMs);
    c->Step(s);
    sqlite3_reset(s);
    c->Exec("COMMIT");
    return true;
  } catch (...) {
    sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::vector<RankedRow> SqliteStore::Ranking(ScoreKind kind, int64_t offset, int64_t limit) {
  Pool<Connection>::Lease c(*pool_);
  sqlite3_stmt* s = c->Prepare(kind == ScoreKind::Gold ? kRankingGold : kRankingLevel);
  c->BindInt(s, 1, limit);
  c->BindInt(s, 2, offset);
  std::vector<RankedRow> rows;
  while (c->Step(s) == SQLITE_ROW)
    rows.push_back({offset + int64_t(rows.size()), ReadPlayer(s)});
  sqlite3_reset(s);
  return rows;
}

std::optional<RankedRow> SqliteStore::RankOf(ScoreKind kind, const std::string& id) {
  Pool<Connection>::Lease c(*pool_);
  auto row = c->SelectPlayer(id);
  if (!row) return std::nullopt;
  bool gold = kind == ScoreKind::Gold;
  if (gold ? !row->gold : !row->unlockLevel) return std::nullopt;
  sqlite3_stmt* s = c->Prepare(gold ? kAheadGold : kAheadLevel);
  c->BindInt(s, 1, gold ? int64_t(*row->gold) : int64_t(*row->unlockLevel));
  c->BindInt(s, 2, gold ? row->goldMs : row->levelMs);
  c->BindText(s, 3, row->id);
  return RankedRow{c->Count(s), std::move(*row)};
}

int64_t SqliteStore::RankedCount(ScoreKind kind) {
  Pool<Connection>::Lease c(*pool_);
  return c->Count(c->Prepare(kind == ScoreKind::Gold ? kCountGold : kCountLevel));
}

void SqliteStore::Import(const std::vector<PlayerRow>& rows) {
  Pool<Connection>::Lease c(*pool_);
  c->Exec("BEGIN IMMEDIATE");
  try {
    for (const PlayerRow& row : rows) {
      sqlite3_stmt* s = c->Prepare(kImportPlayer);
      c->BindText(s, 1, row.id);
      c->BindText(s, 2, row.tokenHash);
      c->BindText(s, 3, row.nickname);
      c->BindText(s, 4, row.avatarUrl);
      c->BindInt(s, 5, row.createdMs);
      c->BindOptional(s, 6, row.unlockLevel);
      c->BindInt(s, 7, row.levelMs);
      c->BindOptional(s, 8, row.gold);
      c->BindInt(s, 9, row.goldMs);
      c->Step(s);
      sqlite3_reset(s);
    }
    c->Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void SqliteStore::KeepRecord(const KeptRecord& record) {
  Pool<Connection>::Lease c(*pool_);
  sqlite3_stmt* s = c->Prepare(kInsertRecord);
  c->BindText(s, 1, record.playerId);
  c->BindText(s, 2, record.gameVersion);
  c->BindInt(s, 3, record.startLevel);
  c->BindInt(s, 4, record.unlockLevel);
  c->BindInt(s, 5, record.frames);
  c->BindInt(s, 6, record.receivedMs);
  if (sqlite3_bind_blob(s, 7, record.compressed.data(), int(record.compressed.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    c->Fail("bind");
  c->Step(s);
  sqlite3_reset(s);
}

std::vector<KeptRecord> SqliteStore::RecordsOf(const std::string& playerId) {
  Pool<Connection>::Lease c(*pool_);
  sqlite3_stmt* s = c->Prepare(kSelectRecords);
  c->BindText(s, 1, playerId);
  std::vector<KeptRecord> records;
  while (c->Step(s) == SQLITE_ROW) {
    KeptRecord r;
    r.playerId = ColumnText(s, 0);
    r.gameVersion = ColumnText(s, 1);
    r.startLevel = int32_t(sqlite3_column_int64(s, 2));
    r.unlockLevel = int32_t(sqlite3_column_int64(s, 3));
    r.frames = sqlite3_column_int64(s, 4);
    r.receivedMs = sqlite3_column_int64(s, 5);
    const void* blob = sqlite3_column_blob(s, 6);
    r.compressed.assign(static_cast<const char*>(blob), size_t(sqlite3_column_bytes(s, 6)));
    records.push_back(std::move(r));
  }
  sqlite3_reset(s);
  return records;
}

void SqliteStore::Ping() {
  Pool<Connection>::Lease c(*pool_);
  c->Count(c->Prepare(kPing));
}

}  // namespace board
