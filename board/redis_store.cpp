// The leaderboard in Redis.
#include "board/redis_store.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

namespace board {

namespace {

constexpr int64_t kLatestMs = 9999999999999;  // 13 digits: the inverted moments keep a fixed width
constexpr const char* kPlayerPrefix = "sf:player:";
constexpr const char* kRecordsPrefix = "sf:records:";
constexpr const char* kCards = "sf:cards";  // per player, what a ranking entry shows (one HMGET a page)

const char* RankKey(ScoreKind kind) {
  return kind == ScoreKind::Gold ? "sf:rank:gold" : "sf:rank:unlockLevel";
}

struct RedisReplyFree {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using RedisReply = std::unique_ptr<redisReply, RedisReplyFree>;

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

char Complement(char hex) {
  static constexpr char kDigits[] = "0123456789abcdef";
  int value = hex >= '0' && hex <= '9' ? hex - '0' : hex >= 'a' && hex <= 'f' ? hex - 'a' + 10 : 0;
  return kDigits[15 - value];
}

std::string ComplementHex(const std::string& hex) {
  std::string out = hex;
  for (char& c : out)
    c = Complement(c);
  return out;
}

using Fields = std::map<std::string, std::string>;

PlayerRow RowFromFields(const std::string& id, const Fields& f) {
  auto get = [&](const char* name) {
    auto it = f.find(name);
    return it == f.end() ? std::string() : it->second;
  };
  PlayerRow row;
  row.id = id;
  row.tokenHash = get("token");
  row.nickname = get("nickname");
  row.avatarUrl = get("avatar");
  ParseNumber(get("created"), row.createdMs);
  int32_t level = 0;
  if (ParseNumber(get("level"), level)) row.unlockLevel = level;
  ParseNumber(get("levelMs"), row.levelMs);
  uint64_t gold = 0;
  if (ParseNumber(get("gold"), gold)) row.gold = gold;
  ParseNumber(get("goldMs"), row.goldMs);
  return row;
}

}  // namespace

class RedisStore::Connection {
 public:
  Connection(const std::string& host, int port) {
    timeval timeout{5, 0};
    context_ = redisConnectWithTimeout(host.c_str(), port, timeout);
    if (!context_ || context_->err) {
      std::string why = context_ ? context_->errstr : "out of memory";
      if (context_) redisFree(context_);  // a constructor that throws runs no destructor
      throw StoreError("redis: cannot connect to " + host + ":" + std::to_string(port) + ": " + why);
    }
    redisSetTimeout(context_, timeout);
  }
  ~Connection() {
    if (context_) redisFree(context_);
  }

  // Queues a command; Get() reads the answers in order.
  void Append(const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& a : args) {
      argv.push_back(a.data());
      lengths.push_back(a.size());
    }
    if (redisAppendCommandArgv(context_, int(args.size()), argv.data(), lengths.data()) != REDIS_OK) Fail();
  }
  RedisReply Get() {
    void* reply = nullptr;
    if (redisGetReply(context_, &reply) != REDIS_OK || !reply) Fail();
    RedisReply r(static_cast<redisReply*>(reply));
    if (r->type == REDIS_REPLY_ERROR) throw StoreError("redis: " + std::string(r->str, r->len));
    return r;
  }
  RedisReply Command(const std::vector<std::string>& args) {
    Append(args);
    return Get();
  }

  Fields HashAll(const std::string& key) {
    RedisReply r = Command({"HGETALL", key});
    Fields fields;
    for (size_t i = 0; i + 1 < r->elements; i += 2)
      fields[std::string(r->element[i]->str, r->element[i]->len)] =
          std::string(r->element[i + 1]->str, r->element[i + 1]->len);
    return fields;
  }

