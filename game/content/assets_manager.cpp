// Bundles by name, the resource map, local loads and the remote preload.
#include "game/content/assets_manager.h"

#include <algorithm>
#include <future>
#include <unordered_map>

#include "engine/app/app.h"
#include "engine/assets/asset_kinds.h"
#include "engine/assets/bundle_archive.h"
#include "engine/platform/log.h"
#include "engine/platform/settings.h"
#include "engine/scene/object.h"
#include "game/content/app_config.h"
#include "game/content/asset_prefetch.h"
#include "game/content/bundle_file.h"
#include "game/content/file_helper.h"
#include "game/content/res_map.h"
#include "game/content/url_fetch.h"

namespace Common {

namespace {

// Turns resource paths into live assets through two levels of cache: open bundles by lower-case
// name, and in each bundle the assets made from it so far. All of it hangs on one lazily built
// state, which the local loads and the preload routine share. A local load goes from path to
// bundle name, then through the map to a file, which is fetched, unscrambled and opened before the
// entry is read. In remote mode a load serves just the bundles already open, so a PreloadRoutine
// has to be stepped to its end first.
constexpr const char* kLoadFailed = "资源加载失败：";
constexpr const char* kDataPathSetting = "AssetDataPath";

// Changes ASCII letters only and ignores the locale, so the bytes of UTF-8 names pass through
// untouched. Bundle keys and file names both go through here, which makes lookups ignore ASCII
// case.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

struct LoadedBundle {
  std::unique_ptr<engine::BundleArchive> archive;
  std::unordered_map<std::string, std::shared_ptr<engine::Asset>> assets;  // made so far, by entry name
  std::unordered_map<std::string, std::weak_ptr<engine::Asset>> inUse;     // those kept only while used
};

struct State {
  std::unordered_map<std::string, std::unique_ptr<LoadedBundle>> bundleDic;
  std::future<PrefetchResult> prefetch;                     // the read-ahead at work, until taken over
  std::map<std::string, std::shared_ptr<void>> prefetched;  // what it made, until taken
  std::unique_ptr<ResMap> resMapDic;                        // null until first needed
  std::string streamingAssetsPath;
  std::string dataPath;
  bool keyRefused = false;  // the map did not unscramble with the asset key: said once, nothing loads
};

// A pointer rather than a static object, so that Reset can destroy the state and the next S() can
// build a fresh one with the paths read anew.
State*& StatePointer() {
  static State* state = nullptr;
  return state;
}

// The read-ahead's bundles join the loaded ones (unless the main thread opened one meanwhile), and what it
// made waits to be taken. Waits for the thread if it is still at work.
void TakeOverPrefetch(State& state) {
  PrefetchResult result = state.prefetch.get();
  for (auto& [name, archive] : result.bundles) {
    if (state.bundleDic.count(name)) continue;
    auto bundle = std::make_unique<LoadedBundle>();
    bundle->archive = std::move(archive);
    state.bundleDic.emplace(name, std::move(bundle));
  }
  state.prefetched.merge(result.made);
}

// The static state, set up on first use; a finished or running read-ahead is taken over first.
State& S() {
  State*& state = StatePointer();
  if (!state) {
    state = new State();
    state->streamingAssetsPath = AppConfig::ContentRoot() + "/Bundle";
    state->dataPath = engine::Settings::Current().GetString(kDataPathSetting, "");
    if (engine::App* app = engine::App::TryCurrent()) app->OnTeardown([] { AssetsManager::Reset(); });
  }
  if (state->prefetch.valid()) TakeOverPrefetch(*state);
  return *state;
}

std::string_view AsText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A map unscrambled with the key it was made with is plain printable text with entries; under another key
// the text scrambler leaves control characters all over it.
bool LooksLikeAMap(std::string_view text) {
  for (char c : text)
    if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) return false;
  return text.find('|') != std::string_view::npos;
}

// Adds the (scrambled, when isEncrypt) map text to the map. A map that does not unscramble with the asset
// key means no bundle can be read with it either: said once, clearly, instead of once for every asset.
void AddMapText(const std::vector<uint8_t>& bytes, ResMap& map) {
  std::string text = SerializeHelper::ConvertToString(bytes);
  if (AppConfig::isEncrypt) {
    text = FileHelper::TextDecrypt(text, AppConfig::AssetSecretKey());
    if (!text.empty() && !LooksLikeAMap(text)) {
      S().keyRefused = true;
      engine::Log::Error(
          engine::Cat("content: the bundles can't be read with the asset key of the setting \"",
                      AppConfig::kAssetSecretKeySetting,
                      "\": the resource map does not unscramble with it (was the content "
                      "packed with another key?); no content is loaded"));
      return;
    }
  }
  ParseResMap(text, map);
}

// Unscrambles downloaded bundle bytes and opens them; null (logged against `address`) if they are no bundle.
std::unique_ptr<LoadedBundle> OpenBundle(std::vector<uint8_t> bytes, const std::string& address) {
  // The bytes are unscrambled in place, which is why they are taken by value and then moved on
  // into the archive.
  if (AppConfig::isEncrypt) FileHelper::Decrypt(bytes, AppConfig::AssetSecretKey());
  std::string error;
  auto archive = engine::BundleArchive::Open(std::move(bytes), error);
  if (!archive) {
    engine::Log::Error(engine::Cat(kLoadFailed, address, "||", error));
    return nullptr;
  }
  auto bundle = std::make_unique<LoadedBundle>();
  bundle->archive = std::move(archive);
  return bundle;
}

// The asset `name` of a loaded bundle, made once and then kept (or, if it says so, kept while it is used).
std::shared_ptr<engine::Asset> AssetFrom(LoadedBundle& bundle, const std::string& bundleName,
                                         const std::string& name, const std::string& resName) {
  auto found = bundle.assets.find(name);
  if (found != bundle.assets.end()) return found->second;
  if (auto used = bundle.inUse.find(name); used != bundle.inUse.end()) {
    if (std::shared_ptr<engine::Asset> asset = used->second.lock()) return asset;
    bundle.inUse.erase(used);
  }
  if (!bundle.archive->Contains(name)) {
    engine::Log::Error(engine::Cat(kLoadFailed, resName, "||", name, " is not in bundle ", bundleName));
    return nullptr;
  }
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = bundle.archive->Read(name, error);
  std::shared_ptr<engine::Asset> asset;
  if (bytes) asset = engine::AssetKinds::Create(resName, AsText(*bytes), error);
  if (!asset) {
    engine::Log::Error(engine::Cat(kLoadFailed, resName, "||", error));
    return nullptr;
  }
  if (asset->keptWhileUnused())
    bundle.assets.emplace(name, asset);
  else
    bundle.inUse.emplace(name, asset);
  return asset;
}

// Reads the map text from the bundle folder (or the remote location), blocking. Nullopt (logged) on failure.
std::optional<std::vector<uint8_t>> GetResMap() {
  State& s = S();
  std::string uri = (s.dataPath.empty() ? s.streamingAssetsPath : s.dataPath) + "/resMap.txt";
  UrlFetch fetch(uri);
  fetch.Wait();
  if (!fetch.ok()) {
    engine::Log::Error(uri);
    engine::Log::Error(fetch.error());
    return std::nullopt;
  }
  return std::move(fetch.data());
}

// The bundle's file name: through the map when isEncrypt, read once; "" (logged) if the map lacks it.
// The resource map, read on first need.
ResMap& EnsureResMap() {
  State& s = S();
  if (!s.resMapDic) {
    // The empty map is stored before the read, so a failed read leaves it empty and is not
    // repeated on later lookups; every name then counts as unmapped until Reset.
    s.resMapDic = std::make_unique<ResMap>();
    if (std::optional<std::vector<uint8_t>> text = GetResMap()) AddMapText(*text, *s.resMapDic);
  }
  return *s.resMapDic;
}

std::string GetFileName(const std::string& bundleName) {
  if (!AppConfig::isEncrypt) return bundleName;
  State& s = S();
  EnsureResMap();
  auto it = s.resMapDic->find(bundleName);
  if (it != s.resMapDic->end()) return it->second;
  if (s.keyRefused) return "";  // said once already
  engine::Log::Error(bundleName + " == null");
  return "";
}

// Opens a bundle of the local streaming folder, read in place, and records it; null (logged) when it can't
// be read.
LoadedBundle* OpenStreamingBundle(const std::string& bundleName) {
  std::string file = GetFileName(bundleName);
  if (S().keyRefused) return nullptr;
  std::string path = S().streamingAssetsPath + "/" + Lower(file);
  std::string error;
  auto archive = OpenBundleFile(path, AppConfig::isEncrypt ? AppConfig::AssetSecretKey() : "", error);
  if (!archive) {
    if (FileHelper::IsExistFile(path)) {
      engine::Log::Error(engine::Cat(kLoadFailed, path, "||", error));
    } else {
      engine::Log::Error(path);
      engine::Log::Info(error);
    }
    return nullptr;
  }
  auto opened = std::make_unique<LoadedBundle>();
  opened->archive = std::move(archive);
  LoadedBundle* bundle = opened.get();
  S().bundleDic[bundleName] = std::move(opened);
  return bundle;
}

// The loaded bundle a resource path names (opened from the streaming folder in local mode), with the
// bundle's and the asset's names; null (logged) when it can't be had.
LoadedBundle* BundleOf(const std::string& resName, std::string& bundleName, std::string& name) {
  size_t slash = resName.find_last_of('/');
  size_t folderStart =
      slash == std::string::npos || slash == 0 ? std::string::npos : resName.find_last_of('/', slash - 1);
  folderStart = folderStart == std::string::npos ? 0 : folderStart + 1;
  if (slash == std::string::npos || slash + 1 == resName.size() || slash == folderStart) {
    engine::Log::Error(engine::Cat(kLoadFailed, resName, "||not a resource path"));
    return nullptr;
  }
  bundleName = Lower(std::string_view(resName).substr(folderStart, slash - folderStart));
  name = resName.substr(slash + 1);

  State& s = S();
  auto it = s.bundleDic.find(bundleName);
  if (it != s.bundleDic.end()) return it->second.get();
  if (s.keyRefused) return nullptr;  // said once already
  if (s.dataPath.empty()) return OpenStreamingBundle(bundleName);
  engine::Log::Error("请先预加载资源");
  return nullptr;
}

}  // namespace

