#pragma once
// RGBA pictures for the art generator: float pixels with premultiplied alpha (so filtering and
// compositing don't darken edges), shape drawing from signed distances, filtered resampling, blur,
// alpha dilation for outlines, and PNG encoding (stb_image_write) with colour bled into transparent
// pixels so texture filtering shows no dark fringes.
#include <cstdint>
#include <functional>
#include <vector>

namespace artgen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied) colour
};

class Image {
 public:
  Image() = default;
  Image(int width, int height) : w_(width), h_(height), px_(static_cast<size_t>(width) * height * 4, 0.0f) {}

  int Width() const { return w_; }
  int Height() const { return h_; }
  float* At(int x, int y) { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
  const float* At(int x, int y) const { return &px_[(static_cast<size_t>(y) * w_ + x) * 4]; }
  Rgba Get(int x, int y) const;  // straight colour

  // Composites a straight colour with the given coverage over pixel (x, y).
  void BlendOver(int x, int y, Rgba c, float coverage = 1.0f);
  // Composites src over this image with its top-left at (x, y), faded by opacity.
  void DrawOver(const Image& src, int x, int y, float opacity = 1.0f);
  // For every pixel of the rectangle: distance(px centre) < 0 is inside; edges are anti-aliased over
  // `soft` pixels. colour(x, y, distance) gives the straight colour there.
  void FillShape(int x0, int y0, int x1, int y1, const std::function<float(float x, float y)>& distance,
                 const std::function<Rgba(float x, float y, float d)>& colour, float soft = 1.0f);
  void Fill(Rgba c);

  // Multiplies colour (not alpha) by tint.
  void Tint(float r, float g, float b);
  // A copy in the flat colour c, with alpha = this alpha x c.a (for shadows and outlines).
  Image Silhouette(Rgba c) const;

  std::vector<uint8_t> ToRgba8() const;
  std::vector<uint8_t> EncodePng() const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<float> px_;
};

// The part of src with its top-left at (x, y), width x height pixels (all inside src).
Image Crop(const Image& src, int x, int y, int width, int height);
// Filtered resize (separable tent filter widened for minification, premultiplied).
Image Resample(const Image& src, int width, int height);
// Separable Gaussian-like blur (three box passes) of radius r pixels.
Image Blur(const Image& src, int radius);
// Alpha dilated by a disc of radius r (colour kept), used for text outlines.
Image Dilate(const Image& src, float radius);
// Rounded-rectangle signed distance (centre cx, cy, half sizes hx, hy, corner radius).
float RoundRectDistance(float x, float y, float cx, float cy, float hx, float hy, float radius);

std::vector<uint8_t> EncodePngRgba8(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace artgen
