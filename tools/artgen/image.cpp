// Float RGBA pictures: drawing, filtering and PNG encoding.
#include "tools/artgen/image.h"

#include <algorithm>
#include <cmath>

#include <zlib.h>

#include <cstdlib>

namespace {
// zlib compresses PNG data faster and smaller than stb's own deflate; same bytes every run.
unsigned char* ZlibCompress(unsigned char* data, int size, int* outSize, int /*quality*/) {
  uLongf bound = compressBound(static_cast<uLong>(size));
  // The buffer comes from malloc because stb releases it with free by default. On failure the null
  // result makes stb give up, and EncodePngRgba8 returns an empty vector.
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  // bound goes in as the buffer's capacity and comes back as the compressed length. The level is
  // fixed at 6, whatever quality stb asks for.
  if (compress2(out, &bound, data, static_cast<uLong>(size), 6) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = static_cast<int>(bound);
  return out;
}
}  // namespace

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
// This has to stand before the include, where stb checks for the macro and otherwise uses its own
// compressor.
#define STBIW_ZLIB_COMPRESS ZlibCompress
#include <stb_image_write.h>

namespace artgen {

Rgba Image::Get(int x, int y) const {
  const float* p = At(x, y);
  // Dividing by an alpha this small would blow up rounding noise, so such a pixel counts as fully
  // clear.
  if (p[3] <= 1e-6f) return {0, 0, 0, 0};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void Image::BlendOver(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  // The straight colour is premultiplied here by its effective alpha: white at half coverage over
  // opaque black gives 0.5 in each colour and alpha 1.
  float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  float* p = At(x, y);
  p[0] = c.r * a + p[0] * (1 - a);
  p[1] = c.g * a + p[1] * (1 - a);
  p[2] = c.b * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

// Parts of src outside this image are clipped, so negative offsets are fine. Its colours already
// contain their alpha, so they are scaled by opacity only; multiplying by alpha again would darken
// soft edges.
void Image::DrawOver(const Image& src, int x, int y, float opacity) {
  for (int sy = 0; sy < src.h_; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= h_) continue;
    for (int sx = 0; sx < src.w_; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= w_) continue;
      const float* s = src.At(sx, sy);
      float a = s[3] * opacity;
      if (a <= 0) continue;
      float* p = At(dx, dy);
      for (int c = 0; c < 3; ++c)
        p[c] = s[c] * opacity + p[c] * (1 - a);
      p[3] = a + p[3] * (1 - a);
    }
  }
}

void Image::FillShape(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance,
                      const std::function<Rgba(float, float, float)>& colour, float soft) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, w_);
  y1 = std::min(y1, h_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f;
      float d = distance(fx, fy);
      // Coverage is one half on the outline itself. With soft = 3 it runs from 1 at 1.5 pixels
      // inside to 0 at 1.5 pixels outside; soft must be above 0.
      float coverage = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
      if (coverage <= 0) continue;
      BlendOver(x, y, colour(fx, fy, d), coverage);
    }
  }
}

// Overwrites the pixels instead of blending, and premultiplies the straight colour once.
void Image::Fill(Rgba c) {
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      float* p = At(x, y);
      p[0] = c.r * c.a;
      p[1] = c.g * c.a;
      p[2] = c.b * c.a;
      p[3] = c.a;
    }
  }
}

void Image::Tint(float r, float g, float b) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] *= r;
    px_[i + 1] *= g;
    px_[i + 2] *= b;
  }
}

Image Image::Silhouette(Rgba c) const {
  Image out(w_, h_);
  for (size_t i = 0; i < px_.size(); i += 4) {
    // The alphas multiply: a pixel at 0.5 under a shadow colour of 0.35 ends at 0.175, so soft
    // edges stay soft.
    float a = px_[i + 3] * c.a;
    out.px_[i] = c.r * a;
    out.px_[i + 1] = c.g * a;
    out.px_[i + 2] = c.b * a;
    out.px_[i + 3] = a;
  }
  return out;
}

