#pragma once
// What a player's profile may hold: a nickname without control characters, line separators or direction
// overrides (they are taken out), trimmed and cut to a length; an avatar address that is http(s) and
// printable.
#include <cstddef>
#include <optional>
#include <string>

namespace board {

// The nickname as kept; nullopt for text that is not UTF-8. `maxCharacters` counts characters, not bytes.
std::optional<std::string> CleanNickname(const std::string& text, int maxCharacters);
// Empty, or an http(s) address with a host, of printable ASCII without quotes, angle brackets, backslashes
// or backquotes, at most `maxBytes` long.
bool AvatarUrlAllowed(const std::string& url, size_t maxBytes);

}  // namespace board