 private:
  [[noreturn]] void Fail() {
    throw StoreError(std::string("redis: ") + (context_->err ? context_->errstr : "no answer"));
  }
  redisContext* context_ = nullptr;
};

namespace {

// Runs `work` on a leased connection; a connection that failed is closed rather than reused.
template <class Work>
auto WithConnection(Pool<RedisStore::Connection>& pool, Work work) {
  Pool<RedisStore::Connection>::Lease c(pool);
  try {
    return work(*c);
  } catch (const StoreError&) {
    c.Drop();
    throw;
  }
}

std::string Str(const redisReply* r) {
  return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len)
                                                                               : std::string();
}

// A player's card: the fields a ranking entry shows, kept beside the player's hash so that a page of a
// ranking is one ZREVRANGE and one HMGET of the cards. Tab-separated (tabs and backslashes escaped); an
// unset score is an empty field.
void AppendField(std::string& out, const std::string& text) {
  for (char c : text) {
    if (c == '\\' || c == '\t') out += '\\';
    out += c == '\t' ? 't' : c;
  }
  out += '\t';
}

std::string Card(const PlayerRow& p) {
  std::string card;
  AppendField(card, p.nickname);
  AppendField(card, p.avatarUrl);
  AppendField(card, std::to_string(p.createdMs));
  AppendField(card, p.unlockLevel ? std::to_string(*p.unlockLevel) : "");
  AppendField(card, std::to_string(p.levelMs));
  AppendField(card, p.gold ? std::to_string(*p.gold) : "");
  AppendField(card, std::to_string(p.goldMs));
  return card;
}

PlayerRow RowFromCard(const std::string& id, const std::string& card) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < card.size(); ++i) {
    if (card[i] == '\\' && i + 1 < card.size()) {
      fields.back() += card[++i] == 't' ? '\t' : card[i];
    } else if (card[i] == '\t') {
      fields.emplace_back();
    } else {
      fields.back() += card[i];
    }
  }
  fields.resize(7);
  PlayerRow row;
  row.id = id;
  row.nickname = fields[0];
  row.avatarUrl = fields[1];
  ParseNumber(fields[2], row.createdMs);
  int32_t level = 0;
  if (ParseNumber(fields[3], level)) row.unlockLevel = level;
  ParseNumber(fields[4], row.levelMs);
  uint64_t gold = 0;
  if (ParseNumber(fields[5], gold)) row.gold = gold;
  ParseNumber(fields[6], row.goldMs);
  return row;
}

}  // namespace

std::string RedisStore::Member(int64_t ms, const std::string& id) {
  char moment[24];
  std::snprintf(moment, sizeof moment, "%013lld", static_cast<long long>(kLatestMs - ms));
  return moment + ComplementHex(id);
}

std::string RedisStore::IdOfMember(const std::string& member) {
  return member.size() > 13 ? ComplementHex(member.substr(13)) : std::string();
}

std::unique_ptr<RedisStore> RedisStore::Open(const std::string& host, int port, std::string& error,
                                             int connections) {
  std::unique_ptr<RedisStore> store(new RedisStore());
  try {
    auto first = std::make_unique<Connection>(host, port);
    first->Command({"PING"});
    store->pool_ = std::make_unique<Pool<Connection>>(
        connections, [host, port] { return std::make_unique<Connection>(host, port); });
    store->pool_->Put(std::move(first));
  } catch (const StoreError& e) {
    error = e.what();
    return nullptr;
  }
  return store;
}

RedisStore::~RedisStore() = default;

bool RedisStore::AddPlayer(const PlayerRow& row) {
  return WithConnection(*pool_, [&](Connection& c) {
    std::string key = kPlayerPrefix + row.id;
    if (c.Command({"HSETNX", key, "token", row.tokenHash})->integer != 1) return false;
    c.Append({"HSET", key, "nickname", row.nickname, "avatar", row.avatarUrl, "created",
              std::to_string(row.createdMs)});
    PlayerRow bare = row;
    bare.unlockLevel.reset();
    bare.gold.reset();
    c.Append({"HSET", kCards, row.id, Card(bare)});
    c.Get();
    c.Get();
    return true;
  });
}

std::optional<PlayerRow> RedisStore::GetPlayer(const std::string& id) {
  return WithConnection(*pool_, [&](Connection& c) -> std::optional<PlayerRow> {
    Fields f = c.HashAll(kPlayerPrefix + id);
    if (f.empty()) return std::nullopt;
    return RowFromFields(id, f);
  });
}

