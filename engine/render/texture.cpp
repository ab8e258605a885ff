// CPU side of textures: storage, wrapping, bilinear sampling.
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/log.h"

namespace engine {

namespace {

// Keeps both dimensions at 1 or more, which WrapCoord relies on for its modulo and its size - 1
// bound. A request of 0 becomes 1 and 20000 becomes 16384. Render textures pass through here too,
// by way of TextureBase.
int ClampSize(int size, const char* what) {
  if (size >= 1 && size <= Texture::kMaxSize) return size;
  Log::Error(Cat("Texture ", what, " ", size, " is out of range 1..", Texture::kMaxSize));
  return std::clamp(size, 1, Texture::kMaxSize);
}

// The range tests come before the cast because converting an out-of-range float to uint8_t is
// undefined. Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return 255;
  return uint8_t(v * 255.0f + 0.5f);
}

Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

TextureBase::TextureBase(int width, int height, TextureFormat format, FilterMode filter, WrapMode wrap)
    : width_(ClampSize(width, "width")),
      height_(ClampSize(height, "height")),
      format_(format),
      filter_(filter),
      wrap_(wrap) {}

void TextureBase::SetFilterMode(FilterMode filter) {
  if (filter_ == filter) return;
  filter_ = filter;
  MarkChanged();
}

void TextureBase::SetWrapMode(WrapMode wrap) {
  if (wrap_ == wrap) return;
  wrap_ = wrap;
  MarkChanged();
}

Texture::Texture(int width, int height, TextureFormat format)
    : TextureBase(width, height, format, FilterMode::Bilinear, WrapMode::Repeat) {
  pixels_.assign(ByteSize(), 0);
}

void Texture::Reinitialize(int width, int height, TextureFormat format) {
  width_ = ClampSize(width, "width");
  height_ = ClampSize(height, "height");
  format_ = format;
  pixels_.assign(ByteSize(), 0);
  MarkChanged();
}

void Texture::SetGpuOnly(PixelSource source) {
  gpuOnly_ = true;
  source_ = std::move(source);
}

std::span<const uint8_t> Texture::PixelsForUpload() const {
  if (pixels_.empty()) {  // given up after an earlier upload
    std::shared_ptr<Texture> again = source_ ? source_() : nullptr;
    if (again && again->width_ == width_ && again->height_ == height_ && again->format_ == format_ &&
        again->hasPixels())
      pixels_ = std::move(again->pixels_);
    else
      Log::Error(Cat("Texture '", name, "': its pixels could not be had again; it draws black"));
  }
  return pixels_;
}

void Texture::Uploaded() const {
  if (gpuOnly_) std::vector<uint8_t>().swap(pixels_);
}

// C++ remainders take the sign of the dividend, so repeat mode shifts negatives up: with size 4,
// -1 % 4 is -1 and becomes 3.
int Texture::WrapCoord(int value, int size) const {
  if (wrap_ == WrapMode::Clamp) return std::clamp(value, 0, size - 1);
  int m = value % size;
  return m < 0 ? m + size : m;
}

Color Texture::Read(int x, int y) const {
  if (pixels_.empty()) return {0, 0, 0, 0};  // given up after upload
  const uint8_t* p = pixels_.data() + Offset(x, y);
  if (format_ == TextureFormat::Alpha8) return {1, 1, 1, p[0] / 255.0f};
  if (format_ == TextureFormat::R32F) {
    float value;
    std::memcpy(&value, p, sizeof value);
    return {value, 0, 0, 1};
  }
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Texture::GetPixel(int x, int y) const {
  return Read(WrapCoord(x, width_), WrapCoord(y, height_));
}

Color Texture::GetPixelBilinear(float u, float v) const {
  if (!std::isfinite(u) || !std::isfinite(v)) return Read(0, 0);
  // Subtracting half a texel makes whole numbers fall on texel centres. With width 4, u = 0.5
  // gives fx = 1.5, an even mix of texels 1 and 2.
  float fx = u * float(width_) - 0.5f;
  float fy = v * float(height_) - 0.5f;
  float x0f = std::floor(fx), y0f = std::floor(fy);
  float tx = fx - x0f, ty = fy - y0f;
  // Far-out coordinates are reduced first so the int conversion cannot overflow.
  auto reduce = [this](float c, int size) {
    // At -1 or size both neighbours wrap to the same edge texel, so the fraction no longer matters
    // out there.
    if (wrap_ == WrapMode::Clamp) return int(std::clamp(c, -1.0f, float(size)));
    // fmod keeps the sign, and WrapCoord folds the rest: -5 at width 4 becomes -1, then texel 3.
    return int(std::fmod(c, float(size)));
  };
  int x0 = reduce(x0f, width_), y0 = reduce(y0f, height_);
  int xa = WrapCoord(x0, width_), xb = WrapCoord(x0 + 1, width_);
  int ya = WrapCoord(y0, height_), yb = WrapCoord(y0 + 1, height_);
  Color bottom = Lerp(Read(xa, ya), Read(xb, ya), tx);
  Color top = Lerp(Read(xa, yb), Read(xb, yb), tx);
  return Lerp(bottom, top, ty);
}

void Texture::SetPixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return;
  uint8_t* p = pixels_.data() + Offset(x, y);
  if (format_ == TextureFormat::Alpha8) {
    p[0] = ToByte(color.a);
    return;
  }
  if (format_ == TextureFormat::R32F) {
    std::memcpy(p, &color.r, sizeof color.r);
    return;
  }
  p[0] = ToByte(color.r);
  p[1] = ToByte(color.g);
  p[2] = ToByte(color.b);
  p[3] = ToByte(color.a);
}

void Texture::SetPixels(std::span<const Color> colors) {
  size_t count = size_t(width_) * size_t(height_);
  if (colors.size() != count) {
    Log::Error(
        Cat("Texture '", name, "': SetPixels got ", colors.size(), " colours for ", width_, "x", height_));
    return;
  }
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      SetPixel(x, y, colors[size_t(y) * size_t(width_) + size_t(x)]);
}

std::vector<Color> Texture::GetPixels() const {
  std::vector<Color> out;
  out.reserve(size_t(width_) * size_t(height_));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      out.push_back(Read(x, y));
  return out;
}

RenderTexture::RenderTexture(const RenderTextureDescriptor& d)
    : TextureBase(d.width, d.height, d.colorFormat, d.filter, d.wrap), depth_(d.depth) {}

// Filter and wrap keep the descriptor's defaults, so wrapping is Clamp here, where a Texture
// starts with Repeat.
RenderTexture::RenderTexture(int width, int height, TextureFormat format, bool depth)
    : RenderTexture(RenderTextureDescriptor{width, height, format, depth}) {}

// Reports the current state: sizes after clamping, and any filter or wrap mode set since
// construction.
RenderTextureDescriptor RenderTexture::descriptor() const {
  return {width_, height_, format_, depth_, filter_, wrap_};
}

}  // namespace engine
