// Fuzzes image decoding: a decoded image must encode to PNG and decode back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/render/texture.h"
#include "fuzz/render/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietFuzzLog();
  auto texture = engine::Texture::Decode(std::span<const uint8_t>(data, size));
  if (!texture) return 0;
  if (texture->width() > 512 || texture->height() > 512) return 0;  // keep each run fast
  auto back = engine::Texture::Decode(texture->EncodeToPNG());
  if (!back || back->GetPixels() != texture->GetPixels()) __builtin_trap();
  return 0;
}
