#include "app/render_setup.h"

#include "app/desktop_habits.h"

#include <map>
#include <optional>

#include "engine/app/app.h"
#include "engine/assets/asset.h"
#include "engine/assets/asset_kinds.h"
#include "engine/platform/log.h"
#include "engine/render/material_file.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/obj_format.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/volume.h"
#include "game/content/assets_manager.h"

namespace app {

namespace {

// Render files travel in the bundles as raw bytes; the loaders below parse them once and share the result.
void RegisterRawKinds() {
  // An extension that already has a kind keeps it, so a second call changes nothing.
  for (const char* ext : {".obj", ".mat", ".shader", ".volume", ".png"}) {
    if (engine::AssetKinds::Has(ext)) continue;
    engine::AssetKinds::Register(ext, [](const std::string& path, std::string_view bytes, std::string&) {
      return std::make_shared<engine::TextAsset>(path, std::string(bytes));
    });
  }
}

// Read afresh each time: the loaders keep what they make of the bytes, not the bytes.
std::optional<std::string> ReadBytes(std::string_view path) {
  auto bytes = Common::AssetsManager::ReadBytes(std::string(path));
  if (!bytes) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

engine::Texture::ByteReader ReaderOf(std::string path) {
  return [path = std::move(path)] { return Common::AssetsManager::ReadBytes(path); };
}

// std::less<> lets find() take a string_view directly, so a cache hit builds no std::string.
template <class T>
using Cache = std::map<std::string, std::shared_ptr<T>, std::less<>>;

// A null result is stored too: a path that failed once keeps returning null from this cache and
// isn't tried again. `make` runs before the insertion, with no iterator held across it.
template <class T, class Make>
std::shared_ptr<T> Cached(Cache<T>& cache, std::string_view path, Make make) {
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<T> made = make();
  cache.emplace(std::string(path), made);
  return made;
}

struct Caches {
  Cache<engine::Mesh> meshes;
  Cache<engine::Material> materials;
  Cache<engine::TextureBase> textures;
};

void InstallLoaders(engine::App& app) {
  auto caches = std::make_shared<Caches>();
  engine::RenderAssetLoaders loaders;
  loaders.texture = [caches](std::string_view path) {
    return Cached(caches->textures, path, [&]() -> std::shared_ptr<engine::TextureBase> {
      if (auto ready = Common::AssetsManager::TakePrefetched<engine::Texture>(std::string(path)))
        return ready;
      // For drawing only: the pixels go once the GPU has them (and come back from the bundle).
      return engine::Texture::DecodeGpuOnly(ReaderOf(std::string(path)), std::string(path));
    });
  };
  loaders.mesh = [caches](std::string_view path) {
    return Cached(caches->meshes, path, [&]() -> std::shared_ptr<engine::Mesh> {
      if (auto ready = Common::AssetsManager::TakePrefetched<engine::Mesh>(std::string(path))) return ready;
      auto text = ReadBytes(path);
      return text ? engine::ReadObj(*text, path) : nullptr;
    });
  };
  loaders.material = [caches, textures = loaders.texture](std::string_view path) {
    return Cached(caches->materials, path, [&]() -> std::shared_ptr<engine::Material> {
      auto text = ReadBytes(path);
      if (!text) return nullptr;
      engine::MaterialLoadContext context;
      context.loadTexture = textures;
      return engine::LoadMaterial(*text, path, context);
    });
  };
  loaders.volumeProfile = [](std::string_view path) -> std::shared_ptr<engine::VolumeProfile> {
    auto text = ReadBytes(path);
    return text ? engine::VolumeProfile::FromDocument(*text, path) : nullptr;
  };
  engine::RenderAssets::SetLoaders(std::move(loaders));
  app.OnTeardown([] { engine::RenderAssets::SetLoaders({}); });
}

}  // namespace

std::map<std::string, Common::PrefetchMaker> ReadAheadMakers() {
  return {
      {".png",
       [](const std::string& path, std::vector<uint8_t> bytes) -> std::shared_ptr<void> {
         return engine::Texture::DecodeGpuOnly(bytes, ReaderOf(path), path);
       }},
      {".obj",
       [](const std::string& path, std::vector<uint8_t> bytes) -> std::shared_ptr<void> {
         return engine::ReadObj(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                path);
       }},
  };
}

// A file with another extension, or one that can't be read or parsed, is skipped without stopping
// the rest, so the count can be lower than the number of names in the bundle.
int LoadBundledShaders() {
  int count = 0;
  for (const std::string& file : Common::AssetsManager::AssetNames("Shader")) {
    if (engine::AssetKinds::ExtensionOf(file) != ".shader") continue;
    std::string path = "BundleRes/Shader/" + file;
    auto text = ReadBytes(path);
    if (!text) continue;
    if (auto shader = engine::Shader::Parse(*text, path)) {
      engine::Shader::Register(shader);
      ++count;
    }
  }
  engine::Log::Debug(engine::Cat("render: ", count, " shaders from the bundles"));
  return count;
}

std::unique_ptr<engine::RenderSystem> SetUpRendering(engine::App& app, const RenderSetupOptions& options) {
  RegisterRawKinds();
  engine::RegisterRenderComponents();
  InstallLoaders(app);

  engine::DeviceSettings settings;
  settings.backend = options.noGpu    ? engine::DeviceBackend::Null
                     : options.window ? engine::DeviceBackend::Window
                                      : engine::DeviceBackend::Headless;
  settings.gles = options.gles;
  settings.width = options.width;
  settings.height = options.height;
  // Compiled shader programs are kept with the player's data, so a second start skips compiling them.
  if (!app.options().dataDir.empty()) settings.programCacheDir = app.options().dataDir / "shader_cache";
  settings.title = "Serpent Forge";
  if (options.desktop) {
    settings.fitDisplay = true;
    settings.windowAspect = kWindowAspect;
    settings.minAspect = kMinFrameAspect;
    settings.maxAspect = kMaxFrameAspect;
  }
  auto device = engine::CreateRenderDeviceWithFallback(settings);
  if (!device) return nullptr;
  // The null backend keeps every draw of the frame for tests to read; the game needs only its counts.
  device->SetDrawRecording(false);
  auto render = std::make_unique<engine::RenderSystem>(std::move(device));
  // A lost GPU context is made again with the same settings (the window's size as it is then).
  render->SetDeviceFactory([settings](int width, int height) mutable {
    settings.fitDisplay = false;  // the window stays the size the player left it at
    settings.width = width;
    settings.height = height;
    auto again = engine::CreateRenderDeviceWithFallback(settings);
    if (again) again->SetDrawRecording(false);
    return again;
  });
  render->AttachTo(app);
  return render;
}

}  // namespace app
