// The leaderboard's routes.
#include "board/service.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "board/profile_rules.h"
#include "board/record_check.h"
#include "board/secrets.h"
#include "game/content/transfer_encoding.h"

namespace board {

namespace {

using nlohmann::json;

constexpr const char* kIdPattern = "([0-9a-f]{16})";
constexpr size_t kIdBytes = 8;      // 64-bit ids, in hex
constexpr size_t kTokenBytes = 32;  // 256-bit tokens, in hex

void Reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& reason) {
  Reply(res, status, json{{"error", reason}});
}

// The body as a JSON object; nullopt with the refusal in `res`.
std::optional<json> ObjectBody(const httplib::Request& req, httplib::Response& res, bool emptyIsObject) {
  if (req.body.empty() && emptyIsObject) return json::object();
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    Refuse(res, 400, "the body is not a JSON object");
    return std::nullopt;
  }
  return body;
}

// The game's RankDataRes: {"data": [entry, ...]}, written straight out (a page of a ranking is the route
// asked most; a JSON tree of it would cost more than the store's answer).
std::string RankData(const std::vector<RankedRow>& rows, ScoreKind kind) {
  std::string out = "{\"data\":[";
  for (const RankedRow& r : rows) {
    if (out.back() != '[') out += ',';
    out += "{\"index\":" + std::to_string(r.index);
    out += ",\"nickname\":" + json(r.player.nickname).dump(-1, ' ', false, json::error_handler_t::replace);
    out += ",\"avatarUrl\":" + json(r.player.avatarUrl).dump(-1, ' ', false, json::error_handler_t::replace);
    out += ",\"unlockLevel\":" + std::to_string(r.player.unlockLevel.value_or(0));
    out += ",\"gold\":" + std::to_string(r.player.gold.value_or(0));
    out += ",\"money\":0,\"scoreType\":";
    out += kind == ScoreKind::Gold ? "1}" : "0}";
  }
  return out + "]}";
}

// A whole number in [0, max] from the query, or `fallback` when it is absent; nullopt when malformed.
std::optional<int64_t> QueryNumber(const httplib::Request& req, const char* name, int64_t fallback,
                                   int64_t max) {
  if (!req.has_param(name)) return fallback;
  std::string text = req.get_param_value(name);
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  int64_t value = std::stoll(text);
  return value <= max ? std::optional(value) : std::nullopt;
}

}  // namespace

Service::Service(Store& store, Verifier& verifier, ServiceSettings settings)
    : store_(store),
      verifier_(verifier),
      settings_(std::move(settings)),
      perAddress_(settings_.perAddress),
      registrations_(settings_.registrations),
      perPlayer_(settings_.perPlayer) {}

int64_t Service::Now() const {
  if (settings_.nowMs) return settings_.nowMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

double Service::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

size_t Service::largestBody() const {
  // The record travels in base64: four characters for every three bytes, plus the rest of the body.
  return std::max(settings_.smallBodyBytes, (settings_.recordBytes + 2) / 3 * 4 + settings_.smallBodyBytes);
}

std::optional<std::string> Service::CleanNickname(const std::string& text) const {
  return board::CleanNickname(text, settings_.nicknameLength);
}

bool Service::AvatarUrlAllowed(const std::string& url) const {
  return board::AvatarUrlAllowed(url, settings_.avatarUrlBytes);
}

uint64_t Service::GoldLimit(const PlayerRow& player, int64_t nowMs) const {
  constexpr uint64_t kMax = uint64_t(std::numeric_limits<int64_t>::max());
  uint64_t base = player.gold.value_or(settings_.gold.startGold);
  int64_t since = player.gold ? player.goldMs : player.createdMs;
  uint64_t minutes = nowMs > since ? uint64_t(nowMs - since) / 60000 : 0;
  long double limit =
      (long double)base + settings_.gold.allowance + (long double)settings_.gold.perMinute * minutes;
  return limit >= (long double)kMax ? kMax : uint64_t(limit);
}

void Service::Install(httplib::Server& server) {
  server.set_payload_max_length(largestBody());
  // Before any body is read: the address's rate, and each route's body cap by its declared length.
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (!perAddress_.Allow(req.remote_addr, Seconds())) {
      res.set_header("Retry-After", "1");
      Refuse(res, 429, "too many requests from this address");
      return httplib::Server::HandlerResponse::Handled;
    }
    size_t cap = req.method == "POST" && req.path == "/v1/scores" ? largestBody() : settings_.smallBodyBytes;
    if (req.has_header("Content-Length")) {
      std::string length = req.get_header_value("Content-Length");
      if (length.size() > 18 || length.find_first_not_of("0123456789") != std::string::npos ||
          std::stoull(length) > cap) {
        Refuse(res, 413, "the body is larger than this route takes (" + std::to_string(cap) + " bytes)");
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const StoreError& e) {
      std::fprintf(stderr, "board: storage failed: %s\n", e.what());
      Refuse(res, 503, "the leaderboard's storage is unavailable; try again later");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "board: internal error: %s\n", e.what());
      Refuse(res, 500, "internal error");
    }
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) Refuse(res, res.status, res.status == 404 ? "no such route" : "refused");
  });
  if (settings_.accessLog)
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
      // The path only: no query, no header, no body (they may carry a token or a record).
      std::fprintf(stderr, "board: %s %s %d %s\n", req.method.c_str(), req.path.c_str(), res.status,
                   req.remote_addr.c_str());
    });

  using Method = void (Service::*)(const httplib::Request&, httplib::Response&);
  auto route = [this](Method method) {
    return [this, method](const httplib::Request& req, httplib::Response& res) { (this->*method)(req, res); };
  };
  std::string id = kIdPattern;
  server.Get("/v1/health", route(&Service::Health));
  server.Post("/v1/players", route(&Service::Register));
  server.Put("/v1/players/" + id, route(&Service::SetProfile));
  server.Post("/v1/scores", route(&Service::PostScore));
  server.Get("/v1/rankings/([A-Za-z]+)", route(&Service::GetRanking));
  server.Get("/v1/rankings/([A-Za-z]+)/me", route(&Service::GetOwnRank));
}