std::shared_ptr<engine::Asset> AssetsManager::LoadAsset(const std::string& resName) {
  std::string bundleName, name;
  LoadedBundle* bundle = BundleOf(resName, bundleName, name);
  return bundle ? AssetFrom(*bundle, bundleName, name, resName) : nullptr;
}

std::optional<std::vector<uint8_t>> AssetsManager::ReadBytes(const std::string& resName) {
  std::string bundleName, name;
  LoadedBundle* bundle = BundleOf(resName, bundleName, name);
  if (!bundle) return std::nullopt;
  if (!bundle->archive->Contains(name)) {
    engine::Log::Error(engine::Cat(kLoadFailed, resName, "||", name, " is not in bundle ", bundleName));
    return std::nullopt;
  }
  std::string error;
  auto bytes = bundle->archive->Read(name, error);
  if (!bytes) engine::Log::Error(engine::Cat(kLoadFailed, resName, "||", error));
  return bytes;
}

std::vector<std::string> AssetsManager::AssetNames(const std::string& folder) {
  State& s = S();
  std::string bundleName = Lower(folder);
  auto it = s.bundleDic.find(bundleName);
  LoadedBundle* bundle = it != s.bundleDic.end() ? it->second.get() : nullptr;
  // In remote mode nothing is opened here, so a bundle that was not preloaded lists as empty.
  if (!bundle && s.dataPath.empty()) {
    // A folder that ships no bundle has nothing to list.
    if (AppConfig::isEncrypt && !EnsureResMap().count(bundleName)) return {};
    bundle = OpenStreamingBundle(bundleName);
  }
  if (!bundle) return {};
  return bundle->archive->EntryNames();
}

