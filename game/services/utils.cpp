// Utils: money and clock texts, PNG header fields and time stamps.
#include "game/services/utils.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "engine/platform/log.h"

namespace Common {

namespace {

// Stateless conversions: money amounts and durations become short text, PNG header bytes become
// sizes, and calendar times become Unix stamps and back. Clock parts are truncated to int before
// they are padded and joined. Both PNG size getters share one bounds-checked reader, and both
// conversions from a DateTime share one mapping to the C library's tm, so their local readings
// depend on the process's time zone.
std::string TwoDigits(int value) {
  return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

// Float to int with truncation, saturating where a plain cast would be undefined.
int TruncateToInt(float value) {
  // The negated test also catches NaN, for which the comparison is false.
  if (!(value > 0)) return 0;
  // The int maximum rounds up to 2147483648 as a float, so >= catches the first value that would
  // not fit.
  if (value >= float(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return int(value);
}

int32_t ReadBigEndian32(std::span<const uint8_t> bs, size_t offset, const char* what) {
  if (bs.size() < offset + 4) {
    engine::Log::Error(engine::Cat("Utils.", what, ": ", bs.size(), " bytes are too short for a PNG header"));
    return 0;
  }
  // Each byte is widened first: promoted to a signed int, a byte of 0x80 or more would not fit
  // after << 24.
  uint32_t v = uint32_t(bs[offset]) << 24 | uint32_t(bs[offset + 1]) << 16 | uint32_t(bs[offset + 2]) << 8 |
               uint32_t(bs[offset + 3]);
  return int32_t(v);
}

// tm counts years from 1900 and months from 0. It has no milliseconds, so a caller that needs them
// adds them itself.
std::tm ToTm(const DateTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;  // let the zone's rules decide daylight time
  return tm;
}

}  // namespace

std::string Utils::MoneyToString(uint64_t value) {
  if (value <= 10000) return std::to_string(value);
  struct Unit {
    uint64_t above;
    float divisor;
    const char* suffix;
  };
  // Largest first: a value equal to a power of a thousand stays in the smaller unit.
  static constexpr Unit kUnits[] = {{1000000000000000ull, 1e15f, "P"},
                                    {1000000000000ull, 1e12f, "T"},
                                    {1000000000ull, 1e9f, "G"},
                                    {1000000ull, 1e6f, "M"},
                                    {0, 1e3f, "K"}};
  const Unit* unit = &kUnits[4];
  for (const Unit& u : kUnits) {
    if (value > u.above) {
      unit = &u;
      break;
    }
  }
  // 12345 gives 12.345, then 123 tenths and "12.3K"; 999999 rounds to 10000 tenths and reads
  // "1000.0K", as the unit is already chosen.
  const float quotient = float(value) / unit->divisor;
  // "0.0": one decimal, midpoints away from zero.
  const long long tenths = std::llround(double(quotient) * 10.0);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + unit->suffix;
}

std::string Utils::GetTimeString(float time) {
  if (!(time > 0)) time = 0;
  // 3661.5 gives 1, then 61.5 / 60 truncated to 1, then 1.5 truncated to 1: "01:01:01". Infinity
  // saturates the hours, and its NaN remainders read as 0.
  const int h = TruncateToInt(time / 3600);
  const int m = TruncateToInt(std::fmod(time, 3600.0f) / 60);
  const int s = TruncateToInt(std::fmod(time, 60.0f));
  return TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

bool Utils::IsPng(std::span<const uint8_t> bs) {
  static constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  if (bs.size() < 8) return false;
  for (size_t i = 0; i < 8; ++i)
    if (bs[i] != kSignature[i]) return false;
  return true;
}

int32_t Utils::GetPngWidth(std::span<const uint8_t> bs) {
  return ReadBigEndian32(bs, 16, "GetPngWidth");
}

int32_t Utils::GetPngHeight(std::span<const uint8_t> bs) {
  return ReadBigEndian32(bs, 20, "GetPngHeight");
}

int64_t Utils::DateTimeToLongTimeStamp(const DateTime& dateTime) {
  std::tm tm = ToTm(dateTime);
  const int64_t seconds = dateTime.kind == DateTime::Kind::Utc ? int64_t(timegm(&tm)) : int64_t(mktime(&tm));
  return seconds * 1000 + dateTime.millisecond;
}

int64_t Utils::DateTimeToLongTimeStamp(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// The kind is not consulted, and milliseconds are dropped.
int64_t Utils::DateTimeToStamp(const DateTime& time) {
  std::tm tm = ToTm(time);
  return int64_t(mktime(&tm));
}

DateTime Utils::StampToDateTime(int64_t timeStamp) {
  const std::time_t t = std::time_t(timeStamp);
  std::tm local{};
  localtime_r(&t, &local);
  DateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  result.kind = DateTime::Kind::Local;
  return result;
}

}  // namespace Common