void Service::Health(const httplib::Request&, httplib::Response& res) {
  json body = {{"gameVersion", settings_.gameVersion}, {"store", store_.engineName()}};
  if (auto* pool = dynamic_cast<ReplayPool*>(&verifier_))
    body["replay"] = {
        {"workers", pool->workers()}, {"running", pool->running()}, {"waiting", pool->waiting()}};
  try {
    store_.Ping();
    body["status"] = "ok";
    Reply(res, 200, body);
  } catch (const StoreError&) {
    body["status"] = "the storage is unavailable";
    Reply(res, 503, body);
  }
}

std::optional<PlayerRow> Service::Authenticate(const httplib::Request& req, httplib::Response& res) {
  auto refuse = [&](const char* why) {
    res.set_header("WWW-Authenticate", "Basic realm=\"serpentforge-board\"");
    Refuse(res, 401, why);
    return std::nullopt;
  };
  std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kBasic = "Basic ";
  if (header.rfind(kBasic, 0) != 0)
    return refuse("credentials are missing (HTTP Basic: player id and token)");
  std::string decoded;
  {
    // Base64 of "id:token".
    std::string text = header.substr(kBasic.size());
    if (text.size() > 256) return refuse("the credentials are malformed");
    std::optional<std::string> d = game::Base64Decode(text);
    if (!d) return refuse("the credentials are malformed");
    decoded = std::move(*d);
  }
  size_t colon = decoded.find(':');
  if (colon == std::string::npos) return refuse("the credentials are malformed");
  std::string id = decoded.substr(0, colon), token = decoded.substr(colon + 1);
  std::optional<PlayerRow> player;
  if (id.size() == kIdBytes * 2 && id.find_first_not_of("0123456789abcdef") == std::string::npos)
    player = store_.GetPlayer(id);
  // Unknown player or wrong token: the same answer, and the digest compared either way.
  bool matches = TokenMatches(token, player ? player->tokenHash : std::string(64, '0'));
  if (!player || !matches) return refuse("unknown player or wrong token");
  return player;
}

bool Service::PlayerAllowed(const std::string& id, httplib::Response& res) {
  if (perPlayer_.Allow(id, Seconds())) return true;
  res.set_header("Retry-After", std::to_string(int(perPlayer_.RetryAfter(id, Seconds())) + 1));
  Refuse(res, 429, "too many requests for this player");
  return false;
}

