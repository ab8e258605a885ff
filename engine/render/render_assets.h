#pragma once
// How render components read from documents find their assets: meshes, materials, textures and volume
// profiles by asset path. The asset module installs the loaders; until then a path resolves to nothing
// and the component logs one error for it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Component;
class VolumeProfile;

// "Camera 'Main Camera'", or just the type while the component is not on an object yet (clones).
std::string ComponentLabel(const Component& component);

struct RenderAssetLoaders {
  std::function<std::shared_ptr<Mesh>(std::string_view path)> mesh;
  std::function<std::shared_ptr<Material>(std::string_view path)> material;
  std::function<std::shared_ptr<TextureBase>(std::string_view path)> texture;
  std::function<std::shared_ptr<VolumeProfile>(std::string_view path)> volumeProfile;
};

namespace RenderAssets {
// Replaces the loaders (main thread). Empty members resolve to null.
void SetLoaders(RenderAssetLoaders loaders);
// Null (and one logged error naming `user` and the path) when the asset cannot be found; "" is null silently.
std::shared_ptr<Mesh> LoadMesh(std::string_view path, std::string_view user);
std::shared_ptr<Material> LoadMaterial(std::string_view path, std::string_view user);
std::shared_ptr<TextureBase> LoadTexture(std::string_view path, std::string_view user);
std::shared_ptr<VolumeProfile> LoadVolumeProfile(std::string_view path, std::string_view user);
}  // namespace RenderAssets

}  // namespace engine
