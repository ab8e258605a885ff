#pragma once
// AppConfig: the asset loader's settings and the folders content is read from.
//
// The content root holds the "Bundle" folder (bundles and resMap.txt), "Scenes" and the loose "Config"
// tables. It is, first found: SetContentRoot(), the environment variable SF_CONTENT_DIR, the running app's
// content folder, the executable's folder.
#include <string>

namespace Common {

class AppConfig {
 public:
  // The built-in asset key; the setting "AssetSecretKey" overrides it. Bundles and the resource map must be
  // scrambled with the key the game reads them with.
  static constexpr const char* kDefaultAssetSecretKey = "Sf5kQ8vZ";
  static constexpr const char* kAssetSecretKeySetting = "AssetSecretKey";
  static constexpr const char* kContentDirVariable = "SF_CONTENT_DIR";

  static std::string AssetSecretKey();
  // True: bundle files and the resource map are scrambled, and bundle files are found through the map.
  // False: a bundle's file is named as the bundle and nothing is unscrambled.
  static inline bool isEncrypt = true;

  // The folder of loose table files: the content root + "/Config/".
  static std::string ConfigPath();
  // "Android", "OSX", "Windows" or "iOS" for those platforms; null elsewhere (this desktop build).
  static const char* GetPlatformFolder();

  static std::string ContentRoot();
  // An empty root goes back to the default.
  static void SetContentRoot(std::string root);
};

}  // namespace Common
