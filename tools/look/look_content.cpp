// File-backed content and the headless render system for the look tools.
#include "tools/look/look_content.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/render/material_file.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/obj_format.h"
#include "engine/render/render_assets.h"
#include "engine/render/volume.h"
#include "engine/scene/document.h"
#include "game/render/game_render_features.h"
#include "game/world/instance_render.h"

namespace look {

namespace fs = std::filesystem;

namespace {

// Serves asset requests from plain files on disk and builds a headless render system to draw with
// them. InstallFileContent registers components and shaders, then installs loader callbacks that
// share one Cache. A callback reads a file through Cache::Read and parses it, and Cached keeps
// textures, meshes, materials and prefabs for later requests, while volume profiles and scene
// documents are read again on each call. MakeRenderSystem is a separate step that attaches its
// result to the app.
std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Everything read once and shared, as assets from bundles are.
struct Cache {
  Folders folders;
  std::map<std::string, std::shared_ptr<engine::Mesh>, std::less<>> meshes;
  std::map<std::string, std::shared_ptr<engine::Material>, std::less<>> materials;
  std::map<std::string, std::shared_ptr<engine::TextureBase>, std::less<>> textures;
  std::map<std::string, std::shared_ptr<engine::Prefab>, std::less<>> prefabs;

  // A source file replaces a generated one of the same path, as in the content build.
  std::optional<std::string> Read(std::string_view resourcePath) const {
    // An empty file still counts as found, because the optional then holds an empty string, so the
    // second root is not tried.
    for (const fs::path& root : {folders.assets, folders.generated})
      if (auto text = ReadText(root / std::string(resourcePath))) return text;
    return std::nullopt;
  }
};

std::shared_ptr<Cache>& TheCache() {
  static std::shared_ptr<Cache> cache;
  return cache;
}

// A null result from make is stored too, so a path that failed to load stays null, with no second
// disk read, until a new Cache is installed.
template <class T, class Make>
std::shared_ptr<T> Cached(std::map<std::string, std::shared_ptr<T>, std::less<>>& map, std::string_view path,
                          Make make) {
  // The maps' std::less<> lets find compare a string_view directly; a std::string key is built
  // only on a miss.
  auto it = map.find(path);
  if (it != map.end()) return it->second;
  std::shared_ptr<T> made = make();
  map.emplace(std::string(path), made);
  return made;
}

}  // namespace

Folders DefaultFolders() {
  return {SF_LOOK_ASSETS, SF_LOOK_GENERATED};
}

int InstallFileContent(engine::App& app, const Folders& folders) {
  engine::RegisterRenderComponents();
  engine::RegisterPhysicsComponents();  // models carry their colliders (the body node's trigger)
  RegisterLookComponents();
  RegisterGameVolumeComponents();

  int shaders = 0;
  std::error_code ec;
  // With the error code, a folder that can't be opened gives an empty loop instead of an
  // exception, and the function returns 0.
  for (const auto& entry : fs::directory_iterator(folders.assets / "BundleRes" / "Shader", ec)) {
    if (entry.path().extension() != ".shader") continue;
    auto text = ReadText(entry.path());
    // Files that can't be read or parsed are skipped and not counted, so the result can be lower
    // than the number of .shader files.
    if (!text) continue;
    if (auto shader = engine::Shader::Parse(*text, entry.path().filename().string())) {
      engine::Shader::Register(shader);
      ++shaders;
    }
  }

  // The callbacks below outlive this call, so they share ownership of the cache, which holds its
  // own copy of the folders; the default argument is a temporary that is gone once the caller's
  // statement ends.
  auto cache = std::make_shared<Cache>();
  cache->folders = folders;
  TheCache() = cache;
  engine::RenderAssetLoaders loaders;
  loaders.texture = [cache](std::string_view path) {
    return Cached(cache->textures, path, [&]() -> std::shared_ptr<engine::TextureBase> {
      auto bytes = cache->Read(path);
      if (!bytes) return nullptr;
      return engine::Texture::Decode(
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()),
          std::string(path));
    });
  };
  loaders.mesh = [cache](std::string_view path) {
    return Cached(cache->meshes, path, [&]() -> std::shared_ptr<engine::Mesh> {
      auto text = cache->Read(path);
      return text ? engine::ReadObj(*text, path) : nullptr;
    });
  };
  // The texture loader is copied into this closure, so it must be assigned first. Textures named
  // by a material then share one cache entry with textures requested directly.
  loaders.material = [cache, textures = loaders.texture](std::string_view path) {
    return Cached(cache->materials, path, [&]() -> std::shared_ptr<engine::Material> {
      auto text = cache->Read(path);
      if (!text) return nullptr;
      engine::MaterialLoadContext context;
      context.loadTexture = textures;
      return engine::LoadMaterial(*text, path, context);
    });
  };
  loaders.volumeProfile = [cache](std::string_view path) -> std::shared_ptr<engine::VolumeProfile> {
    auto text = cache->Read(path);
    return text ? engine::VolumeProfile::FromDocument(*text, path) : nullptr;
  };
  engine::RenderAssets::SetLoaders(std::move(loaders));

  InstanceRender::SetModelLoader([cache](const std::string& path) {
    return Cached(cache->prefabs, path, [&]() -> std::shared_ptr<engine::Prefab> {
      auto text = cache->Read(path);
      if (!text) return nullptr;
      std::string error;
      auto prefab = engine::Prefab::FromDocument(*text, path, error);
      if (!prefab) engine::Log::Error(error);
      return prefab;
    });
  });

  // Scenes come from the assets root alone: "RenderTest" reads Scenes/RenderTest.scene there, with
  // no look into the generated folder.
  app.scenes().SetSceneSource([root = folders.assets](const std::string& name) {
    return ReadText(root / "Scenes" / (name + ".scene"));
  });
  // Each loader closure holds its own reference to the cache, so resetting TheCache alone would
  // not free it; the loaders have to be dropped as well.
  app.OnTeardown([] {
    engine::RenderAssets::SetLoaders({});
    InstanceRender::SetModelLoader(nullptr);
    TheCache().reset();
  });
  return shaders;
}

std::unique_ptr<engine::RenderSystem> MakeRenderSystem(engine::App& app, int width, int height, bool gles) {
  engine::DeviceSettings settings;
  settings.backend = engine::DeviceBackend::Headless;
  settings.gles = gles;
  settings.width = width;
  settings.height = height;
  auto device = engine::CreateRenderDevice(settings);
  // A failed device ends here, before the app has been touched.
  if (!device) return nullptr;
  auto system = std::make_unique<engine::RenderSystem>(std::move(device));
  InstallGameLook(*system);
  system->AttachTo(app);
  return system;
}

}  // namespace look
