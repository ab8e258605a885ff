#pragma once
// Service: the leaderboard's HTTP routes (README.md lists them) over a Store and a Verifier.
//
//   board::Service service(store, pool, board::ServiceSettings{.gameVersion = "3f9c0a17d2e4b861"});
//   httplib::Server http;
//   service.Install(http);
//   http.listen("127.0.0.1", 8787);
//
// Every route caps its body, every client address and every player has a rate limit, players prove who
// they are with HTTP Basic credentials (the player id and the token), and nothing of a record or a token is
// logged. Safe from any thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "board/rate_limit.h"
#include "board/replay_pool.h"
#include "board/store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace board {

// How much gold may be plausible: what a player held at the last accepted score (a new player: the
// game's start gold), plus a one-off allowance (task and login rewards), plus a rate for every minute since.
// The rate covers the best the economy pays: rewarded videos at 100 money each, at most one every 5 s
// (the desktop stand-in's countdown; the phone's ads run longer), exchanged at 5 gold per money (6,000 gold
// a minute), plus game-over gold (10 per snake level and 5 per merge) and task rewards, well under 1,000 a
// minute.
struct GoldBound {
  uint64_t startGold = 1000;
  uint64_t allowance = 5000;
  uint64_t perMinute = 7000;
};

struct ServiceSettings {
  std::string gameVersion;             // records must be of this version
  size_t smallBodyBytes = 4 * 1024;    // every route but the score post
  size_t recordBytes = 1 << 20;        // a compressed record
  size_t recordTextBytes = 48u << 20;  // the record unpacked
  int64_t maxRecordFrames = 216000;    // an hour at 60 frames a second
  int nicknameLength = 24;             // in characters
  size_t avatarUrlBytes = 512;
  RateSettings perAddress{.perSecond = 20, .burst = 60};
  RateSettings registrations{.perSecond = 1.0 / 60, .burst = 5};  // per address
  RateSettings perPlayer{.perSecond = 0.5, .burst = 10};          // profile changes and score posts
  GoldBound gold;
  bool accessLog = true;           // one line per request on stderr
  std::function<int64_t()> nowMs;  // ms since 1970; the system clock when empty
};

class Service {
 public:
  Service(Store& store, Verifier& verifier, ServiceSettings settings);

  // Adds the routes, the caps and the access log to `server`.
  void Install(httplib::Server& server);

  // The largest body any route takes (for the server's own cap).
  size_t largestBody() const;

  // The nickname as kept: control and direction-override characters removed, spaces trimmed, cut to the
  // length limit. nullopt for text that is not UTF-8.
  std::optional<std::string> CleanNickname(const std::string& text) const;
  // Empty, or an http(s) address of printable characters within the length limit.
  bool AvatarUrlAllowed(const std::string& url) const;
  uint64_t GoldLimit(const PlayerRow& player, int64_t nowMs) const;

 private:
  void Health(const httplib::Request& req, httplib::Response& res);
  void Register(const httplib::Request& req, httplib::Response& res);
  void SetProfile(const httplib::Request& req, httplib::Response& res);
  void PostScore(const httplib::Request& req, httplib::Response& res);
  void GetRanking(const httplib::Request& req, httplib::Response& res);
  void GetOwnRank(const httplib::Request& req, httplib::Response& res);

  // The player the request's credentials name, or nullopt with the refusal already in `res`.
  std::optional<PlayerRow> Authenticate(const httplib::Request& req, httplib::Response& res);
  // False with the refusal in `res` when the player has used up its rate.
  bool PlayerAllowed(const std::string& id, httplib::Response& res);
  int64_t Now() const;
  double Seconds() const;

  Store& store_;
  Verifier& verifier_;
  ServiceSettings settings_;
  RateLimiter perAddress_, registrations_, perPlayer_;
};

}  // namespace board
