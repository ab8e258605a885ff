// The byte and text scramblers: exact layout, exact inverses, and texts that survive files.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/content/file_helper.h"
#include "tests/support/temp_dir.h"

namespace {

using Common::FileHelper;
using Bytes = std::vector<uint8_t>;

// The default seed is fixed, and the standard defines the output of mt19937, so a failing case
// repeats with the same bytes on the next run.
Bytes Sequence(size_t length, uint32_t seed = 1) {
  std::mt19937 random(seed);
  Bytes data(length);
  for (uint8_t& b : data)
    b = uint8_t(random());
  return data;
}

// The byte scrambler written out step by step, one byte at a time.
Bytes ReferenceEncrypt(Bytes data, std::string_view key) {
  // Whole blocks only: 12 bytes under an 8-byte key give one block and leave 4 bytes for the tail.
  // The key must not be empty here, since the length is divided by its size.
  size_t n = key.size(), blocks = data.size() / n;
  for (size_t b = 0; b < blocks; ++b)
    std::reverse(data.begin() + long(b * n), data.begin() + long(b * n + n));
  // The tail is reversed on its own. When the length is a multiple of the key size, this range is
  // empty and nothing moves.
  std::reverse(data.begin() + long(blocks * n), data.end());
  // Mixing follows the reversal and counts positions from the start of the data, not of the block,
  // so byte 8 under an 8-byte key meets key[0] again. Mixing first would pair the key with other
  // bytes in a short tail.
  for (size_t i = 0; i < data.size(); ++i)
    data[i] ^= uint8_t(key[i % n]);
  return data;
}

TEST(ByteScrambler, MatchesTheStepByStepDefinitionAndUndoesItself) {
  for (std::string_view key : {"Sf5kQ8vZ", "abc", "sixteen-byte-key", "k"}) {
    // The lengths sit on and around multiples of the key sizes: 0 has no block, 7 is all tail for
    // an 8-byte key, 8 has no tail and 9 has a tail of one.
    for (size_t length : {0, 1, 7, 8, 9, 12, 16, 17, 63, 64, 65, 1000}) {
      Bytes plain = Sequence(length, uint32_t(length + key.size()));
      Bytes scrambled = plain;
      FileHelper::EncryptInPlace(scrambled, key);
      // This comparison has to precede Decrypt, which works on the same array and turns it back
      // into the plain bytes.
      EXPECT_EQ(scrambled, ReferenceEncrypt(plain, key)) << key << " " << length;
      EXPECT_EQ(FileHelper::Decrypt(scrambled, key), plain) << key << " " << length;
    }
  }
}

TEST(ByteScrambler, TwelveBytesUnderAnEightByteKeyReverseZeroToSevenThenEightToEleven) {
  const std::string zeroKey(8, '\0');  // mixing changes nothing: only the block reversal shows
  Bytes data = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  FileHelper::EncryptInPlace(data, zeroKey);
  EXPECT_EQ(data, (Bytes{7, 6, 5, 4, 3, 2, 1, 0, 11, 10, 9, 8}));

  Bytes zeros(12, 0);  // reversal changes nothing: only the key mixing shows, by position in the data
  FileHelper::EncryptInPlace(zeros, "ABCDEFGH");
  EXPECT_EQ(std::string(zeros.begin(), zeros.end()), "ABCDEFGHABCD");

  Bytes shortData = {1, 2, 3};  // shorter than the key: the whole array is reversed
  FileHelper::EncryptInPlace(shortData, zeroKey);
  EXPECT_EQ(shortData, (Bytes{3, 2, 1}));
}

TEST(ByteScrambler, DecryptWorksInPlaceAndTheFileFormsReadTheFile) {
  sftest::TempDir dir;
  Bytes plain = Sequence(100);
  ASSERT_TRUE(FileHelper::WriteBytesToFile((dir / "plain.bin").string(), plain, false));
  std::optional<Bytes> scrambled = FileHelper::Encrypt((dir / "plain.bin").string(), "Sf5kQ8vZ");
  ASSERT_TRUE(scrambled);
  EXPECT_EQ(*scrambled, ReferenceEncrypt(plain, "Sf5kQ8vZ"));
  ASSERT_TRUE(FileHelper::WriteBytesToFile((dir / "scrambled.bin").string(), *scrambled, false));
  EXPECT_EQ(FileHelper::Decrypt((dir / "scrambled.bin").string(), "Sf5kQ8vZ"), plain);
  EXPECT_FALSE(FileHelper::Encrypt((dir / "missing.bin").string(), "Sf5kQ8vZ"));

  // From here the array holds plain bytes, which is why the scrambled file was written and read
  // back earlier. Comparing addresses proves that the result refers to the caller's own vector and
  // not to a copy.
  Bytes& same = FileHelper::Decrypt(*scrambled, "Sf5kQ8vZ");
  EXPECT_EQ(&same, &*scrambled);
  EXPECT_EQ(same, plain);
}

TEST(ByteScrambler, EmptyKeyLeavesDataAlone) {
  Bytes data = Sequence(20);
  Bytes copy = data;
  FileHelper::EncryptInPlace(copy, "");
  EXPECT_EQ(copy, data);
}

TEST(TextScrambler, XorsEachUtf16UnitWithTheKeyUnitAndIsItsOwnInverse) {
  // The key wraps by UTF-16 unit, not by character. The snake takes two units at indexes 3 and 4,
  // so its halves meet 'B' (3 % 2 = 1) and 'A' (4 % 2 = 0).
  std::u16string scrambled = FileHelper::TextScramble(u"ab金🐍", u"AB");
  EXPECT_EQ(scrambled, (std::u16string{u'a' ^ u'A', u'b' ^ u'B', char16_t(0x91D1 ^ u'A'),
                                       char16_t(0xD83D ^ u'B'), char16_t(0xDC0D ^ u'A')}));
  EXPECT_EQ(FileHelper::TextScramble(scrambled, u"AB"), u"ab金🐍");
}

TEST(TextScrambler, RoundTripsAnyTextUnderAnyKeyIncludingThroughAFile) {
  sftest::TempDir dir;
  const std::string texts[] = {"config|0f3a.bundle,ui|5b1c.bundle", "金币,钻石|能量", "🐍🍎 snake", "x"};
  // ASCII keys keep surrogates paired; CJK and emoji keys split pairs and make lone surrogates.
  const std::string keys[] = {"Sf5kQ8vZ", "金钥匙", "🔑", "a\xED\xA0\x80"};
  for (const std::string& key : keys) {
    for (const std::string& text : texts) {
      std::string scrambled = FileHelper::TextEncrypt(text, key);
      // Only the number of UTF-16 units has to stay the same; the UTF-8 byte length may change,
      // because a mixed unit can need more or fewer bytes.
      EXPECT_EQ(Common::Utf8ToUtf16(scrambled).size(), Common::Utf8ToUtf16(text).size());
      EXPECT_EQ(FileHelper::TextDecrypt(scrambled, key), text) << key;
      std::string file = (dir / "map.txt").string();
      ASSERT_TRUE(FileHelper::WriteAllText(file, scrambled, false));
      std::optional<std::string> back = FileHelper::ReadAllText(file);
      ASSERT_TRUE(back);
      EXPECT_EQ(FileHelper::TextDecrypt(*back, key), text) << key;
    }
  }
}

TEST(TextScrambler, AUnitEqualToItsKeyUnitBecomesZeroAndIsStillRestored) {
  // 'S' against 'S' gives 0, and 'x' against 'f' gives 0x78 ^ 0x66 = 0x1E, so both units stay one
  // byte long. The text now starts with a zero byte, and handling it as a C string would cut it to
  // nothing.
  std::string scrambled = FileHelper::TextEncrypt("Sx", "Sf5kQ8vZ");
  EXPECT_EQ(scrambled[0], '\0');
  EXPECT_EQ(scrambled.size(), 2u);
  EXPECT_EQ(FileHelper::TextDecrypt(scrambled, "Sf5kQ8vZ"), "Sx");
}

}  // namespace
