// Utils: money and clock texts, PNG header fields and time stamps.
#include "game/services/utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <vector>

#include "tests/support/log_capture.h"

// The PNG encoder, kept private to this test so no other library's copy can clash with it.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

using Common::DateTime;
using Common::Utils;

// Checks the Utils conversions against fixed inputs and expected results. The PNG tests read
// header fields from an image encoded in memory and from hand-made bytes. The stamp tests run in a
// fixture that sets a fixed time zone and restores the old one, so the expected seconds do not
// depend on the machine.
TEST(UtilsMoney, ShortensAmountsAboveTenThousand) {
  // A unit starts just above its limit, not at it: 10000 stays plain and 1000000 is still 1000.0K.
  // 10250 / 1000 is exactly 10.25, which printf would commonly round to the even 10.2, so the
  // expected 10.3 needs its own rounding. P is the largest unit, so the maximum value keeps five
  // digits before the point.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0"},
      {9999, "9999"},
      {10000, "10000"},
      {10001, "10.0K"},
      {15540, "15.5K"},
      {10250, "10.3K"},  // a midpoint rounds away from zero
      {999999, "1000.0K"},
      {1000000, "1000.0K"},
      {1000001, "1.0M"},
      {2500000, "2.5M"},
      {1000000000, "1000.0M"},
      {1000000001, "1.0G"},
      {1000000000000, "1000.0G"},
      {1000000000001, "1.0T"},
      {1000000000000000, "1000.0T"},
      {1000000000000001, "1.0P"},
      {std::numeric_limits<uint64_t>::max(), "18446.7P"},
  };
  for (auto [value, text] : cases)
    EXPECT_EQ(Utils::MoneyToString(value), text) << value;
}

TEST(UtilsTime, WritesTruncatedHoursMinutesAndSeconds) {
  // Fractions are cut off, so 59.9 stays at 59 seconds. Hours grow past two digits (360000 / 3600
  // = 100), negative and NaN input give zero, and infinity stops at the largest 32-bit int of
  // hours.
  const std::pair<float, const char*> cases[] = {
      {0, "00:00:00"},
      {59.9f, "00:00:59"},
      {60, "00:01:00"},
      {3661.5f, "01:01:01"},
      {86399, "23:59:59"},
      {360000, "100:00:00"},
      {-5, "00:00:00"},
      {std::nanf(""), "00:00:00"},
      {std::numeric_limits<float>::infinity(), "2147483647:00:00"},
  };
  for (auto [time, text] : cases)
    EXPECT_EQ(Utils::GetTimeString(time), text) << time;
}

std::vector<uint8_t> EncodePng(int width, int height) {
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3, 0x80);
  std::vector<uint8_t> png;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &png, width, height, 3, pixels.data(), width * 3);
  return png;
}

TEST(UtilsPng, ReadsTheSizeOfARealPng) {
  std::vector<uint8_t> png = EncodePng(640, 480);
  // The signature (8 bytes), the first chunk's length and type (4 each), and the width and height
  // (4 each) make 24 bytes.
  ASSERT_GT(png.size(), 24u);
  EXPECT_TRUE(Utils::IsPng(png));
  // Width and height differ, so reading them in the wrong order would show.
  EXPECT_EQ(Utils::GetPngWidth(png), 640);
  EXPECT_EQ(Utils::GetPngHeight(png), 480);
}

