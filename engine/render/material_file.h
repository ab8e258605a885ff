#pragma once
// Material files: JSON naming a shader, a queue, the instancing flag and property values.
//
//   { "name": "food", "shader": "Game/Food", "queue": 2000, "instancing": true,
//     "properties": {
//       "_Edge": 0.5,                                  float
//       "_Tint": [1, 0.5, 0, 1],                       vector or colour (1 to 4 numbers)
//       "_MainTex": "BundleRes/Sprites/food.png",      texture, by asset path
//       "_Steps": {"int": 3},
//       "_Warp": {"matrix": [16 numbers, column-major]},
//       "_Weights": {"floats": [0.2, 0.5]},
//       "_Offsets": {"vectors": [[0, 0, 1, 1], [1, 0, 0, 0]]} } }
//
// Only "shader" is required. A shader or texture that cannot be found logs an error; the material is
// still made (without the shader, or without that texture) so the frame renders on.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"

namespace engine {

struct MaterialLoadContext {
  // Finds a shader by name; when empty, Shader::Find.
  std::function<std::shared_ptr<Shader>(std::string_view name)> findShader;
  // Loads a texture by asset path (null when missing); when empty, texture properties are skipped.
  std::function<std::shared_ptr<TextureBase>(std::string_view path)> loadTexture;
};

// Null (with a logged "<sourceName>: ..." error) when the text is not a material document.
std::shared_ptr<Material> LoadMaterial(std::string_view json, std::string_view sourceName = "material",
                                       const MaterialLoadContext& context = {});

}  // namespace engine
