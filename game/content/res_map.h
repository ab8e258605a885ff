#pragma once
// The resource map's text form: one line of "bundle|file" entries separated by ",", e.g.
// "config|0f3a9c21d4e5b6a7.bundle,ui|5b1c0e9f2a3d4c8b.bundle". Empty entries are skipped and nothing is
// trimmed. Stored scrambled with the text scrambler.
#include <map>
#include <string>
#include <string_view>

namespace Common {

using ResMap = std::map<std::string, std::string>;

// Adds the entries of `text` to `map` and returns how many were added. Bad entries are logged and skipped:
// no "|" or more than one, an empty side, a file name that is not a plain file name, or a bundle named twice
// (the first stays).
int ParseResMap(std::string_view text, ResMap& map);
// The text form of a map, entries in name order.
std::string FormatResMap(const ResMap& map);
// True for a plain file name: not empty, no "/" or "\", not "." or "..", no control characters.
bool IsPlainFileName(std::string_view name);

}  // namespace Common
