// PNG encoding and image decoding through stb. This is the program's one copy of the stb_image and
// stb_image_write implementations; other modules include the headers and link engine_render.
#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/platform/log.h"
#include "engine/render/texture.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wshadow=local"
#endif
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_IMAGE_IMPLEMENTATION
// Only the formats pictures come in (PNG, JPEG, TGA, BMP, GIF): the PNM reader overruns its buffer on
// 16-bit files, and PSD, HDR and PIC are never shipped or downloaded.
#define STBI_NO_PNM
#define STBI_NO_PSD
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

// Converts between textures and encoded images through stb, flipping rows in both directions. For
// encoding, stb passes the PNG bytes to AppendBytes, which grows the vector given as context, and
// SavePNG writes that vector to disk. Loading checks the chunk lengths and then the size in the
// header before the full decode, and replaces the texture's pixels only once decoding has
// succeeded. Failures are logged and reported as an empty vector, false or null.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

// Decoded images are capped so a hostile header cannot ask for gigabytes.
constexpr int kMaxDecodedPixels = 4096 * 4096;

}  // namespace

std::vector<uint8_t> Texture::EncodeToPNG() const {
  const int w = width(), h = height();
  std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
  // PNG rows run top-down; ours bottom-up.
  for (int y = 0; y < h; ++y) {
    uint8_t* dst = rows.data() + size_t(h - 1 - y) * size_t(w) * 4;
    if (format() == TextureFormat::RGBA8 && hasPixels()) {
      std::memcpy(dst, rawData().data() + size_t(y) * size_t(w) * 4, size_t(w) * 4);
      continue;
    }
    for (int x = 0; x < w; ++x) {
      Color c = GetPixel(x, y);
      if (format() == TextureFormat::Alpha8) {  // white with its coverage
        dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = 255;
        dst[x * 4 + 3] = uint8_t(c.a * 255.0f + 0.5f);
        continue;
      }
      float v = c.r;
      uint8_t g = v > 0 ? (v >= 1 ? 255 : uint8_t(v * 255.0f + 0.5f)) : 0;
      dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = g;
      dst[x * 4 + 3] = 255;
    }
  }
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, w, h, 4, rows.data(), w * 4)) {
    Log::Error(Cat("Texture '", name, "': PNG encoding failed"));
    png.clear();
  }
  return png;
}

bool Texture::SavePNG(const std::filesystem::path& path) const {
  std::vector<uint8_t> png = EncodeToPNG();
  if (png.empty()) return false;
  std::error_code ec;
  // The error code overload avoids an exception. Its result is not examined, because a missing
  // directory makes the open fail and the stream check below catches that.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // Closing flushes the buffer, so a write error that shows up only then is still seen by the
  // check below.
  file.close();
  if (!file) {
    Log::Error(Cat("Cannot write PNG '", path.string(), "'"));
    return false;
  }
  return true;
}

namespace {

// stb reads a PNG chunk's length as given and reserves that much before it notices the data ends, so a
// corrupt length would ask for gigabytes. Every chunk must fit in the bytes we have.
bool PngChunksFit(std::span<const uint8_t> bytes) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return true;  // not a PNG
  size_t at = 8;
  // A chunk has 12 bytes besides its data: length, type and checksum, 4 each. The loop condition
  // also keeps the subtraction below from wrapping. A 13-byte IHDR at offset 8 moves on to 8 + 12
  // + 13 = 33.
  while (at + 12 <= bytes.size()) {
    uint32_t length = uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 |
                      uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
    // Compared by subtraction, so a huge length cannot overflow a sum.
    if (length > bytes.size() - at - 12) return false;
    bool end = std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0;
    at += 12 + size_t(length);
    if (end) return true;
  }
  return false;  // no end chunk: truncated
}

// The pixels of a GPU-only texture, read and decoded again.
Texture::PixelSource DecodedAgain(Texture::ByteReader read, std::string name) {
  return [read = std::move(read), name = std::move(name)]() -> std::shared_ptr<Texture> {
    auto again = read();
    return again ? Texture::Decode(*again, name) : nullptr;
  };
}

// The size of an encoded image that looks whole and decodable to that size; false (logged) otherwise.
bool ImageSize(std::span<const uint8_t> encoded, const std::string& name, int& w, int& h) {
  if (encoded.empty() || encoded.size() > size_t(INT32_MAX)) {
    Log::Error(Cat("Texture '", name, "': no image data"));
    return false;
  }
  if (!PngChunksFit(encoded)) {
    Log::Error(Cat("Texture '", name, "': cannot decode image: a PNG chunk runs past the end of the data"));
    return false;
  }
  int channels = 0;
  if (!stbi_info_from_memory(encoded.data(), int(encoded.size()), &w, &h, &channels)) {
    Log::Error(Cat("Texture '", name, "': cannot decode image: ", stbi_failure_reason()));
    return false;
  }
  if (w <= 0 || h <= 0 || w > Texture::kMaxSize || h > Texture::kMaxSize ||
      int64_t(w) * h > kMaxDecodedPixels) {
    Log::Error(Cat("Texture '", name, "': image of ", w, "x", h, " is too large"));
    return false;
  }
  return true;
}

}  // namespace

bool Texture::LoadImage(std::span<const uint8_t> encoded) {
  int w = 0, h = 0, channels = 0;
  if (!ImageSize(encoded, name, w, h)) return false;
  stbi_uc* data = stbi_load_from_memory(encoded.data(), int(encoded.size()), &w, &h, &channels, 4);
  if (!data) {
    Log::Error(Cat("Texture '", name, "': cannot decode image: ", stbi_failure_reason()));
    return false;
  }
  Reinitialize(w, h, TextureFormat::RGBA8);
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels_.data() + Offset(0, h - 1 - y), data + size_t(y) * size_t(w) * 4, size_t(w) * 4);
  stbi_image_free(data);
  Apply();
  return true;
}

std::shared_ptr<Texture> Texture::Decode(std::span<const uint8_t> encoded, std::string textureName) {
  auto texture = std::make_shared<Texture>();
  // Set before loading so that error messages carry the name.
  texture->name = std::move(textureName);
  if (!texture->LoadImage(encoded)) return nullptr;
  return texture;
}

std::shared_ptr<Texture> Texture::DecodeGpuOnly(ByteReader read, std::string textureName) {
  auto bytes = read();
  if (!bytes) return nullptr;
  // Only its size for now: the pixels are decoded when a device first needs them, so a picture that is
  // never drawn (on a page not opened yet) costs no decoding and holds no memory.
  int w = 0, h = 0;
  if (!ImageSize(*bytes, textureName, w, h)) return nullptr;
  auto texture = std::make_shared<Texture>();
  texture->name = textureName;
  texture->width_ = w;
  texture->height_ = h;
  std::vector<uint8_t>().swap(texture->pixels_);
  texture->SetGpuOnly(DecodedAgain(std::move(read), std::move(textureName)));
  texture->Apply();
  return texture;
}

std::shared_ptr<Texture> Texture::DecodeGpuOnly(std::span<const uint8_t> encoded, ByteReader read,
                                                std::string textureName) {
  auto texture = Decode(encoded, textureName);
  if (texture) texture->SetGpuOnly(DecodedAgain(std::move(read), std::move(textureName)));
  return texture;
}

}  // namespace engine
