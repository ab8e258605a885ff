// gzip and base64 for the trip to the leaderboard: round trips, the standard's vectors, and what a decoder
// must refuse (a cut stream, trailing bytes, a small body that unpacks huge, text that is not base64).
#include <gtest/gtest.h>

#include <string>

#include "game/content/transfer_encoding.h"

namespace {

TEST(TransferEncoding, GzipRoundTripsAndRefusesWhatIsNotWhole) {
  std::string error;
  for (const std::string& text : {std::string(), std::string("run record\n"),
                                  std::string("\x00\xff\x1f\x8b", 4), std::string(200000, 'x')}) {
    std::string packed = game::Gzip(text);
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(uint8_t(packed[0]), 0x1f);
    EXPECT_EQ(uint8_t(packed[1]), 0x8b);
    auto back = game::Gunzip(packed, 1 << 20, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, text);
  }
  std::string packed = game::Gzip(std::string(100000, 'y'));
  EXPECT_FALSE(game::Gunzip(packed.substr(0, packed.size() / 2), 1 << 20, error));
  EXPECT_FALSE(game::Gunzip(packed + "junk", 1 << 20, error));
  EXPECT_NE(error.find("follows"), std::string::npos);
  EXPECT_FALSE(game::Gunzip("not gzip at all", 1 << 20, error));
  // A bomb: 100 kB that unpack to 50 MB is refused at the cap, not unpacked.
  std::string bomb = game::Gzip(std::string(50 << 20, '\0'));
  EXPECT_LT(bomb.size(), 100000u);
  EXPECT_FALSE(game::Gunzip(bomb, 1 << 20, error));
  EXPECT_NE(error.find("more than"), std::string::npos);
}

TEST(TransferEncoding, Base64FollowsTheStandard) {
  // RFC 4648, section 10.
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
  for (auto [plain, coded] : vectors) {
    EXPECT_EQ(game::Base64Encode(plain), coded);
    EXPECT_EQ(game::Base64Decode(coded), plain);
  }
  std::string bytes;
  for (int i = 0; i < 256; ++i)
    bytes += char(i);
  EXPECT_EQ(game::Base64Decode(game::Base64Encode(bytes)), bytes);
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v\n", "Zm 9v", "Zg==Zg==", "Zm9*"})
    EXPECT_FALSE(game::Base64Decode(bad)) << bad;
}

}  // namespace
