#pragma once
// A text source over a map of texts by path, for fixtures that hand the table loader their own tables.
// The map is read when a text is asked for, so a fixture may fill or change it afterwards.
//
//   Common::ConfigManager::Instance().SetTextSource(sftest::TextsFrom(tables));
#include <map>
#include <optional>
#include <string>

namespace sftest {

inline auto TextsFrom(const std::map<std::string, std::string>& texts) {
  return [&texts](const std::string& path) -> std::optional<std::string> {
    auto it = texts.find(path);
    if (it == texts.end()) return std::nullopt;
    return it->second;
  };
}

}  // namespace sftest
