#pragma once
// Utils: small conversions for the screens — short money texts, clock texts for durations, Unix time
// stamps, and the PNG signature and size fields.
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace Common {

// A calendar date and wall-clock time, as the time-stamp helpers take and give it.
struct DateTime {
  enum class Kind { Unspecified, Utc, Local };
  int year = 1970, month = 1, day = 1;  // month 1-12, day 1-31
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  Kind kind = Kind::Local;
  bool operator==(const DateTime&) const = default;
};

class Utils {
 public:
  // Up to 10000 in plain digits; above, one decimal and the largest unit the amount exceeds:
  // 10001 -> "10.0K", 1000000 -> "1000.0K", 1000001 -> "1.0M", then G, T and P.
  static std::string MoneyToString(uint64_t value);
  // Seconds as "hh:mm:ss", each part truncated; hours are not capped. Negative or NaN reads as 0.
  static std::string GetTimeString(float time);

  // True when `bs` begins with the 8-byte PNG signature.
  static bool IsPng(std::span<const uint8_t> bs);
  // The header's width and height fields (big-endian at offsets 16 and 20); 0 (logged) when the data is
  // too short to hold them.
  static int32_t GetPngWidth(std::span<const uint8_t> bs);
  static int32_t GetPngHeight(std::span<const uint8_t> bs);

  // Milliseconds since 1970-01-01 00:00:00 UTC; a Local or Unspecified time is read in the device's time
  // zone.
  static int64_t DateTimeToLongTimeStamp(const DateTime& dateTime);
  static int64_t DateTimeToLongTimeStamp(std::chrono::system_clock::time_point time);
  // Whole seconds since 1970-01-01 00:00:00 UTC of `time` read as a local wall-clock time.
  static int64_t DateTimeToStamp(const DateTime& time);
  // The local date and time `timeStamp` seconds after 1970-01-01 00:00:00 UTC; the inverse of
  // DateTimeToStamp.
  static DateTime StampToDateTime(int64_t timeStamp);
};

}  // namespace Common
