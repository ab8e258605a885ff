// Reading and writing the resource map's text.
#include "game/content/res_map.h"

#include "engine/platform/log.h"

namespace Common {

namespace {

// An entry as it stands, cut short for the log.
std::string Quote(std::string_view entry) {
  // Counted in bytes: an entry of 80 bytes is shown whole, one of 81 as its first 80 and the dots.
  constexpr size_t kMax = 80;
  std::string shown(entry.substr(0, kMax));
  if (entry.size() > kMax) shown += "...";
  return "\"" + shown + "\"";
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
  // pass for control characters.
  for (char c : name)
    if (c == '/' || c == '\\' || uint8_t(c) < 0x20 || c == 0x7F) return false;
  return true;
}

int ParseResMap(std::string_view text, ResMap& map) {
  int added = 0;
  size_t start = 0;
  // Each round moves `start` past a comma or past the end. For "a|1,b|2" it goes 0, 4, 8, and 8 >
  // 7 ends the loop. An empty text or a trailing comma gives one last empty entry, which is
  // skipped.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view entry = text.substr(start, comma - start);
    start = comma + 1;
    if (entry.empty()) continue;
    size_t bar = entry.find('|');
    if (bar == std::string_view::npos || entry.find('|', bar + 1) != std::string_view::npos) {
      engine::Log::Error("resMap.txt: skipped the malformed entry " + Quote(entry));
      continue;
    }
    std::string_view name = entry.substr(0, bar), file = entry.substr(bar + 1);
    if (name.empty() || !IsPlainFileName(file)) {
      engine::Log::Error("resMap.txt: skipped the entry " + Quote(entry) +
                         ": no bundle or no plain file name");
      continue;
    }
    // emplace leaves an existing key alone, so bundles already in `map` before this call also win
    // over the text.
    if (!map.emplace(std::string(name), std::string(file)).second) {
      engine::Log::Error("resMap.txt: bundle " + Quote(name) + " is named twice; the first entry stays");
      continue;
    }
    ++added;
  }
  return added;
}

// Nothing is escaped: names and files must be free of "," and "|" for ParseResMap to give the same
// map back.
std::string FormatResMap(const ResMap& map) {
  std::string text;
  for (const auto& [name, file] : map) {
    if (!text.empty()) text += ',';
    text += name + "|" + file;
  }
  return text;
}

}  // namespace Common
