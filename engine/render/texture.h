#pragma once
// Textures. `Texture` keeps its pixels on the CPU (RGBA8, one 32-bit float channel, or one byte of alpha)
// and is uploaded after Apply(); it samples on the CPU too (GetPixel, GetPixelBilinear) and encodes/decodes
// PNG. A texture loaded only to be drawn can give its pixels up once a device has them (SetGpuOnly).
// `RenderTexture` lives on the GPU only: a colour buffer (RGBA8 or R32F) with an optional depth buffer,
// drawn into by a device and read back into a Texture with RenderDevice::ReadPixels.
// Pixel rows run bottom-up: (0, 0) is the bottom-left texel and uv (0, 0) its corner, as in GL.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/render_types.h"

namespace engine {

class TextureBase : public GpuResource {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  FilterMode filterMode() const { return filter_; }
  WrapMode wrapMode() const { return wrap_; }
  void SetFilterMode(FilterMode filter);
  void SetWrapMode(WrapMode wrap);
  virtual bool isRenderTexture() const = 0;

  std::string name;

 protected:
  TextureBase(int width, int height, TextureFormat format, FilterMode filter, WrapMode wrap);
  int width_;
  int height_;
  TextureFormat format_;
  FilterMode filter_;
  WrapMode wrap_;
};

class Texture : public TextureBase {
 public:
  // Sizes are clamped to 1 … kMaxSize (with a logged error when out of range). Starts transparent black.
  static constexpr int kMaxSize = 16384;
  explicit Texture(int width = 1, int height = 1, TextureFormat format = TextureFormat::RGBA8);
  bool isRenderTexture() const override { return false; }

  // Changes size and format; the pixels become transparent black.
  void Reinitialize(int width, int height, TextureFormat format);

  // Coordinates outside the texture follow the wrap mode. R32F reads as (value, 0, 0, 1).
  Color GetPixel(int x, int y) const;
  // Bilinear filtering with texel centres at ((i + 0.5) / width, (j + 0.5) / height).
  Color GetPixelBilinear(float u, float v) const;
  // Out-of-range writes are ignored. RGBA8 stores each channel clamped to [0, 1]; R32F stores r.
  void SetPixel(int x, int y, const Color& color);
  // Row by row from the bottom; the span must hold width × height colours.
  void SetPixels(std::span<const Color> colors);
  std::vector<Color> GetPixels() const;

  // Raw texel bytes, rows bottom-up: 4 per texel (RGBA8 channels, or one native float) or 1 (Alpha8).
  // Empty while a GPU-only texture's pixels are given up.
  std::span<const uint8_t> rawData() const { return pixels_; }
  std::span<uint8_t> rawData() { return pixels_; }
  static int BytesPerTexel(TextureFormat format) { return format == TextureFormat::Alpha8 ? 1 : 4; }

  // Schedules the pixels for upload at the texture's next use on a device.
  void Apply() { MarkChanged(); }

  // GPU-only: once a device has uploaded the pixels they are freed, so what the GPU holds is not kept twice.
  // `source` brings them back when a device needs them again (another device, a lost context); it returns
  // the same image decoded again, or null. Without one such a device draws the texture black. Reading the
  // pixels of a texture that gave them up sees transparent black.
  using PixelSource = std::function<std::shared_ptr<Texture>()>;
  void SetGpuOnly(PixelSource source = nullptr);
  bool gpuOnly() const { return gpuOnly_; }
  bool hasPixels() const { return !pixels_.empty(); }
  // For devices: the bytes to upload, brought back from the source if they were given up (empty when they
  // can't be had); then Uploaded() once the device holds them, which frees a GPU-only texture's pixels.
  std::span<const uint8_t> PixelsForUpload() const;
  void Uploaded() const;

  // PNG encoding (R32F is written as 8-bit grey of the value clamped to [0, 1]).
  std::vector<uint8_t> EncodeToPNG() const;
  bool SavePNG(const std::filesystem::path& path) const;
  // Replaces size and pixels with a decoded PNG/JPEG/TGA/BMP image as RGBA8, and applies it. A broken
  // image logs an error and leaves the texture unchanged.
  bool LoadImage(std::span<const uint8_t> encoded);
  // Decodes into a new texture; null (with a logged error) when the bytes are not an image.
  static std::shared_ptr<Texture> Decode(std::span<const uint8_t> encoded, std::string textureName = "");
  // A GPU-only texture of the image `read` gives: its size now, its pixels read and decoded when a device
  // first needs them (and again whenever one does). Null (logged) when the bytes can't be had or are not a
  // whole image.
  using ByteReader = std::function<std::optional<std::vector<uint8_t>>()>;
  static std::shared_ptr<Texture> DecodeGpuOnly(ByteReader read, std::string textureName);
  // The same from bytes at hand; `read` brings them back later.
  static std::shared_ptr<Texture> DecodeGpuOnly(std::span<const uint8_t> encoded, ByteReader read,
                                                std::string textureName);

 private:
  size_t Offset(int x, int y) const {
    return (size_t(y) * size_t(width_) + size_t(x)) * size_t(BytesPerTexel(format_));
  }
  size_t ByteSize() const { return size_t(width_) * size_t(height_) * size_t(BytesPerTexel(format_)); }
  Color Read(int x, int y) const;
  int WrapCoord(int value, int size) const;
  mutable std::vector<uint8_t> pixels_;  // given up and brought back by devices for GPU-only textures
  bool gpuOnly_ = false;
  PixelSource source_;
};

struct RenderTextureDescriptor {
  int width = 256;
  int height = 256;
  TextureFormat colorFormat = TextureFormat::RGBA8;
  bool depth = true;
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Clamp;
  bool operator==(const RenderTextureDescriptor&) const = default;
};

class RenderTexture : public TextureBase {
 public:
  explicit RenderTexture(const RenderTextureDescriptor& descriptor);
  RenderTexture(int width, int height, TextureFormat format = TextureFormat::RGBA8, bool depth = true);
  bool isRenderTexture() const override { return true; }

  RenderTextureDescriptor descriptor() const;
  bool hasDepth() const { return depth_; }
  // Frees the GPU buffers now; they are made again (with undefined content) on the next use.
  void Release() { ReleaseGpuData(); }

 private:
  bool depth_;
};

}  // namespace engine
