// The replaceable local clock.
#include "game/data/local_date.h"

#include <time.h>

#include <cstdio>

#include "engine/app/app.h"

namespace {

// Keeps the replacement clock in an app singleton; while it is empty, Now reads the system clock.
struct DateSource : engine::Singleton<DateSource> {
  LocalDate::Source source;
};

tm LocalParts(std::chrono::system_clock::time_point now) {
  time_t t = std::chrono::system_clock::to_time_t(now);
  tm parts{};
  localtime_r(&t, &parts);
  return parts;
}

}  // namespace

void LocalDate::SetSource(Source source) {
  DateSource::Ins().source = std::move(source);
}

std::chrono::system_clock::time_point LocalDate::Now() {
  // Exists is asked first so that merely reading the time doesn't create the singleton.
  if (DateSource::Exists() && DateSource::Ins().source) return DateSource::Ins().source();
  return std::chrono::system_clock::now();
}

int32_t LocalDate::Today() {
  tm parts = LocalParts(Now());
  // tm counts years from 1900 and months from 0: 125, 8 and 6 give 2025 × 10000 + 9 × 100 + 6 =
  // 20250906. Such numbers compare in date order.
  return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

std::string LocalDate::Stamp() {
  // The clock is read once, so date and time belong to the same instant even around midnight.
  tm parts = LocalParts(Now());
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

std::chrono::system_clock::time_point LocalDate::LocalTime(int year, int month, int day, int hour, int minute,
                                                           int second) {
  tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;  // let the time zone decide
  return std::chrono::system_clock::from_time_t(mktime(&parts));
}