bool RedisStore::Mutate(const std::string& id, const std::function<bool(PlayerRow&)>& change) {
  return WithConnection(*pool_, [&](Connection& c) {
    std::string key = kPlayerPrefix + id;
    for (int attempt = 0; attempt < 200; ++attempt) {
      // Another instance changed the player under the watch: wait a little (longer each time), then read
      // again.
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::microseconds(50 * std::min(attempt, 40)));
      c.Command({"WATCH", key});
      Fields f = c.HashAll(key);
      if (f.empty()) {
        c.Command({"UNWATCH"});
        return false;
      }
      const PlayerRow before = RowFromFields(id, f);
      PlayerRow after = before;
      if (!change(after)) {
        c.Command({"UNWATCH"});
        return false;
      }
      c.Append({"MULTI"});
      c.Append({"HSET", key, "nickname", after.nickname, "avatar", after.avatarUrl});
      c.Append({"HSET", kCards, id, Card(after)});
      int queued = 3;
      auto rank = [&](ScoreKind kind, bool had, int64_t oldMs, bool has, int64_t ms,
                      const std::string& score) {
        if (had) {
          c.Append({"ZREM", RankKey(kind), Member(oldMs, id)});
          ++queued;
        }
        if (has) {
          c.Append({"ZADD", RankKey(kind), score, Member(ms, id)});
          ++queued;
        }
      };
      if (after.unlockLevel != before.unlockLevel || after.levelMs != before.levelMs) {
        if (after.unlockLevel) {
          c.Append({"HSET", key, "level", std::to_string(*after.unlockLevel), "levelMs",
                    std::to_string(after.levelMs)});
          ++queued;
        }
        rank(ScoreKind::UnlockLevel, bool(before.unlockLevel), before.levelMs, bool(after.unlockLevel),
             after.levelMs, after.unlockLevel ? std::to_string(*after.unlockLevel) : "");
      }
      if (after.gold != before.gold || after.goldMs != before.goldMs) {
        if (after.gold) {
          c.Append(
              {"HSET", key, "gold", std::to_string(*after.gold), "goldMs", std::to_string(after.goldMs)});
          ++queued;
        }
        rank(ScoreKind::Gold, bool(before.gold), before.goldMs, bool(after.gold), after.goldMs,
             after.gold ? std::to_string(*after.gold) : "");
      }
      c.Append({"EXEC"});
      for (int i = 0; i < queued; ++i)
        c.Get();  // MULTI's OK and each QUEUED
      RedisReply exec = c.Get();
      if (exec->type == REDIS_REPLY_ARRAY) return true;
      // nil: the player changed under the watch; read it again.
    }
    throw StoreError("redis: the player " + id + " keeps changing; gave up");
  });
}

std::vector<RankedRow> RedisStore::Ranking(ScoreKind kind, int64_t offset, int64_t limit) {
  if (limit <= 0) return {};
  return WithConnection(*pool_, [&](Connection& c) {
    RedisReply r =
        c.Command({"ZREVRANGE", RankKey(kind), std::to_string(offset), std::to_string(offset + limit - 1)});
    std::vector<RankedRow> rows;
    if (r->elements == 0) return rows;
    std::vector<std::string> ids, args = {"HMGET", kCards};
    for (size_t i = 0; i < r->elements; ++i) {
      ids.push_back(IdOfMember(Str(r->element[i])));
      args.push_back(ids.back());
    }
    RedisReply cards = c.Command(args);
    for (size_t i = 0; i < ids.size(); ++i)
      rows.push_back(
          {offset + int64_t(i), RowFromCard(ids[i], i < cards->elements ? Str(cards->element[i]) : "")});
    return rows;
  });
}

