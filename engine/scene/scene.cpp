#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/scene/document.h"

namespace engine {

// ---- Scene ---------------------------------------------------------------------------------------------

Scene::Scene(std::string name, bool live) : name_(std::move(name)), live_(live) {}

Scene::~Scene() {
  for (auto& o : objects_)
    if (o) o->MarkDead();
}

GameObject* Scene::CreateObject(std::string name) {
  // The GameObject constructor is private, so make_unique could not call it.
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
  GameObject* raw = owned.get();
  objects_.push_back(std::move(owned));
  roots_.push_back(raw);
  return raw;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto* r : roots_)
    if (!r->pendingDestroy()) out.push_back(r);
  return out;
}

size_t Scene::objectCount() const {
  size_t n = 0;
  for (auto& o : objects_)
    n += o && !o->pendingDestroy();
  return n;
}

GameObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto* r : roots_) {
    if (r->pendingDestroy() || r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    // For "a/b/c" the root must be named "a" and "b/c" is searched below it. If that fails, the
    // loop goes on to the next root named "a".
    if (Transform* t = r->transform().Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

void Scene::AddRoot(GameObject* o) {
  if (std::find(roots_.begin(), roots_.end(), o) == roots_.end()) roots_.push_back(o);
}

void Scene::RemoveRoot(GameObject* o) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
}

int Scene::RootIndexOf(const GameObject* o) const {
  auto it = std::find(roots_.begin(), roots_.end(), o);
  return it == roots_.end() ? -1 : int(it - roots_.begin());
}

void Scene::SetRootIndex(GameObject* o, int index) {
  RemoveRoot(o);
  // The limit is the size after removal: with three roots, index 5 becomes 2, which puts the
  // object last.
  index = std::clamp(index, 0, int(roots_.size()));
  roots_.insert(roots_.begin() + index, o);
}

void Scene::Adopt(std::unique_ptr<GameObject> o) {
  o->scene_ = this;
  objects_.push_back(std::move(o));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* o) {
  for (auto& slot : objects_)
    if (slot.get() == o) {
      hasGarbage_ = true;  // the empty slot is compacted at the frame end
      return std::move(slot);
    }
  return nullptr;
}

void Scene::MoveTree(GameObject* root, Scene& to, bool wake) {
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    for (int i = o->transform().childCount() - 1; i >= 0; --i)
      stack.push_back(o->transform().GetChild(i)->gameObject());
  }
  // Keep the moved objects in their creation order.
  std::vector<std::unique_ptr<GameObject>> moved;
  // Moved slots stay behind as nulls instead of being erased, so the indexes of a RunStart or
  // RunStep loop in progress remain valid.
  for (auto& slot : objects_)
    if (slot && std::find(tree.begin(), tree.end(), slot.get()) != tree.end())
      moved.push_back(std::move(slot));
  hasGarbage_ = true;
  wake = wake && !live_ && to.live_;
  for (auto& o : moved)
    to.Adopt(std::move(o));
  if (root->pendingDestroy_) to.hasGarbage_ = true;
  // Must follow Adopt: RefreshActive reads the live flag through scene_, which has to point to the
  // new scene by now.
  if (wake) root->RefreshActive();
}

void Scene::RunStart() {
  // Runs to the current end: objects made by a Start start in the same frame.
  for (size_t i = 0; i < objects_.size(); ++i) {
    // A raw pointer is taken rather than a reference to the slot, because a Start that creates
    // objects can reallocate objects_.
    GameObject* o = objects_[i].get();
    if (!o || o->pendingDestroy_ || !o->activeInHierarchy_) continue;
    for (size_t j = 0; j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      if (c->started_ || !c->effectiveEnabled_ || c->pendingDestroy_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void Scene::RunStep(void (Component::*step)()) {
  // Objects and components made during the walk wait for their Start; a deactivation stops the object's walk.
  const size_t count = objects_.size();
  // With 10 objects at entry, an 11th made by a callback is not visited in this walk. The second
  // bound covers a list that has become shorter.
  for (size_t i = 0; i < count && i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (!o || o->pendingDestroy_ || !o->activeInHierarchy_) continue;
    const size_t n = o->components_.size();
    for (size_t j = 0; j < n && j < o->components_.size(); ++j) {
      Component* c = o->components_[j].get();
      if (c->started_ && c->effectiveEnabled_ && !c->pendingDestroy_) (c->*step)();
      if (!o->activeInHierarchy_) break;
    }
  }
}

void Scene::RunUpdate() {
  RunStep(&Component::Update);
}
void Scene::RunLateUpdate() {
  RunStep(&Component::LateUpdate);
}

void Scene::CollectDestroyed() {
  // OnDestroy may destroy more; a few rounds settle it. A chain longer than that (an OnDestroy that keeps
  // destroying, each round the next) is left for the next frame rather than holding this one up.
  constexpr int kRounds = 16;
  for (int round = 0; round < kRounds && hasGarbage_; ++round) {
    hasGarbage_ = false;
    std::vector<GameObject*> dying;
    for (auto& slot : objects_) {
      GameObject* o = slot.get();
      if (!o) continue;
      if (o->pendingDestroy_) {
        dying.push_back(o);
        continue;
      }
      // Components destroyed on their own.
      for (size_t j = 0; j < o->components_.size(); ++j) {
        Component* c = o->components_[j].get();
        if (!c->pendingDestroy_ || c->destroyCalled_) continue;
        if (c->effectiveEnabled_) {
          c->effectiveEnabled_ = false;
          c->OnDisable();
        }
        c->destroyCalled_ = true;
        if (c->awoken_) c->OnDestroy();
      }
      auto& cs = o->components_;
      for (auto& c : cs)
        if (c->destroyCalled_) c->MarkDead();
      cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->destroyCalled_; }), cs.end());
    }
    for (GameObject* o : dying)
      for (auto& c : o->components_)
        if (c->effectiveEnabled_) {
          c->effectiveEnabled_ = false;
          c->OnDisable();
        }
    for (GameObject* o : dying)
      for (auto& c : o->components_)
        if (!c->destroyCalled_) {
          c->destroyCalled_ = true;
          if (c->awoken_) c->OnDestroy();
        }
    for (GameObject* o : dying) {
      Transform* parent = o->transform_.parent_;
      if (parent && !parent->gameObject()->pendingDestroy_)
        parent->DetachChild(&o->transform_);
      else if (!parent)
        RemoveRoot(o);
      o->MarkDead();
    }
    // Only this round's dying objects go: one destroyed by an OnDestroy above is removed next round, after
    // its own callbacks and detaching.
    for (auto& slot : objects_)
      if (slot && slot->pendingDestroy_ && !slot->alive()) slot.reset();
  }
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  if (hasGarbage_)
    Log::Warning(Cat("scene \"", name(), "\": destroyed objects kept destroying others for ", kRounds,
                     " rounds; the rest are removed at the end of the next frame"));
}

void Scene::DestroyAll() {
  for (auto* r : GetRootGameObjects())
    Destroy(r);
  hasGarbage_ = true;
  CollectDestroyed();
}

Scene& DefaultScene() {
  if (SceneManager* m = SceneManager::Current()) return m->active();
  // Scenes are live by default, so components added to loose objects wake at once.
  static Scene loose("Loose");
  return loose;
}

// ---- SceneManager --------------------------------------------------------------------------------------

namespace {
SceneManager*& CurrentManager() {
  static SceneManager* current = nullptr;
  return current;
}
}  // namespace

SceneManager::SceneManager()
    : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      active_(std::make_unique<Scene>("Untitled")) {}

SceneManager::~SceneManager() {
  // Another manager may have become current since, and it must stay registered.
  if (CurrentManager() == this) CurrentManager() = nullptr;
}

SceneManager* SceneManager::Current() {
  return CurrentManager();
}
void SceneManager::SetCurrent(SceneManager* manager) {
  CurrentManager() = manager;
}

void SceneManager::LoadScene(const std::string& name) {
  pending_ = name;
}

bool SceneManager::ProcessPendingLoad() {
  if (pending_.empty()) return true;
  // Taken and cleared before loading, so a LoadScene called from a callback during this load is
  // kept for the next call.
  std::string name = std::move(pending_);
  pending_.clear();
  return LoadSceneNow(name);
}

bool SceneManager::LoadSceneNow(const std::string& name) {
  std::optional<std::string> text = source_ ? source_(name) : std::nullopt;
  active_->DestroyAll();
  active_ = std::make_unique<Scene>(name);
  if (!text) {
    Log::Error(Cat("scene \"", name, "\" not found"));
    return false;
  }
  std::string error;
  if (!LoadSceneDocument(*text, "Scenes/" + name + ".scene", *active_, error)) {
    Log::Error(error);
    return false;
  }
  Log::Debug(Cat("scene \"", name, "\" loaded (", active_->objectCount(), " objects)"));
  // Reached only after a successful load; listeners run in the order they were added.
  for (size_t i = 0; i < loaded_.size(); ++i)
    loaded_[i](*active_);
  return true;
}

void SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
  loaded_.push_back(std::move(listener));
}

void SceneManager::RunStart() {
  persistent_->RunStart();
  active_->RunStart();
}
void SceneManager::RunUpdate() {
  persistent_->RunUpdate();
  active_->RunUpdate();
}
void SceneManager::RunLateUpdate() {
  persistent_->RunLateUpdate();
  active_->RunLateUpdate();
}
void SceneManager::CollectDestroyed() {
  persistent_->CollectDestroyed();
  active_->CollectDestroyed();
}

void SceneManager::UnloadAll() {
  active_->DestroyAll();
  persistent_->DestroyAll();
  // Cleared last, so a load requested by an OnDestroy during teardown is dropped too.
  pending_.clear();
}

}  // namespace engine
