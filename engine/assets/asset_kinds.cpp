// The asset-kind registry; the text kinds are there from the first use.
#include "engine/assets/asset_kinds.h"

#include <map>
#include <mutex>

namespace engine {

namespace {

// Maps lower-cased file extensions to loader functions and runs the matching one to turn a file's
// bytes into an asset. One registry, built on first use, holds the table, and its mutex guards
// each access after that. Create takes its key from the path, copies the loader out under the lock
// and calls it once the lock is released.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

struct Registry {
  std::mutex mutex;
  std::map<std::string, AssetKinds::Loader> loaders;

  // These keys bypass Lower, so they must be spelled in lower case or lookups would miss them.
  Registry() {
    AssetKinds::Loader text = [](const std::string& path, std::string_view bytes,
                                 std::string&) -> std::shared_ptr<Asset> {
      return std::make_shared<TextAsset>(path, std::string(bytes));
    };
    for (const char* ext : {".txt", ".csv", ".json", ".bytes"})
      loaders[ext] = text;
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void AssetKinds::Register(const std::string& extension, Loader loader) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  // An empty loader erases the entry, which is how Unregister works; an unknown extension is then
  // a no-op.
  if (loader)
    r.loaders[Lower(extension)] = std::move(loader);
  else
    r.loaders.erase(Lower(extension));
}

void AssetKinds::Unregister(const std::string& extension) {
  Register(extension, nullptr);
}

bool AssetKinds::Has(const std::string& extension) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return r.loaders.count(Lower(extension)) != 0;
}

std::vector<std::string> AssetKinds::Extensions() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::vector<std::string> out;
  for (const auto& [ext, loader] : r.loaders)
    out.push_back(ext);
  return out;
}

std::string AssetKinds::ExtensionOf(std::string_view path) {
  // Folders are cut off first so that their dots don't count: "a.b/Icon" gives "",
  // "UI/Icon.tar.GZ" gives ".gz".
  size_t slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  if (dot == std::string_view::npos) return "";
  return Lower(file.substr(dot));
}

std::shared_ptr<Asset> AssetKinds::Create(const std::string& path, std::string_view bytes,
                                          std::string& error) {
  std::string extension = ExtensionOf(path);
  // A copy, so the loader stays alive if another thread replaces or removes the entry while it
  // runs.
  Loader loader;
  {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.loaders.find(extension);
    if (it != r.loaders.end()) loader = it->second;
  }
  if (!loader) {
    error = extension.empty() ? "no asset kind for a file without extension"
                              : "no asset kind is registered for \"" + extension + "\"";
    return nullptr;
  }
  // Loaders run outside the lock: they may load further assets.
  std::shared_ptr<Asset> asset = loader(path, bytes, error);
  // error is not cleared on entry, so this fallback text appears only if the caller passed it in
  // empty.
  if (!asset && error.empty()) error = "the " + extension + " loader failed";
  return asset;
}

}  // namespace engine
