#pragma once
// Reading ahead at start-up: the bundles a first screen needs, read, unscrambled and opened, and the files
// in them that have a maker made (pictures decoded, meshes parsed), on a thread of its own while the main
// thread opens the GPU device. The job starts from seed paths and follows every "BundleRes/..." path the
// documents it meets name (scenes, layouts, prefabs, materials). It is pure work on copies: nothing here
// touches the asset manager's state, which takes the result over on the main thread (assets_manager.h).
// Anything it cannot read it leaves out; the ordinary load later says why.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/bundle_archive.h"

namespace Common {

// Makes an object from a file's bytes on the reading thread (null to leave it out); it must touch nothing
// but its arguments.
using PrefetchMaker =
    std::function<std::shared_ptr<void>(const std::string& resName, std::vector<uint8_t> bytes)>;

struct PrefetchJob {
  std::vector<std::string> seeds;  // "BundleRes/<Folder>/<file>", or "Scenes/<name>.scene" (content folder)
  std::string contentRoot;         // holds Scenes/
  std::string bundleFolder;        // the bundle files
  std::map<std::string, std::string> files;  // bundle name -> its file, from the resource map
  bool scrambled = true;
  std::string key;
  std::set<std::string> skip;                   // bundles the main thread has open already
  std::map<std::string, PrefetchMaker> makers;  // by lower-case extension (".png")
};

struct PrefetchResult {
  std::map<std::string, std::unique_ptr<engine::BundleArchive>> bundles;  // by bundle name
  std::map<std::string, std::shared_ptr<void>> made;                      // by resource path
};

PrefetchResult RunPrefetch(const PrefetchJob& job);

}  // namespace Common
