// What a score post and a profile bring the leaderboard, from arbitrary bytes: base64 and gzip decoded or
// refused (never past their caps), and nicknames cleaned to what a name may hold, the same a second time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/profile_rules.h"
#include "board/record_check.h"
#include "game/content/transfer_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (auto decoded = game::Base64Decode(bytes);
      decoded && game::Base64Decode(game::Base64Encode(*decoded)) != decoded)
    __builtin_trap();
  std::string error;
  if (auto unpacked = game::Gunzip(bytes, 1 << 20, error); unpacked && unpacked->size() > (1u << 20))
    __builtin_trap();
  if (game::Gunzip(game::Gzip(bytes), bytes.size(), error) != bytes) __builtin_trap();

  if (auto name = board::CleanNickname(bytes, 24)) {
    auto twice = board::CleanNickname(*name, 24);
    if (!twice || *twice != *name) __builtin_trap();
    for (unsigned char c : *name)
      if (c < 0x20 || c == 0x7f) __builtin_trap();
  }
  board::AvatarUrlAllowed(bytes, 512);

  std::string reason;
  board::RecordLimits limits;
  limits.gameVersion = "0123456789abcdef";
  board::OpenRecord(game::Base64Encode(game::Gzip(bytes)), limits, reason);
  return 0;
}