std::vector<uint8_t> Image::ToRgba8() const {
  // Straight colour, with transparent pixels taking the colour of their visible neighbours.
  std::vector<float> col(static_cast<size_t>(w_) * h_ * 3, 0.0f);
  std::vector<uint8_t> known(static_cast<size_t>(w_) * h_, 0);
  double sum[3] = {0, 0, 0};
  double count = 0;
  for (int i = 0; i < w_ * h_; ++i) {
    float a = px_[i * 4 + 3];
    // An alpha of 1/512 or less rounds to 0 in eight bits (255 / 512 = 0.498). Such pixels have no
    // usable colour of their own and get one from their neighbours.
    if (a > 1.0f / 512) {
      for (int c = 0; c < 3; ++c) {
        col[i * 3 + c] = std::clamp(px_[i * 4 + c] / a, 0.0f, 1.0f);
        sum[c] += col[i * 3 + c];
      }
      known[i] = 1;
      count += 1;
    }
  }
  for (int pass = 0; pass < 6; ++pass) {
    // Pixels filled in this pass are marked in a copy, so they feed others only in the next one.
    // Colour thus grows evenly by one pixel per pass, six in total, regardless of scan order.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        int i = y * w_ + x;
        if (known[i]) continue;
        float acc[3] = {0, 0, 0};
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
            int j = ny * w_ + nx;
            if (!known[j]) continue;
            for (int c = 0; c < 3; ++c)
              acc[c] += col[j * 3 + c];
            ++n;
          }
        }
        if (n == 0) continue;
        for (int c = 0; c < 3; ++c)
          col[i * 3 + c] = acc[c] / n;
        next[i] = 1;
      }
    }
    known = std::move(next);
  }
  std::vector<uint8_t> out(static_cast<size_t>(w_) * h_ * 4);
  for (int i = 0; i < w_ * h_; ++i) {
    for (int c = 0; c < 3; ++c) {
      // Pixels beyond the reach of the passes take the mean visible colour, or black when the
      // image is entirely clear. Only colour is invented here; alpha is written as it was.
      float v = known[i] ? col[i * 3 + c] : (count > 0 ? static_cast<float>(sum[c] / count) : 0.0f);
      out[i * 4 + c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    }
    out[i * 4 + 3] = static_cast<uint8_t>(std::lround(std::clamp(px_[i * 4 + 3], 0.0f, 1.0f) * 255));
  }
  return out;
}

std::vector<uint8_t> Image::EncodePng() const {
  return EncodePngRgba8(w_, h_, ToRgba8());
}

std::vector<uint8_t> EncodePngRgba8(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  // stb takes a plain function pointer, so the lambda can't capture and gets the vector through
  // the context argument. rgba must hold width * height * 4 bytes without gaps between rows.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        const auto* p = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), p, p + size);
      },
      &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

namespace {

// One separable pass: resizes along x (the image is transposed by the caller for y).
struct Tap {
  int index;
  float weight;
};
// Lists, for each target pixel, the source pixels it mixes and their weights. Going from 4 to 2
// pixels, target 0 is centred at 0.5 with support 2: offsets -1, 0, 1, 2 weigh 0.125, 0.375,
// 0.375, 0.125 after normalising, and the first is clamped onto pixel 0.
std::vector<std::vector<Tap>> Taps(int srcSize, int dstSize) {
  std::vector<std::vector<Tap>> taps(dstSize);
  float scale = static_cast<float>(srcSize) / dstSize;
  // When shrinking, the tent widens with the scale so that no source pixel is skipped; when
  // enlarging it stays at 1, which is linear interpolation.
  float support = std::max(1.0f, scale);
  for (int d = 0; d < dstSize; ++d) {
    float centre = (d + 0.5f) * scale - 0.5f;
    int lo = static_cast<int>(std::floor(centre - support)),
        hi = static_cast<int>(std::ceil(centre + support));
    float total = 0;
    for (int s = lo; s <= hi; ++s) {
      float w = 1.0f - std::fabs(s - centre) / support;
      if (w <= 0) continue;
      taps[d].push_back({std::clamp(s, 0, srcSize - 1), w});
      total += w;
    }
    // Weights are made to add up to 1, so flat areas keep their value.
    for (Tap& t : taps[d])
      t.weight /= total;
  }
  return taps;
}

}  // namespace