void AssetsManager::ReportWrongKind(const std::string& resName, const engine::Asset& asset,
                                    const std::type_info& wanted) {
  engine::Log::Error(engine::Cat(kLoadFailed, resName, "||it is a ", engine::TypeName(typeid(asset)),
                                 ", not a ", engine::TypeName(wanted)));
}

std::shared_ptr<PreloadRoutine> AssetsManager::PreLoadRemoteAsset(const engine::Object* behaviour,
                                                                  std::vector<std::string> bundleNames,
                                                                  std::function<void()> callback,
                                                                  std::function<void(float)> progress) {
  return std::make_shared<PreloadRoutine>(behaviour, std::move(bundleNames), std::move(callback),
                                          std::move(progress));
}

void AssetsManager::UnLoadBundle(const std::string& bundleName) {
  // A later load opens the file again and makes new asset objects, even while old ones are still
  // held elsewhere.
  S().bundleDic.erase(Lower(bundleName));
}

void AssetsManager::UnLoadAllBundle(bool unloadAllLoadedObjects) {
  State& s = S();
  // Has to come before the clear, because the bundles hold the only list of the assets made from
  // them.
  if (unloadAllLoadedObjects)
    for (auto& [name, bundle] : s.bundleDic)
      for (auto& [entry, asset] : bundle->assets)
        asset->Release();
  s.bundleDic.clear();
}

