// UTF-8 / UTF-16 conversion and the encodings of SerializeHelper.
#include "game/content/serialize_helper.h"

#include <gtest/gtest.h>

namespace {

using Common::Encoding;
using Common::SerializeHelper;
using Common::Utf16ToUtf8;
using Common::Utf8ToUtf16;
using Bytes = std::vector<uint8_t>;

// The explicit length 10 keeps the zero byte and what follows it; built from the bare literal, the
// string would end after "nul".
TEST(Utf, ValidTextRoundTripsThroughUtf16) {
  for (const std::string& text : std::vector<std::string>{"", "plain ascii", "金币 x10", "蛇 🐍 emoji",
                                                          std::string("nul\0inside", 10)}) {
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  }
  // U+1F40D less 0x10000 is 0xF40D. Its upper bits, 0x3D, go on 0xD800 and its low ten bits, 0x0D,
  // on 0xDC00.
  EXPECT_EQ(Utf8ToUtf16("🐍"), (std::u16string{0xD83D, 0xDC0D}));
  EXPECT_EQ(Utf8ToUtf16("中"), std::u16string{0x4E2D});
}

TEST(Utf, LoneSurrogatesKeepTheirThreeByteForm) {
  std::u16string units = {u'a', 0xD800, u'b', 0xDFFF, 0xDC00, 0xD83D};  // none of them a pair
  std::string text = Utf16ToUtf8(units);
  // The literal is split before "b" because b is a hex digit and would otherwise be read as part
  // of the \x80 escape.
  EXPECT_EQ(text,
            "a\xED\xA0\x80"
            "b\xED\xBF\xBF\xED\xB0\x80\xED\xA0\xBD");
  EXPECT_EQ(Utf8ToUtf16(text), units);
}

TEST(Utf, InvalidBytesDecodeToReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {"\xFF", u"\uFFFD"},                                // never a lead byte
      {"a\x80z", u"a\uFFFDz"},                            // a stray continuation byte
      {"\xC3", u"\uFFFD"},                                // cut short at the end
      {"\xE4\xB8z", u"\uFFFDz"},                          // cut short before the next character
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},            // overlong three-byte form
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
  };
  // A sequence that starts well but is cut short costs one replacement, as E4 B8 before z does. If
  // the second byte is already impossible after the lead, each byte is replaced by itself, so F4
  // 90 80 80 gives four. The bytes are printed escaped because they are not valid text.
  for (const Case& c : cases)
    EXPECT_EQ(Utf8ToUtf16(c.bytes), c.units) << testing::PrintToString(c.bytes);
}

TEST(SerializeHelper, Utf8IsTheDefaultAndBadBytesBecomeReplacementCharacters) {
  EXPECT_EQ(SerializeHelper::ConvertToByte("金"), (Bytes{0xE9, 0x87, 0x91}));
  EXPECT_EQ(SerializeHelper::ConvertToString(Bytes{0xE9, 0x87, 0x91}), "金");
  EXPECT_EQ(SerializeHelper::ConvertToString(Bytes{'a', 0xFF}), "a\uFFFD");
  EXPECT_EQ(SerializeHelper::ConvertToString(Bytes{}), "");
}

TEST(SerializeHelper, OtherEncodingsBothWays) {
  struct Case {
    Encoding encoding;
    std::string text;
    Bytes bytes;
  } cases[] = {
      {Encoding::Unicode, "A金", {'A', 0, 0xD1, 0x91}},
      {Encoding::BigEndianUnicode, "A金", {0, 'A', 0x91, 0xD1}},
      {Encoding::Unicode, "🐍", {0x3D, 0xD8, 0x0D, 0xDC}},
      {Encoding::Latin1, "café", {'c', 'a', 'f', 0xE9}},
      {Encoding::ASCII, "abc", {'a', 'b', 'c'}},
  };
  // Unicode puts the low byte first and BigEndianUnicode the high one, so 0x91D1 becomes D1 91 or
  // 91 D1. Neither writes a byte order mark.
  for (const Case& c : cases) {
    EXPECT_EQ(SerializeHelper::ConvertToByte(c.text, c.encoding), c.bytes) << c.text;
    EXPECT_EQ(SerializeHelper::ConvertToString(c.bytes, c.encoding), c.text) << c.text;
  }
  // What an encoding can't hold becomes '?'; a surrogate pair is one character.
  EXPECT_EQ(SerializeHelper::ConvertToByte("é金🐍", Encoding::ASCII), (Bytes{'?', '?', '?'}));
  // Latin1 stores é as its code 0xE9, while 0x91D1 doesn't fit in one byte.
  EXPECT_EQ(SerializeHelper::ConvertToByte("é金", Encoding::Latin1), (Bytes{0xE9, '?'}));
  EXPECT_EQ(SerializeHelper::ConvertToString(Bytes{'a', 0xE9}, Encoding::ASCII), "a?");
  // The odd third byte has no partner to form a unit, so it decodes to a single replacement
  // character instead of being dropped.
  EXPECT_EQ(SerializeHelper::ConvertToString(Bytes{'A', 0, 'B'}, Encoding::Unicode), "A\uFFFD");
}

}  // namespace
