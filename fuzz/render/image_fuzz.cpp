// Fuzzes image decoding: a decoded image must encode to PNG and decode back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <span>

#include <stb/stb_image.h>

#include "engine/render/texture.h"
#include "fuzz/render/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietFuzzLog();
  // Huge (valid) headers only measure the allocator; the size limit itself is a unit test.
  int w = 0, h = 0, n = 0;
  if (size < INT32_MAX && stbi_info_from_memory(data, int(size), &w, &h, &n) && int64_t(w) * h > 1 << 20)
    return 0;
  auto texture = engine::Texture::Decode(std::span<const uint8_t>(data, size));
  if (!texture) return 0;
  auto back = engine::Texture::Decode(texture->EncodeToPNG());
  if (!back || back->GetPixels() != texture->GetPixels()) __builtin_trap();
  return 0;
}