int AssetsManager::ReleaseUnused() {
  State& s = S();
  if (!s.dataPath.empty()) return 0;  // remote bundles come back only through a preload
  int closed = 0;
  for (auto it = s.bundleDic.begin(); it != s.bundleDic.end();) {
    std::erase_if(it->second->assets, [](const auto& entry) { return entry.second.use_count() == 1; });
    std::erase_if(it->second->inUse, [](const auto& entry) { return entry.second.expired(); });
    if (it->second->assets.empty() && it->second->inUse.empty()) {
      it = s.bundleDic.erase(it);
      ++closed;
    } else {
      ++it;
    }
  }
  return closed;
}

const std::string& AssetsManager::streamingAssetsPath() {
  return S().streamingAssetsPath;
}

const std::string& AssetsManager::dataPath() {
  return S().dataPath;
}

void AssetsManager::SetDataPath(std::string path) {
  // Open bundles and a map already read are kept; the new path counts for what is fetched from now
  // on.
  S().dataPath = std::move(path);
}

bool AssetsManager::IsBundleLoaded(const std::string& bundleName) {
  return S().bundleDic.count(Lower(bundleName)) != 0;
}

std::vector<std::string> AssetsManager::LoadedBundleNames() {
  std::vector<std::string> names;
  for (const auto& [name, bundle] : S().bundleDic)
    names.push_back(name);
  // The dictionary has no fixed order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool AssetsManager::ContentReadable() {
  State& s = S();
  if (AppConfig::isEncrypt && s.dataPath.empty()) EnsureResMap();
  return !s.keyRefused && (!AppConfig::isEncrypt || !s.dataPath.empty() || !s.resMapDic->empty());
}

const std::map<std::string, std::string>* AssetsManager::resMapDic() {
  return S().resMapDic.get();
}

void AssetsManager::Prefetch(std::vector<std::string> seeds, std::map<std::string, PrefetchMaker> makers) {
  State& s = S();
  if (!s.dataPath.empty() || !ContentReadable()) return;  // remote bundles come only through a preload
  PrefetchJob job;
  job.seeds = std::move(seeds);
  job.contentRoot = AppConfig::ContentRoot();
  job.bundleFolder = s.streamingAssetsPath;
  job.scrambled = AppConfig::isEncrypt;
  job.key = std::string(AppConfig::AssetSecretKey());
  if (s.resMapDic) job.files.insert(s.resMapDic->begin(), s.resMapDic->end());
  for (const auto& [name, bundle] : s.bundleDic)
    job.skip.insert(name);
  job.makers = std::move(makers);
  s.prefetch = std::async(std::launch::async, [job = std::move(job)] { return RunPrefetch(job); });
}

std::shared_ptr<void> AssetsManager::TakePrefetchedObject(const std::string& resName) {
  State& s = S();
  auto it = s.prefetched.find(resName);
  if (it == s.prefetched.end()) return nullptr;
  std::shared_ptr<void> made = std::move(it->second);
  s.prefetched.erase(it);
  return made;
}

int AssetsManager::DropPrefetched() {
  State& s = S();
  int dropped = int(s.prefetched.size());
  s.prefetched.clear();
  return dropped;
}

void AssetsManager::Reset() {
  // References and pointers handed out by streamingAssetsPath, dataPath and resMapDic dangle after
  // this.
  delete StatePointer();
  StatePointer() = nullptr;
}