void Service::Register(const httplib::Request& req, httplib::Response& res) {
  if (!registrations_.Allow(req.remote_addr, Seconds())) {
    res.set_header("Retry-After", "60");
    Refuse(res, 429, "too many registrations from this address");
    return;
  }
  auto body = ObjectBody(req, res, true);
  if (!body) return;
  std::string nickname = "Snake", avatar;
  if (body->contains("nickname")) {
    if (!(*body)["nickname"].is_string()) return Refuse(res, 400, "nickname must be a string");
    auto clean = CleanNickname((*body)["nickname"].get<std::string>());
    if (!clean) return Refuse(res, 400, "nickname is not UTF-8");
    if (!clean->empty()) nickname = *clean;
  }
  if (body->contains("avatarUrl")) {
    if (!(*body)["avatarUrl"].is_string()) return Refuse(res, 400, "avatarUrl must be a string");
    avatar = (*body)["avatarUrl"].get<std::string>();
    if (!AvatarUrlAllowed(avatar)) return Refuse(res, 422, "avatarUrl must be an http(s) address");
  }
  std::string token = RandomHex(kTokenBytes);
  PlayerRow row;
  row.tokenHash = Sha256Hex(token);
  row.nickname = nickname;
  row.avatarUrl = avatar;
  row.createdMs = Now();
  for (int attempt = 0; attempt < 5; ++attempt) {
    row.id = RandomHex(kIdBytes);
    if (store_.AddPlayer(row))
      return Reply(
          res, 201,
          json{{"playerId", row.id}, {"token", token}, {"nickname", nickname}, {"avatarUrl", avatar}});
  }
  Refuse(res, 503, "no free player id; try again");
}

void Service::SetProfile(const httplib::Request& req, httplib::Response& res) {
  auto player = Authenticate(req, res);
  if (!player) return;
  if (player->id != req.matches[1].str()) return Refuse(res, 403, "these credentials are another player's");
  if (!PlayerAllowed(player->id, res)) return;
  auto body = ObjectBody(req, res, false);
  if (!body) return;
  std::optional<std::string> nickname, avatar;
  if (body->contains("nickname")) {
    if (!(*body)["nickname"].is_string()) return Refuse(res, 400, "nickname must be a string");
    nickname = CleanNickname((*body)["nickname"].get<std::string>());
    if (!nickname) return Refuse(res, 400, "nickname is not UTF-8");
    if (nickname->empty()) return Refuse(res, 422, "nickname is empty once cleaned of control characters");
  }
  if (body->contains("avatarUrl")) {
    if (!(*body)["avatarUrl"].is_string()) return Refuse(res, 400, "avatarUrl must be a string");
    avatar = (*body)["avatarUrl"].get<std::string>();
    if (!AvatarUrlAllowed(*avatar)) return Refuse(res, 422, "avatarUrl must be an http(s) address");
  }
  if (!nickname && !avatar) return Refuse(res, 400, "nothing to change: send nickname and/or avatarUrl");
  PlayerRow now = *player;
  store_.Mutate(player->id, [&](PlayerRow& p) {
    if (nickname) p.nickname = *nickname;
    if (avatar) p.avatarUrl = *avatar;
    now = p;
    return true;
  });
  Reply(res, 200, json{{"playerId", now.id}, {"nickname", now.nickname}, {"avatarUrl", now.avatarUrl}});
}