TEST(UtilsPng, TellsOtherDataApart) {
  const std::vector<uint8_t> signature = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_TRUE(Utils::IsPng(signature));
  // Seven of the eight signature bytes are not enough.
  EXPECT_FALSE(Utils::IsPng(std::vector<uint8_t>(signature.begin(), signature.end() - 1)));
  EXPECT_FALSE(Utils::IsPng(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'}));
  EXPECT_FALSE(Utils::IsPng({}));
}

TEST(UtilsPng, SizeFieldsAreSignedAndShortDataReadsZero) {
  std::vector<uint8_t> header(24, 0);
  // Width is in bytes 16 to 19 and height in 20 to 23, highest byte first. Four 0xFF bytes read as
  // a signed number give -1, and a lone 7 in the last byte gives 7.
  header[16] = header[17] = header[18] = header[19] = 0xFF;
  header[23] = 7;
  EXPECT_EQ(Utils::GetPngWidth(header), -1);
  EXPECT_EQ(Utils::GetPngHeight(header), 7);

  sftest::LogCapture log;
  // With 23 bytes the width is still complete, but the height lacks its last byte: it reads 0 and
  // logs an error.
  header.resize(23);
  EXPECT_EQ(Utils::GetPngWidth(header), -1);
  EXPECT_EQ(Utils::GetPngHeight(header), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GetPngHeight"));
}

// Runs a test body in a fixed time zone (POSIX rules, no zone files needed): Central European time, with
// daylight time from the last Sunday of March to the last Sunday of October.
class UtilsStamp : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz = tz != nullptr;
    // Copied because the setenv below may invalidate the pointer from getenv. hadTz tells an unset
    // variable from an empty one.
    if (tz) oldTz = tz;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Makes the C library take up the changed TZ; the same is needed after restoring it.
    tzset();
  }
  void TearDown() override {
    if (hadTz)
      setenv("TZ", oldTz.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  bool hadTz = false;
  std::string oldTz;
};

TEST_F(UtilsStamp, LocalTimesBecomeUnixSecondsWithTheZoneOfTheirDate) {
  EXPECT_EQ(Utils::DateTimeToStamp({2024, 1, 15, 12, 0, 0}), 1705316400);  // 11:00 UTC
  EXPECT_EQ(Utils::DateTimeToStamp({2024, 7, 1, 12, 0, 0}), 1719828000);   // 10:00 UTC, daylight time
  // One o'clock local winter time is midnight UTC, the epoch itself.
  EXPECT_EQ(Utils::DateTimeToStamp({1970, 1, 1, 1, 0, 0}), 0);
}

TEST_F(UtilsStamp, StampToDateTimeInvertsDateTimeToStamp) {
  // Covers winter, summer, a leap day and a time before the epoch (21:30 UTC, stamp -9000). A time
  // in the hour repeated each October could not be used, since two stamps share it.
  for (const DateTime& t : {DateTime{2024, 3, 5, 14, 7, 9}, DateTime{2024, 7, 1, 23, 59, 59},
                            DateTime{2000, 2, 29, 0, 0, 0}, DateTime{1969, 12, 31, 22, 30, 0}}) {
    DateTime back = Utils::StampToDateTime(Utils::DateTimeToStamp(t));
    EXPECT_EQ(back, t) << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute;
  }
}

TEST_F(UtilsStamp, LongStampsCountMillisecondsFromTheUtcEpoch) {
  DateTime utc{2024, 3, 5, 14, 7, 9, 250, DateTime::Kind::Utc};
  EXPECT_EQ(Utils::DateTimeToLongTimeStamp(utc), 1709647629250);
  // In March before the change the zone is one hour ahead, so 15:07:09 local is the same instant
  // as 14:07:09 UTC.
  DateTime local{2024, 3, 5, 15, 7, 9, 250, DateTime::Kind::Local};
  EXPECT_EQ(Utils::DateTimeToLongTimeStamp(local), 1709647629250);
  DateTime unspecified = local;
  // A time without a kind is taken as local.
  unspecified.kind = DateTime::Kind::Unspecified;
  EXPECT_EQ(Utils::DateTimeToLongTimeStamp(unspecified), 1709647629250);
  DateTime beforeEpoch{1969, 12, 31, 23, 59, 59, 500, DateTime::Kind::Utc};
  EXPECT_EQ(Utils::DateTimeToLongTimeStamp(beforeEpoch), -500);

  // A clock reading truncates toward zero.
  using namespace std::chrono;
  EXPECT_EQ(Utils::DateTimeToLongTimeStamp(system_clock::time_point(microseconds(1709647629250999))),
            1709647629250);
  // -1.999 ms becomes -1; rounding down would give -2.
  EXPECT_EQ(Utils::DateTimeToLongTimeStamp(system_clock::time_point(microseconds(-1999))), -1);
}

}  // namespace