PreloadRoutine::PreloadRoutine(const engine::Object* behaviour, std::vector<std::string> bundleNames,
                               std::function<void()> callback, std::function<void(float)> progress)
    : owner_(behaviour ? behaviour->lifeline() : nullptr),
      names_(std::move(bundleNames)),
      callback_(std::move(callback)),
      onProgress_(std::move(progress)) {}

// Defined here because the header only declares UrlFetch, and destroying the unique_ptr needs the
// full type.
PreloadRoutine::~PreloadRoutine() = default;

void PreloadRoutine::Report(float value) {
  progress_ = value;
  if (onProgress_) onProgress_(value);
}

int PreloadRoutine::StartOn(engine::App& app) {
  // The captured shared_ptr keeps the routine alive for as long as the app holds the step
  // function, so the caller may drop its own. The routine must already be owned by a shared_ptr.
  return app.StartRoutine([self = shared_from_this()] { return self->Step(); });
}

bool PreloadRoutine::Step() {
  if (finished_) return true;
  // Tested ahead of all other work, so neither the progress function nor the callback runs once
  // the owner is gone. A routine made without a behaviour has a null owner and skips the test.
  if (owner_ && !owner_->alive) {
    fetch_.reset();
    finished_ = true;
    return true;
  }
  if (!begun_) {
    begun_ = true;
    Report(0);
  }
  for (;;) {
    // Finished is set before the callback, so a Step made from inside it returns at once. With no
    // names, the first call reports 0 and calls back straight away.
    if (index_ >= names_.size()) {
      finished_ = true;
      if (callback_) callback_();
      return true;
    }
    switch (phase_) {
      case Phase::NextBundle: {
        State& s = S();
        bundleName_ = Lower(names_[index_]);
        path_ = s.dataPath + "/" + bundleName_;
        // The map is fetched at most once for all the names, before the first bundle that needs
        // it; the continue polls it within this same call.
        if (AppConfig::isEncrypt && !s.resMapDic) {
          s.resMapDic = std::make_unique<ResMap>();
          fetch_ = std::make_unique<UrlFetch>(s.dataPath + "/resMap.txt");
          phase_ = Phase::Map;
          continue;
        }
        break;  // on to the bundle's own file
      }
      case Phase::Map: {
        if (!fetch_->Poll()) return false;
        State& s = S();
        // A Reset between two frames can have removed the map while it was downloading.
        if (!s.resMapDic) s.resMapDic = std::make_unique<ResMap>();
        if (fetch_->ok())
          AddMapText(fetch_->data(), *s.resMapDic);
        else
          engine::Log::Error(engine::Cat(kLoadFailed, fetch_->address(), "||", fetch_->error()));
        fetch_.reset();
        break;
      }
      case Phase::Bundle: {
        if (!fetch_->Poll()) return false;
        if (fetch_->ok()) {
          // A bundle already open under this name is replaced by the fresh one.
          if (std::unique_ptr<LoadedBundle> bundle = OpenBundle(std::move(fetch_->data()), path_))
            S().bundleDic[bundleName_] = std::move(bundle);
        } else {
          engine::Log::Error(engine::Cat(kLoadFailed, path_, "||", fetch_->error()));
        }
        fetch_.reset();
        ++index_;
        // A failed bundle counts as well, so progress still reaches 1: with four names the reports
        // are 0.25, 0.5, 0.75 and 1.
        Report(float(index_) / float(names_.size()));
        phase_ = Phase::NextBundle;
        return false;  // the next bundle starts after the end of this frame
      }
    }
    // The bundle's file: mapped when scrambled, else named as the bundle.
    if (AppConfig::isEncrypt) {
      State& s = S();
      const ResMap* map = s.resMapDic.get();
      // The default iterator only fills the other branch and is never compared, since map is
      // tested first. An unmapped bundle is logged and then still tried under its plain lower-case
      // name.
      auto it = map ? map->find(bundleName_) : ResMap::const_iterator();
      if (map && it != map->end())
        path_ = s.dataPath + "/" + Lower(it->second);
      else
        engine::Log::Error(bundleName_ + " 不在 resMap中");
    }
    fetch_ = std::make_unique<UrlFetch>(path_);
    phase_ = Phase::Bundle;
  }
}

}  // namespace Common
