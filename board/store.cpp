// The store's names and the choice of engine.
#include "board/store.h"

#include <charconv>

#include "board/redis_store.h"
#include "board/sqlite_store.h"

namespace board {

std::optional<ScoreKind> ScoreKindFromName(const std::string& name) {
  if (name == "unlockLevel") return ScoreKind::UnlockLevel;
  if (name == "gold") return ScoreKind::Gold;
  return std::nullopt;
}

const char* ScoreKindName(ScoreKind kind) {
  return kind == ScoreKind::Gold ? "gold" : "unlockLevel";
}

std::unique_ptr<Store> OpenStore(const std::string& storeAddress, std::string& error) {
  constexpr std::string_view kRedis = "redis://";
  if (storeAddress.rfind(kRedis, 0) == 0) {
    std::string rest = storeAddress.substr(kRedis.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    size_t colon = rest.rfind(':');
    std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    int port = 6379;
    if (colon != std::string::npos) {
      std::string digits = rest.substr(colon + 1);
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
      if (ec != std::errc() || end != digits.data() + digits.size() || port <= 0 || port > 65535) {
        error = "bad Redis port in \"" + storeAddress + "\"";
        return nullptr;
      }
    }
    if (host.empty()) {
      error = "no Redis host in \"" + storeAddress + "\"";
      return nullptr;
    }
    return RedisStore::Open(host, port, error);
  }
  std::string path = storeAddress.rfind("sqlite:", 0) == 0 ? storeAddress.substr(7) : storeAddress;
  if (path.empty()) {
    error = "no SQLite file given";
    return nullptr;
  }
  return SqliteStore::Open(path, error);
}

}  // namespace board
