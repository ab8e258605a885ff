// Colour text: "#RRGGBB[AA]" parsing and formatting.
#include "engine/math/color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Converts between hex text and float channels, two digits per channel. Parsing rejects bad
// characters through HexDigit's -1 and fills a local array first; formatting clamps and rounds
// each channel in ToByte before splitting it into digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int ToByte(float channel) {
  return Mathf::RoundToInt(Mathf::Clamp01(channel) * 255.0f);
}

}  // namespace

bool Color::FromHex(std::string_view text, Color& out) {
  if (text.empty() || text[0] != '#') return false;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return false;
  // Alpha keeps this 1 when only six digits follow.
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (std::size_t i = 0; i < text.size(); i += 2) {
    int hi = HexDigit(text[i]);
    int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

std::string Color::ToHex(Color c, bool withAlpha) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s = "#";
  auto put = [&s](float channel) {
    // 0.5 scales to 127.5, rounds to the even 128 and prints as 80.
    int v = ToByte(channel);
    s += kDigits[v >> 4];
    s += kDigits[v & 15];
  };
  put(c.r);
  put(c.g);
  put(c.b);
  if (withAlpha) put(c.a);
  return s;
}

float Color::RelativeLuminance() const {
  auto linear = [](float c) {
    c = Mathf::Clamp01(c);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(r) + 0.7152f * linear(g) + 0.0722f * linear(b);
}

float Color::ContrastRatio(Color x, Color y) {
  float lx = x.RelativeLuminance(), ly = y.RelativeLuminance();
  return (std::max(lx, ly) + 0.05f) / (std::min(lx, ly) + 0.05f);
}

}  // namespace engine
