// What a profile may hold.
#include "board/profile_rules.h"

#include <cstdint>

namespace board {

namespace {

// One UTF-8 character from `text` at `at`; -1 for a malformed one.
int32_t NextCodePoint(const std::string& text, size_t& at) {
  auto byte = [&](size_t i) { return i < text.size() ? uint8_t(text[i]) : uint8_t(0); };
  uint8_t b = byte(at);
  int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return -1;
  int32_t cp = length == 1 ? b : b & (0x7f >> length);
  for (int i = 1; i < length; ++i) {
    uint8_t c = byte(at + i);
    if ((c >> 6) != 2) return -1;
    cp = (cp << 6) | (c & 0x3f);
  }
  static constexpr int32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return -1;
  at += length;
  return cp;
}

// Characters a name must not carry: controls, line separators, direction overrides, the byte-order mark.
bool Unwanted(int32_t cp) {
  return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029 || cp == 0x200e ||
         cp == 0x200f || (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xfeff;
}

}  // namespace

std::optional<std::string> CleanNickname(const std::string& text, int maxCharacters) {
  std::string out;
  int kept = 0;
  for (size_t at = 0; at < text.size();) {
    size_t from = at;
    int32_t cp = NextCodePoint(text, at);
    if (cp < 0) return std::nullopt;
    if (Unwanted(cp)) continue;
    if (kept == maxCharacters) break;
    out.append(text, from, at - from);
    ++kept;
  }
  size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

bool AvatarUrlAllowed(const std::string& url, size_t maxBytes) {
  if (url.empty()) return true;
  if (url.size() > maxBytes) return false;
  size_t hostAt = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
  if (hostAt == 0 || hostAt >= url.size() || url[hostAt] == '/') return false;
  for (char c : url)
    if (uint8_t(c) <= 0x20 || uint8_t(c) >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`')
      return false;
  return true;
}

}  // namespace board
