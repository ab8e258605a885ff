// The scramblers under arbitrary keys and contents: each is undone exactly by the same key, and UTF-16 units
// survive the trip through UTF-8 text, lone surrogates included.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/content/file_helper.h"
#include "game/content/serialize_helper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t keyLength = std::min<size_t>(data[0] % 17, size - 1);
  std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
  std::string content(reinterpret_cast<const char*>(data + 1 + keyLength), size - 1 - keyLength);

  // Text: the round trip gives the content as UTF-16 sees it (bad bytes already replaced).
  std::string canonical = Common::Utf16ToUtf8(Common::Utf8ToUtf16(content));
  std::string scrambled = Common::FileHelper::TextEncrypt(content, key);
  if (Common::Utf8ToUtf16(scrambled).size() != Common::Utf8ToUtf16(content).size()) __builtin_trap();
  if (Common::FileHelper::TextDecrypt(scrambled, key) != canonical) __builtin_trap();

  // Any sequence of UTF-16 units survives UTF-8 and back.
  std::u16string units;
  for (size_t i = 0; i + 1 < content.size(); i += 2)
    units += char16_t(uint8_t(content[i]) | (uint8_t(content[i + 1]) << 8));
  if (Common::Utf8ToUtf16(Common::Utf16ToUtf8(units)) != units) __builtin_trap();
  std::u16string key16 = Common::Utf8ToUtf16(key);
  if (Common::FileHelper::TextScramble(Common::FileHelper::TextScramble(units, key16), key16) != units)
    __builtin_trap();

  // Bytes: Decrypt undoes Encrypt.
  const std::vector<uint8_t> original(content.begin(), content.end());
  std::vector<uint8_t> bytes = original;
  Common::FileHelper::EncryptInPlace(bytes, key);
  Common::FileHelper::Decrypt(bytes, key);
  if (bytes != original) __builtin_trap();
  return 0;
}
