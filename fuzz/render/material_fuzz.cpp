// Fuzzes material documents, with every texture path resolving to a texture.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/material_file.h"
#include "fuzz/render/fuzz_quiet.h"

// Loads the input as a material document against stub lookups, then walks the properties and
// render queue of whatever was accepted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuietFuzzLog();
  static auto texture = std::make_shared<engine::Texture>(1, 1);
  engine::MaterialLoadContext context;
  // No shader name resolves here, so documents reach the loader's path for a shader that was not
  // found.
  context.findShader = [](std::string_view) { return nullptr; };
  context.loadTexture = [](std::string_view) { return texture; };
  auto material =
      engine::LoadMaterial(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.mat", context);
  if (!material) return 0;
  for (const auto& [id, value] : material->properties())
    (void)engine::PropertyName(id);
  (void)material->renderQueue();
  return 0;
}
