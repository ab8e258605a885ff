#pragma once
// Text <-> byte conversion, and the UTF-8 / UTF-16 conversions the text scrambler works through.
//
// Texts are UTF-8 std::strings. A lone UTF-16 surrogate (which scrambling can produce) travels as its
// three-byte form, as WTF-8 does, so every sequence of UTF-16 code units survives the trip through a
// std::string and a file. Bytes that are not UTF-8 decode to U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Common {

enum class Encoding {
  UTF8,
  Unicode,           // UTF-16, little-endian
  BigEndianUnicode,  // UTF-16, big-endian
  Latin1,            // ISO-8859-1; characters above U+00FF encode as '?'
  ASCII,             // bytes above 0x7F decode as '?', characters above U+007F encode as '?'
};

// UTF-8 (with lone surrogates in their three-byte form) to UTF-16 code units, and back.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view units);

class SerializeHelper {
 public:
  static std::string ConvertToString(const std::vector<uint8_t>& data) {
    return ConvertToString(data, Encoding::UTF8);
  }
  static std::string ConvertToString(const std::vector<uint8_t>& data, Encoding encoding);
  static std::string ConvertToString(std::string_view bytes, Encoding encoding);
  static std::vector<uint8_t> ConvertToByte(std::string_view str) {
    return ConvertToByte(str, Encoding::UTF8);
  }
  static std::vector<uint8_t> ConvertToByte(std::string_view str, Encoding encoding);
};

}  // namespace Common