void Service::PostScore(const httplib::Request& req, httplib::Response& res) {
  auto player = Authenticate(req, res);
  if (!player) return;
  if (!PlayerAllowed(player->id, res)) return;
  auto body = ObjectBody(req, res, false);
  if (!body) return;
  const json& b = *body;
  constexpr int64_t kMaxLevel = 1000000;
  std::optional<uint64_t> gold;
  std::optional<int32_t> level;
  if (b.contains("gold")) {
    if (!b["gold"].is_number_unsigned() ||
        b["gold"].get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
      return Refuse(res, 400, "gold must be a whole number from 0 to 2^63 - 1");
    gold = b["gold"].get<uint64_t>();
  }
  if (b.contains("unlockLevel")) {
    if (!b["unlockLevel"].is_number_unsigned() || b["unlockLevel"].get<uint64_t>() > uint64_t(kMaxLevel))
      return Refuse(res, 400, "unlockLevel must be a whole number from 0 to 1000000");
    level = int32_t(b["unlockLevel"].get<uint64_t>());
  }
  if (b.contains("record") && !b["record"].is_string())
    return Refuse(res, 400, "record must be a base64 string");
  if (!gold && !level) return Refuse(res, 400, "nothing to post: send gold and/or unlockLevel");

  json answer = json::object();
  bool refused = false;
  std::string firstReason;
  auto refuse = [&](const char* part, const std::string& reason, json extra = json::object()) {
    extra["accepted"] = false;
    extra["reason"] = reason;
    answer[part] = extra;
    if (!refused) firstReason = reason;
    refused = true;
  };

  if (gold) {
    int64_t now = Now();
    bool taken = false;
    uint64_t limit = 0;
    store_.Mutate(player->id, [&](PlayerRow& p) {
      limit = GoldLimit(p, now);
      if (*gold > limit) return taken = false;
      p.gold = *gold;
      p.goldMs = now;
      return taken = true;
    });
    if (taken)
      answer["gold"] = {{"accepted", true}, {"value", *gold}};
    else
      refuse("gold",
             "gold " + std::to_string(*gold) + " rises faster than play allows (at most " +
                 std::to_string(limit) + " now: the last accepted gold plus " +
                 std::to_string(settings_.gold.allowance) + " and " +
                 std::to_string(settings_.gold.perMinute) + " a minute since)",
             {{"limit", limit}});
  }

  if (level) {
    int32_t proven = player->unlockLevel.value_or(0);
    if (*level <= proven) {
      answer["unlockLevel"] = {{"accepted", true}, {"proven", proven}};
    } else if (!b.contains("record")) {
      refuse("unlockLevel",
             "unlock level " + std::to_string(*level) + " is above the proven " + std::to_string(proven) +
                 ": send the run record that reaches it",
             {{"proven", proven}});
    } else {
      RecordLimits limits{settings_.recordBytes, settings_.recordTextBytes, settings_.maxRecordFrames,
                          settings_.gameVersion};
      std::string reason;
      auto record = OpenRecord(b["record"].get<std::string>(), limits, reason);
      if (record && record->startLevel > proven)
        reason = "the run starts at unlock level " + std::to_string(record->startLevel) +
                 ", above the proven " + std::to_string(proven);
      if (!record || !reason.empty()) {
        refuse("unlockLevel", reason, {{"proven", proven}});
      } else {
        ReplayOutcome outcome = verifier_.Replay(record->text);
        if (outcome.kind == ReplayOutcome::Kind::Busy) {
          res.set_header("Retry-After", "30");
          return Refuse(res, 503, outcome.reason);
        }
        if (outcome.kind == ReplayOutcome::Kind::Failed) {
          refuse("unlockLevel", outcome.reason, {{"proven", proven}});
        } else if (outcome.unlockLevel != *level) {
          refuse("unlockLevel",
                 "the run replays to unlock level " + std::to_string(outcome.unlockLevel) + ", not " +
                     std::to_string(*level),
                 {{"proven", proven}, {"replayed", outcome.unlockLevel}});
        } else {
          int64_t now = Now();
          store_.KeepRecord({player->id, settings_.gameVersion, record->startLevel, *level, outcome.frames,
                             now, record->compressed});
          int32_t kept = proven;
          store_.Mutate(player->id, [&](PlayerRow& p) {
            kept = p.unlockLevel.value_or(0);
            if (kept >= *level) return false;  // another post proved as much meanwhile
            p.unlockLevel = *level;
            p.levelMs = now;
            kept = *level;
            return true;
          });
          answer["unlockLevel"] = {{"accepted", true}, {"proven", kept}, {"replaySeconds", outcome.seconds}};
          std::fprintf(stderr, "board: player %s proved unlock level %d (%lld frames replayed in %.2f s)\n",
                       player->id.c_str(), *level, static_cast<long long>(outcome.frames), outcome.seconds);
        }
      }
    }
  }
  if (refused) answer["error"] = firstReason;
  Reply(res, refused ? 422 : 200, answer);
}

void Service::GetRanking(const httplib::Request& req, httplib::Response& res) {
  auto kind = ScoreKindFromName(req.matches[1].str());
  if (!kind) return Refuse(res, 404, "no such ranking: unlockLevel or gold");
  auto offset = QueryNumber(req, "offset", 0, 100000000);
  auto limit = QueryNumber(req, "limit", 20, 100);
  if (!offset) return Refuse(res, 400, "offset must be a whole number");
  if (!limit || *limit < 1) return Refuse(res, 400, "limit must be from 1 to 100");
  res.status = 200;
  res.set_content(RankData(store_.Ranking(*kind, *offset, *limit), *kind), "application/json");
}

void Service::GetOwnRank(const httplib::Request& req, httplib::Response& res) {
  auto kind = ScoreKindFromName(req.matches[1].str());
  if (!kind) return Refuse(res, 404, "no such ranking: unlockLevel or gold");
  auto player = Authenticate(req, res);
  if (!player) return;
  std::vector<RankedRow> own;
  if (auto r = store_.RankOf(*kind, player->id)) own.push_back(std::move(*r));
  res.status = 200;
  res.set_content(RankData(own, *kind), "application/json");
}

}  // namespace board