Image Crop(const Image& src, int x, int y, int width, int height) {
  Image out(width, height);
  for (int row = 0; row < height; ++row) {
    const float* from = src.At(x, y + row);
    std::copy(from, from + static_cast<size_t>(width) * 4, out.At(0, row));
  }
  return out;
}

// Resizes the width into mid first, then the height, which needs far fewer samples than a full
// two-dimensional filter. The source needs at least one pixel in each direction.
Image Resample(const Image& src, int width, int height) {
  auto tx = Taps(src.Width(), width);
  auto ty = Taps(src.Height(), height);
  Image mid(width, src.Height());
  for (int y = 0; y < src.Height(); ++y) {
    for (int x = 0; x < width; ++x) {
      float* o = mid.At(x, y);
      for (const Tap& t : tx[x]) {
        const float* s = src.At(t.index, y);
        for (int c = 0; c < 4; ++c)
          o[c] += s[c] * t.weight;
      }
    }
  }
  Image out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float* o = out.At(x, y);
      for (const Tap& t : ty[y]) {
        const float* s = mid.At(x, t.index);
        for (int c = 0; c < 4; ++c)
          o[c] += s[c] * t.weight;
      }
    }
  }
  return out;
}

// Each pass averages along x and then y, and the swap leaves the newest result in a. Colour
// spreads up to three times the radius, 6 pixels for radius 2, but the image doesn't grow, so
// anything past the border is lost.
Image Blur(const Image& src, int radius) {
  if (radius <= 0) return src;
  Image a = src, b(src.Width(), src.Height());
  int w = src.Width(), h = src.Height();
  for (int pass = 0; pass < 3; ++pass) {
    for (int axis = 0; axis < 2; ++axis) {
      int len = axis == 0 ? w : h, other = axis == 0 ? h : w;
      for (int o = 0; o < other; ++o) {
        for (int i = 0; i < len; ++i) {
          float acc[4] = {0, 0, 0, 0};
          for (int k = -radius; k <= radius; ++k) {
            int j = i + k;
            if (j < 0 || j >= len) continue;
            const float* s = axis == 0 ? a.At(j, o) : a.At(o, j);
            for (int c = 0; c < 4; ++c)
              acc[c] += s[c];
          }
          float* d = axis == 0 ? b.At(i, o) : b.At(o, i);
          for (int c = 0; c < 4; ++c)
            d[c] = acc[c] / (2 * radius + 1);
        }
      }
      std::swap(a, b);
    }
  }
  return a;
}

Image Dilate(const Image& src, float radius) {
  int w = src.Width(), h = src.Height(), r = static_cast<int>(std::ceil(radius + 0.5f));
  Image out(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float best = 0;
      for (int dy = -r; dy <= r; ++dy) {
        int ny = y + dy;
        if (ny < 0 || ny >= h) continue;
        for (int dx = -r; dx <= r; ++dx) {
          int nx = x + dx;
          if (nx < 0 || nx >= w) continue;
          // A neighbour counts fully up to radius - 0.5 and fades to nothing at radius + 0.5. For
          // radius 2.67, one 3 pixels away still contributes 17% of its alpha.
          float cover =
              std::clamp(radius + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
          best = std::max(best, src.At(nx, ny)[3] * cover);
        }
      }
      float* o = out.At(x, y);
      // The result is white with the widened alpha; callers colour it through Silhouette.
      o[0] = o[1] = o[2] = o[3] = best;
    }
  }
  return out;
}

float RoundRectDistance(float x, float y, float cx, float cy, float hx, float hy, float radius) {
  // Measures from an inner rectangle shrunk by the radius, then subtracts the radius again, which
  // rounds the corners. For half sizes 10 and radius 3, the point (14, 0) gives 7 - 3 = 4 outside
  // and the centre gives -10. The radius should not exceed either half size.
  float qx = std::fabs(x - cx) - (hx - radius), qy = std::fabs(y - cy) - (hy - radius);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

}  // namespace artgen
