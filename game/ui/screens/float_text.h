#pragma once
// FloatText: a float as the pages print a "{0}" of one: whole values without decimals ("65"), others in
// their shortest exact form ("2.5"). FillText / FillNumber put a value in the "{0}" of a language text.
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

// `pattern` with its first "{0}" replaced by `value` (the pattern as it stands when it has none).
inline std::string FillText(std::string pattern, const std::string& value) {
  size_t at = pattern.find("{0}");
  if (at != std::string::npos) pattern.replace(at, 3, value);
  return pattern;
}

inline std::string FillNumber(const std::string& pattern, float value) {
  return FillText(pattern, FloatText(value));
}

}  // namespace screens
