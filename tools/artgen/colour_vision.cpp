// sRGB to CIELAB through normal and red-green colour-blind sight.
#include "tools/artgen/colour_vision.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

constexpr Matrix kNormal = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kProtanopia = {{{0.152286f, 1.052583f, -0.204868f},
                                 {0.114503f, 0.786281f, 0.099216f},
                                 {-0.003882f, -0.048116f, 1.051998f}}};
constexpr Matrix kDeuteranopia = {{{0.367322f, 0.860646f, -0.227968f},
                                   {0.280085f, 0.672501f, 0.047413f},
                                   {-0.011820f, 0.042940f, 0.968881f}}};

float ToLinear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

const Matrix& MatrixOf(Sight sight) {
  switch (sight) {
    case Sight::Protanopia:
      return kProtanopia;
    case Sight::Deuteranopia:
      return kDeuteranopia;
    default:
      return kNormal;
  }
}

}  // namespace

const char* SightName(Sight sight) {
  switch (sight) {
    case Sight::Protanopia:
      return "protanopia";
    case Sight::Deuteranopia:
      return "deuteranopia";
    default:
      return "normal sight";
  }
}

std::array<float, 3> SeenLab(Rgba colour, Sight sight) {
  const float linear[3] = {ToLinear(colour.r), ToLinear(colour.g), ToLinear(colour.b)};
  const Matrix& m = MatrixOf(sight);
  float rgb[3];
  for (size_t i = 0; i < 3; ++i)
    rgb[i] = std::clamp(m[i][0] * linear[0] + m[i][1] * linear[1] + m[i][2] * linear[2], 0.0f, 1.0f);
  const float x = (0.4124f * rgb[0] + 0.3576f * rgb[1] + 0.1805f * rgb[2]) / 0.95047f;
  const float y = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
  const float z = (0.0193f * rgb[0] + 0.1192f * rgb[1] + 0.9505f * rgb[2]) / 1.08883f;
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

float LabDistance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

float WorstSeenDistance(Rgba a, Rgba b) {
  float worst = 1e9f;
  for (Sight sight : kSights)
    worst = std::min(worst, LabDistance(SeenLab(a, sight), SeenLab(b, sight)));
  return worst;
}

}  // namespace artgen
