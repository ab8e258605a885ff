#pragma once
// FloatText: a float as the pages print a "{0}" of one: whole values without decimals ("65"), others in
// their shortest exact form ("2.5").
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace screens {

inline std::string FloatText(float value) {
  if (std::isfinite(value) && std::fabs(value) < 1e15f && value == std::trunc(value))
    return std::to_string(static_cast<int64_t>(value));
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string();
}

}  // namespace screens
