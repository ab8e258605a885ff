#pragma once
// Packing bytes for a trip over the network: gzip (RFC 1952) and base64 (RFC 4648, with padding).
//
//   std::string body = game::Base64Encode(game::Gzip(text));
//   auto text = game::Gunzip(*game::Base64Decode(body), 16 << 20, error);  // nullopt past 16 MiB
//
// Decoders refuse what is malformed rather than guess; Gunzip also refuses output beyond its cap, so a
// small body can't unpack into a huge one.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace game {

std::string Gzip(std::string_view bytes);
// nullopt with `error` for data that is not gzip, is cut short, or unpacks to more than `maxBytes`.
std::optional<std::string> Gunzip(std::string_view gz, size_t maxBytes, std::string& error);

std::string Base64Encode(std::string_view bytes);
// nullopt for text that is not base64 (whitespace is not allowed either).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace game
