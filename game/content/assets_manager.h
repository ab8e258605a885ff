#pragma once
// AssetsManager: the only way to content. A resource path "BundleRes/<Folder>/<file>" names asset <file> in
// bundle lower-case(<Folder>). The bundle's file is found through the resource map (Bundle/resMap.txt),
// read, unscrambled, opened and kept; its assets are made by the asset kinds (engine/assets) and kept too.
//
//   auto text = Common::AssetsManager::Load<engine::TextAsset>("BundleRes/Config/Config_Food.csv");
//   if (!text) ...  // missing or of another kind: logged, null
//
// Local mode (dataPath empty, the default): a bundle is read from the content root's "Bundle" folder the
// first time one of its assets is asked for. Remote mode (dataPath set: a folder, file:// or http(s)://):
// bundles must first be preloaded by the routine PreLoadRemoteAsset returns, stepped once a frame:
//
//   auto routine = Common::AssetsManager::PreLoadRemoteAsset(owner, {"ui", "config"}, onDone, onProgress);
//   routine->StartOn(engine::App::Current());  // or call routine->Step() once per frame yourself
//
// Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/assets/asset.h"
#include "game/content/asset_prefetch.h"

namespace engine {
class App;
class Object;
struct Lifeline;
}  // namespace engine

namespace Common {

class UrlFetch;

// The remote-mode preload: a multi-frame routine.
class PreloadRoutine : public std::enable_shared_from_this<PreloadRoutine> {
 public:
  PreloadRoutine(const engine::Object* behaviour, std::vector<std::string> bundleNames,
                 std::function<void()> callback, std::function<void(float)> progress);
  ~PreloadRoutine();

  // One frame's share of the work: a bounded step of the current download, or the next bundle. Reports
  // progress 0 on the first call and (i + 1) / count as bundle i ends; the call after the last bundle's
  // frame calls the callback. True once finished; false while there is more to do. A routine whose
  // behaviour was destroyed stops without calling back.
  bool Step();
  bool finished() const { return finished_; }
  float progress() const { return progress_; }

  // Steps the routine once per frame at the app's asynchronous step; returns the app's routine handle.
  int StartOn(engine::App& app);

 private:
  enum class Phase { NextBundle, Map, Bundle };
  void Report(float value);

  std::shared_ptr<engine::Lifeline> owner_;
  std::vector<std::string> names_;
  std::function<void()> callback_;
  std::function<void(float)> onProgress_;
  size_t index_ = 0;
  Phase phase_ = Phase::NextBundle;
  std::string bundleName_, path_;
  std::unique_ptr<UrlFetch> fetch_;
  float progress_ = 0;
  bool begun_ = false;
  bool finished_ = false;
};

class AssetsManager {
 public:
  // The asset named by a resource path as a T, or null (logged) when it can't be had or is another kind.
  template <class T>
  static std::shared_ptr<T> Load(const std::string& resName) {
    std::shared_ptr<engine::Asset> asset = LoadAsset(resName);
    if (!asset) return nullptr;
    if (auto typed = std::dynamic_pointer_cast<T>(asset)) return typed;
    ReportWrongKind(resName, *asset, typeid(T));
    return nullptr;
  }
  // The same, of any kind.
  static std::shared_ptr<engine::Asset> LoadAsset(const std::string& resName);
  // The file's bytes as stored in its bundle, read afresh and kept nowhere: for loaders that keep only
  // what they make of them (a texture on the GPU, a parsed mesh). Nullopt (logged) as for Load.
  static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& resName);

  // Start-up reading ahead (local mode): while the caller does something else (opens the GPU device), a
  // thread of its own reads, unscrambles and opens the bundles that hold the `seeds` and everything they
  // name (scenes, layouts, prefabs and materials are followed), and makes the files whose extension has a
  // maker (decoded pictures, parsed meshes). The first use of the asset manager afterwards takes the
  // bundles over (waiting for the thread if it is still at work); the made objects are taken once each.
  using PrefetchMaker = Common::PrefetchMaker;
  static void Prefetch(std::vector<std::string> seeds, std::map<std::string, PrefetchMaker> makers);
  // What the read-ahead made for this path, as the maker made it (once; null when it made nothing).
  template <class T>
  static std::shared_ptr<T> TakePrefetched(const std::string& resName) {
    return std::static_pointer_cast<T>(TakePrefetchedObject(resName));
  }
  static std::shared_ptr<void> TakePrefetchedObject(const std::string& resName);
  // Lets go of what the read-ahead made and nobody took; returns how many.
  static int DropPrefetched();

  // The preload routine (not started) for remote mode.
  static std::shared_ptr<PreloadRoutine> PreLoadRemoteAsset(const engine::Object* behaviour,
                                                            std::vector<std::string> bundleNames,
                                                            std::function<void()> callback,
                                                            std::function<void(float)> progress);

  // Forgets the bundle recorded under lower-case(bundleName); assets already taken stay usable.
  static void UnLoadBundle(const std::string& bundleName);
  // Forgets every bundle. With `unloadAllLoadedObjects`, assets already taken from them are released too
  // (they stay valid objects but lose their content).
  static void UnLoadAllBundle(bool unloadAllLoadedObjects);
  // Short of memory: forgets the assets nobody holds any more and closes the bundles left with none, in
  // local mode, where a later Load opens them again. Returns how many bundles were closed.
  static int ReleaseUnused();

  // The content root's "Bundle" folder, fixed at first use.
  static const std::string& streamingAssetsPath();
  // The remote bundle location; starts from the setting "AssetDataPath" (default "": local mode).
  static const std::string& dataPath();
  static void SetDataPath(std::string path);

  static bool IsBundleLoaded(const std::string& bundleName);
  // The file names in the bundle of "BundleRes/<folder>" (opened if needed), in archive order; empty when
  // it can't be had.
  static std::vector<std::string> AssetNames(const std::string& folder);
  static std::vector<std::string> LoadedBundleNames();
  // False when the local content can't be read at all: no resource map, or one that does not unscramble
  // with the asset key (logged once). Reads the map if it was not read yet.
  static bool ContentReadable();
  // The resource map, or null before it is first needed.
  static const std::map<std::string, std::string>* resMapDic();

  // Back to the state before first use: no bundles, no map, paths read again on next use. The app's
  // teardown calls it.
  static void Reset();

 private:
  friend class PreloadRoutine;
  static void ReportWrongKind(const std::string& resName, const engine::Asset& asset,
                              const std::type_info& wanted);
};

}  // namespace Common
