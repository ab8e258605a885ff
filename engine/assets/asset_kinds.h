#pragma once
// The registry of asset kinds: a loader per file extension turns a file's bytes into an asset.
//
// ".txt", ".csv", ".json" and ".bytes" are text assets from the start; other modules register their kinds
// (".prefab", ".png", ".obj", ".mat", ".shader", ".mp3", ".sprite", ...) once at start-up:
//
//   engine::AssetKinds::Register(".png", [](const std::string& path, std::string_view bytes, std::string&
//   error)
//                                            -> std::shared_ptr<engine::Asset> { ... });
//   std::string error;
//   auto asset = engine::AssetKinds::Create("BundleRes/UI/Icon.png", bytes, error);  // null + error on
//   failure
//
// Extensions are matched without regard to case. Safe from any thread.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine {

class AssetKinds {
 public:
  // Builds the asset for `path` from `bytes`; on failure returns null and says why in `error`.
  using Loader = std::function<std::shared_ptr<Asset>(const std::string& path, std::string_view bytes,
                                                      std::string& error)>;

  // Sets the loader for an extension (".png"); a later registration replaces an earlier one.
  static void Register(const std::string& extension, Loader loader);
  static void Unregister(const std::string& extension);
  static bool Has(const std::string& extension);
  static std::vector<std::string> Extensions();

  // The lower-case extension of the path's file name, dot included ("" when there is none).
  static std::string ExtensionOf(std::string_view path);

  // The asset for `path` from its bytes, by the path's extension. Null with `error` set when no kind is
  // registered for it or its loader fails.
  static std::shared_ptr<Asset> Create(const std::string& path, std::string_view bytes, std::string& error);
};

}  // namespace engine