std::optional<RankedRow> RedisStore::RankOf(ScoreKind kind, const std::string& id) {
  return WithConnection(*pool_, [&](Connection& c) -> std::optional<RankedRow> {
    Fields f = c.HashAll(kPlayerPrefix + id);
    if (f.empty()) return std::nullopt;
    PlayerRow row = RowFromFields(id, f);
    bool gold = kind == ScoreKind::Gold;
    if (gold ? !row.gold : !row.unlockLevel) return std::nullopt;
    RedisReply r = c.Command({"ZREVRANK", RankKey(kind), Member(gold ? row.goldMs : row.levelMs, id)});
    if (r->type != REDIS_REPLY_INTEGER) return std::nullopt;
    return RankedRow{r->integer, std::move(row)};
  });
}

int64_t RedisStore::RankedCount(ScoreKind kind) {
  return WithConnection(*pool_, [&](Connection& c) {
    return int64_t(c.Command({"ZCARD", RankKey(kind)})->integer);
  });
}

void RedisStore::Import(const std::vector<PlayerRow>& rows) {
  constexpr size_t kBatch = 1000;  // commands on the wire before their answers are read
  WithConnection(*pool_, [&](Connection& c) {
    for (size_t from = 0; from < rows.size(); from += kBatch) {
      size_t sent = 0;
      for (size_t i = from; i < std::min(rows.size(), from + kBatch); ++i) {
        const PlayerRow& r = rows[i];
        std::string key = kPlayerPrefix + r.id;
        c.Append({"HSET", key, "token", r.tokenHash, "nickname", r.nickname, "avatar", r.avatarUrl, "created",
                  std::to_string(r.createdMs)});
        c.Append({"HSET", kCards, r.id, Card(r)});
        sent += 2;
        if (r.unlockLevel) {
          c.Append(
              {"HSET", key, "level", std::to_string(*r.unlockLevel), "levelMs", std::to_string(r.levelMs)});
          c.Append({"ZADD", RankKey(ScoreKind::UnlockLevel), std::to_string(*r.unlockLevel),
                    Member(r.levelMs, r.id)});
          sent += 2;
        }
        if (r.gold) {
          c.Append({"HSET", key, "gold", std::to_string(*r.gold), "goldMs", std::to_string(r.goldMs)});
          c.Append({"ZADD", RankKey(ScoreKind::Gold), std::to_string(*r.gold), Member(r.goldMs, r.id)});
          sent += 2;
        }
      }
      for (size_t i = 0; i < sent; ++i)
        c.Get();
    }
    return 0;
  });
}

void RedisStore::KeepRecord(const KeptRecord& record) {
  // One list item: a header line, then the compressed record as sent.
  std::string item = record.gameVersion + " " + std::to_string(record.startLevel) + " " +
                     std::to_string(record.unlockLevel) + " " + std::to_string(record.frames) + " " +
                     std::to_string(record.receivedMs) + "\n" + record.compressed;
  WithConnection(*pool_, [&](Connection& c) {
    return c.Command({"RPUSH", kRecordsPrefix + record.playerId, item});
  });
}

std::vector<KeptRecord> RedisStore::RecordsOf(const std::string& playerId) {
  return WithConnection(*pool_, [&](Connection& c) {
    RedisReply r = c.Command({"LRANGE", kRecordsPrefix + playerId, "0", "-1"});
    std::vector<KeptRecord> records;
    for (size_t i = 0; i < r->elements; ++i) {
      std::string item = Str(r->element[i]);
      size_t cut = item.find('\n');
      if (cut == std::string::npos) continue;
      KeptRecord k;
      k.playerId = playerId;
      char version[80] = "";
      long long start = 0, level = 0, frames = 0, ms = 0;
      if (std::sscanf(item.substr(0, cut).c_str(), "%79s %lld %lld %lld %lld", version, &start, &level,
                      &frames, &ms) != 5)
        continue;
      k.gameVersion = version;
      k.startLevel = int32_t(start);
      k.unlockLevel = int32_t(level);
      k.frames = frames;
      k.receivedMs = ms;
      k.compressed = item.substr(cut + 1);
      records.push_back(std::move(k));
    }
    return records;
  });
}

void RedisStore::Ping() {
  WithConnection(*pool_, [](Connection& c) { return c.Command({"PING"}); });
}

void RedisStore::Clear() {
  WithConnection(*pool_, [](Connection& c) { return c.Command({"FLUSHDB"}); });
}

}  // namespace board
