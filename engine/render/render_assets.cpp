// The asset loaders used by render components.
#include "engine/render/render_assets.h"

#include "engine/platform/log.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

// The function-local static is built on first use, so code that runs during static initialisation
// can reach it. It starts with empty loaders.
RenderAssetLoaders& Loaders() {
  static RenderAssetLoaders loaders;
  return loaders;
}

// A loader that was not installed and one that returns null end in the same error. Results are not
// kept here, so asking again for a missing asset calls the loader and logs again.
template <class T, class Loader>
std::shared_ptr<T> Load(const Loader& loader, std::string_view path, std::string_view user,
                        const char* kind) {
  if (path.empty()) return nullptr;
  std::shared_ptr<T> asset = loader ? loader(path) : nullptr;
  if (!asset) Log::Error(Cat(user, ": ", kind, " '", path, "' not found"));
  return asset;
}

}  // namespace

std::string ComponentLabel(const Component& component) {
  if (!component.gameObject()) return component.TypeName();
  return Cat(component.TypeName(), " '", component.gameObject()->name(), "'");
}

namespace RenderAssets {

// Replaces the whole set, so a member left empty in the argument also removes the loader installed
// before. Assets already handed out stay with their shared_ptr holders.
void SetLoaders(RenderAssetLoaders loaders) {
  Loaders() = std::move(loaders);
}

std::shared_ptr<Mesh> LoadMesh(std::string_view path, std::string_view user) {
  return Load<Mesh>(Loaders().mesh, path, user, "mesh");
}

std::shared_ptr<Material> LoadMaterial(std::string_view path, std::string_view user) {
  return Load<Material>(Loaders().material, path, user, "material");
}

std::shared_ptr<TextureBase> LoadTexture(std::string_view path, std::string_view user) {
  return Load<TextureBase>(Loaders().texture, path, user, "texture");
}

std::shared_ptr<VolumeProfile> LoadVolumeProfile(std::string_view path, std::string_view user) {
  return Load<VolumeProfile>(Loaders().volumeProfile, path, user, "volume profile");
}

}  // namespace RenderAssets

}  // namespace engine
