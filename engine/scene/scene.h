#pragma once
// A scene owns its objects in creation order; the frame loop updates them in that order.
//
// The scene manager keeps two live scenes, the persistent one (objects that survive scene loads) and the
// active one, and performs a requested load at the end of the frame. Prefab templates live in scenes that
// are not live: their objects never wake or update.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name, bool live = true);
  ~Scene();  // frees what is left without calls; unload through DestroyAll() for OnDestroy
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool live() const { return live_; }
  GameObject* CreateObject(std::string name);
  std::vector<GameObject*> GetRootGameObjects() const;
  size_t objectCount() const;
  // A root object by name, then "a/b/c" below it.
  GameObject* Find(std::string_view path) const;
  template <class T>
  T* FindObjectOfType() const {
    for (auto& o : objects_)
      if (o && !o->pendingDestroy() && o->activeInHierarchy())
        if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    for (auto& o : objects_)
      if (o && !o->pendingDestroy() && o->activeInHierarchy())
        for (auto* c : o->GetComponents<T>())
          out.push_back(c);
    return out;
  }
  // Every object, creation order (for the frame loop and tools).
  template <class F>
  void ForEachObject(F&& f) const {
    for (size_t i = 0; i < objects_.size(); ++i)
      if (GameObject* o = objects_[i].get()) f(o);
  }

  // Frame steps.
  void RunStart();
  void RunUpdate();
  void RunLateUpdate();
  // End of frame: removes destroyed objects and components, with OnDisable and OnDestroy.
  void CollectDestroyed();
  // Unload: every object gets OnDisable and OnDestroy, then the scene is empty.
  void DestroyAll();

  // Engine internal: the root list and moving trees between scenes (documents, clones, persistence).
  void AddRoot(GameObject* o);
  void RemoveRoot(GameObject* o);
  // Moves `root` and everything below it into `to`, keeping creation order; wakes it when it enters a live
  // scene from a template scene, unless told not to.
  void MoveTree(GameObject* root, Scene& to, bool wake = true);

 private:
  friend class GameObject;
  friend class Transform;
  friend void Destroy(GameObject*);
  friend void Destroy(Component*);
  friend void DontDestroyOnLoad(GameObject*);

  int RootIndexOf(const GameObject* o) const;
  void RunStep(void (Component::*step)());
  void SetRootIndex(GameObject* o, int index);
  void Adopt(std::unique_ptr<GameObject> o);
  std::unique_ptr<GameObject> Release(GameObject* o);
  void DestroyNow(GameObject* o);

  std::string name_;
  bool live_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // null slots are compacted at the frame end
  std::vector<GameObject*> roots_;
  bool hasGarbage_ = false;
  bool walking_ = false;
};

// Where new objects go: the active scene of the app, or a scene of loose objects when there is no app.
Scene& DefaultScene();

// Turns a scene name into the scene's document text; nullopt when there is no such scene.
using SceneSource = std::function<std::optional<std::string>(const std::string& name)>;

class SceneManager {
 public:
  SceneManager();
  ~SceneManager();

  static SceneManager* Current();  // the app's manager, or nullptr
  static void SetCurrent(SceneManager* manager);

  Scene& active() { return *active_; }
  Scene& persistent() { return *persistent_; }
  // Loads the named scene at the end of this frame; the last request of a frame wins.
  void LoadScene(const std::string& name);
  const std::string& pendingLoad() const { return pending_; }
  // Frame end: performs a requested load. Returns false (and logs) if the scene could not be built; the
  // old scene is then already gone and an empty scene of that name stands in its place.
  bool ProcessPendingLoad();
  // Loads now (used at start and by tests).
  bool LoadSceneNow(const std::string& name);
  void SetSceneSource(SceneSource source) { source_ = std::move(source); }
  // The named scene's document text without loading it (what a page shows of a scene not yet open).
  std::optional<std::string> SceneText(const std::string& name) const {
    return source_ ? source_(name) : std::nullopt;
  }
  // Called after a load with the new scene.
  void AddSceneLoadedListener(std::function<void(Scene&)> listener);

  void RunStart();
  void RunUpdate();
  void RunLateUpdate();
  void CollectDestroyed();
  // Teardown: the active scene, then the persistent one, with OnDestroy for every object.
  void UnloadAll();

 private:
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::string pending_;
  SceneSource source_;
  std::vector<std::function<void(Scene&)>> loaded_;
};

}  // namespace engine
