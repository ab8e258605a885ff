#pragma once
// The device's local calendar, as the saved data, the tasks and the ad set-up read it: today as the
// integer yyyyMMdd and a "yyyyMMdd-HHmmss" stamp. The time source can be replaced, so a test can stand on
// any day; it is reset with the app.
//
//   LocalDate::SetSource([] { return someTimePoint; });
//   int32_t today = LocalDate::Today();  // 20250906
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class LocalDate {
 public:
  using Source = std::function<std::chrono::system_clock::time_point()>;

  // The clock to read from now on; null restores the system clock.
  static void SetSource(Source source);
  static std::chrono::system_clock::time_point Now();
  // Today in the device's time zone, year × 10000 + month × 100 + day.
  static int32_t Today();
  // Now in the device's time zone as "yyyyMMdd-HHmmss".
  static std::string Stamp();
  // The time point of a local wall-clock time (for tests and tools).
  static std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour = 12,
                                                         int minute = 0, int second = 0);
};
