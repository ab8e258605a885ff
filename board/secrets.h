#pragma once
// Player tokens: 256 random bits from the system's generator, handed out once in hex and kept only as
// their SHA-256; a presented token is checked by comparing digests in constant time.
#include <string>
#include <string_view>

namespace board {

// `bytes` random bytes as lower-case hex. Throws std::runtime_error if the generator fails.
std::string RandomHex(size_t bytes);
// SHA-256 of `text`, lower-case hex.
std::string Sha256Hex(std::string_view text);
// Whether `token`'s digest is `storedHash`, in time that does not depend on where they differ.
bool TokenMatches(std::string_view token, std::string_view storedHash);

}  // namespace board
