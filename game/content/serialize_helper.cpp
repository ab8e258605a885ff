// UTF-8 / UTF-16 conversion and the encodings of SerializeHelper.
#include "game/content/serialize_helper.h"

namespace Common {

namespace {

// Stands in for whatever can't be decoded.
constexpr char16_t kReplacement = 0xFFFD;

// Continuation bytes have the form 10xxxxxx.
bool IsContinuation(uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// Decodes one code point at text[i], advancing i. Invalid input yields U+FFFD and skips the longest
// valid-looking prefix (at least one byte). Surrogate code points are accepted in their three-byte form.
char32_t DecodeOne(std::string_view text, size_t& i) {
  const auto at = [&](size_t k) { return uint8_t(text[k]); };
  uint8_t lead = at(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // The lead byte fixes the length and gives the top bits. 0xC0 and 0xC1 are refused since they
  // could only start overlong forms of ASCII, and leads above 0xF4 would pass U+10FFFF.
  int length;
  char32_t code;
  uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
    // A smaller second byte would spell a code below U+0800, which belongs in two bytes.
    if (lead == 0xE0) low = 0xA0;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
    // Likewise, below 0x90 the code would fit in three bytes; after 0xF4, anything above 0x8F
    // would exceed U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    ++i;
    return kReplacement;
  }
  ++i;
  for (int k = 1; k < length; ++k, ++i) {
    if (i >= text.size()) return kReplacement;
    uint8_t b = at(i);
    // `i` stays on the offending byte, so the next call starts with it: E2 82 41 gives one U+FFFD
    // and then "A".
    if (k == 1 ? (b < low || b > high) : !IsContinuation(b)) return kReplacement;
    // Each further byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    code = (code << 6) | (b & 0x3F);
  }
  return code;
}

// Expects a code up to U+10FFFF. Surrogates aren't refused; they take the three-byte branch, which
// DecodeOne reads back.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | (code >> 6));
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | (code >> 12));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | (code >> 18));
    out += char(0x80 | ((code >> 12) & 0x3F));
    out += char(0x80 | ((code >> 6) & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
}

bool IsHigh(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2 + 1);
  size_t i = 0;
  // Two bytes make one unit, whatever its value: surrogates aren't checked, and a byte order mark
  // stays in as U+FEFF.
  for (; i + 1 < bytes.size(); i += 2) {
    uint8_t a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
    units += bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
  }
  if (i < bytes.size()) units += kReplacement;  // an odd byte at the end
  return units;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string units;
  // Enough for any input: no byte yields more than one unit, and a four-byte sequence yields two.
  units.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t code = DecodeOne(text, i);
    if (code >= 0x10000) {
      // Splits the 20 bits left after the subtraction: U+1F600 becomes 0xF600, then the pair D83D
      // DE00.
      code -= 0x10000;
      units += char16_t(0xD800 + (code >> 10));
      units += char16_t(0xDC00 + (code & 0x3FF));
    } else {
      units += char16_t(code);
    }
  }
  return units;
}

std::string Utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char16_t u = units[i];
    // Only a high unit directly followed by a low one is joined. Utf8ToUtf16 splits the result
    // into the same two units again.
    if (IsHigh(u) && i + 1 < units.size() && IsLow(units[i + 1])) {
      AppendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
      ++i;
    } else {
      AppendUtf8(out, u);  // lone surrogates keep their three-byte form
    }
  }
  return out;
}

std::string SerializeHelper::ConvertToString(const std::vector<uint8_t>& data, Encoding encoding) {
  return ConvertToString(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), encoding);
}

std::string SerializeHelper::ConvertToString(std::string_view bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::UTF8: {
      // Pure ASCII would come through the conversion below unchanged, so it is returned at once.
      bool ascii = true;
      for (char c : bytes)
        if (uint8_t(c) >= 0x80) {
          ascii = false;
          break;
        }
      if (ascii) return std::string(bytes);
      // The round trip cleans the text: malformed bytes become U+FFFD, and a surrogate pair stored
      // as two three-byte forms becomes one four-byte character.
      return Utf16ToUtf8(Utf8ToUtf16(bytes));
    }
    case Encoding::Unicode:
      return Utf16ToUtf8(DecodeUtf16(bytes, false));
    case Encoding::BigEndianUnicode:
      return Utf16ToUtf8(DecodeUtf16(bytes, true));
    case Encoding::Latin1: {
      std::string out;
      // A Latin-1 byte is its own code point: 0xE9 becomes C3 A9.
      for (char c : bytes)
        AppendUtf8(out, uint8_t(c));
      return out;
    }
    case Encoding::ASCII: {
      std::string out(bytes);
      for (char& c : out)
        if (uint8_t(c) >= 0x80) c = '?';
      return out;
    }
  }
  // Reached only with a value outside the enum.
  return {};
}

std::vector<uint8_t> SerializeHelper::ConvertToByte(std::string_view str, Encoding encoding) {
  std::vector<uint8_t> out;
  switch (encoding) {
    case Encoding::UTF8:
      // The bytes are copied as they are, without the check that decoding makes.
      out.assign(str.begin(), str.end());
      break;
    case Encoding::Unicode:
    case Encoding::BigEndianUnicode: {
      bool big = encoding == Encoding::BigEndianUnicode;
      for (char16_t u : Utf8ToUtf16(str)) {
        uint8_t hi = uint8_t(u >> 8), lo = uint8_t(u & 0xFF);
        out.push_back(big ? hi : lo);
        out.push_back(big ? lo : hi);
      }
      break;
    }
    case Encoding::Latin1:
    case Encoding::ASCII: {
      char16_t limit = encoding == Encoding::Latin1 ? 0xFF : 0x7F;
      std::u16string units = Utf8ToUtf16(str);
      for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        // `u` still holds the high unit, which is above either limit, so the whole pair comes out
        // as a single '?'.
        if (IsHigh(u) && i + 1 < units.size() && IsLow(units[i + 1])) ++i;  // one character, one '?'
        out.push_back(u <= limit ? uint8_t(u) : uint8_t('?'));
      }
      break;
    }
  }
  return out;
}

}  // namespace Common
