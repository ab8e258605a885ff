/*
 * Implements component attachment, active state and deferred destruction for scene objects. Awake
 * runs only while the object is active in a live scene, and awoken_ keeps it from running again.
 * RefreshActive carries a change down the transform tree, and Destroy only sets flags that the
 * scene's CollectDestroyed acts on later.
 */
#include "engine/scene/game_object.h"

#include "engine/platform/log.h"
#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {}

GameObject::~GameObject() {
  // Members are freed after this body, so every component is marked dead before the first one
  // goes. A weak reference between siblings then reads null during their destructors.
  for (auto& c : components_)
    c->MarkDead();
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
  if (!scene) scene = &DefaultScene();
  return scene->CreateObject(std::move(name));
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  if (scene_ && scene_->live() && activeInHierarchy_ && !pendingDestroy_) {
    // Set before the call, so a SetActive made inside Awake cannot wake the component a second
    // time.
    c->awoken_ = true;
    c->Awake();
    c->RefreshEnabledState();
  }
  return c;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void GameObject::RefreshActive() {
  Transform* parent = transform_.parent();
  bool now = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
  bool live = scene_ && scene_->live() && !pendingDestroy_;
  bool changed = now != activeInHierarchy_;
  // Stored before the recursion below, because each child computes its own state from its parent's
  // flag.
  activeInHierarchy_ = now;
  if (live) {
    if (now) AwakeComponents();
    // Index loop: a callback may add components.
    for (size_t i = 0; i < components_.size(); ++i)
      components_[i]->RefreshEnabledState();
  }
  (void)changed;
  for (int i = 0; i < transform_.childCount(); ++i)
    transform_.GetChild(i)->gameObject()->RefreshActive();
}

void GameObject::AwakeComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->awoken_ || c->pendingDestroy_) continue;
    c->awoken_ = true;
    c->Awake();
    c->RefreshEnabledState();
  }
}

void Destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  std::vector<GameObject*> stack{object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->pendingDestroy_ = true;
    for (int i = 0; i < o->transform_.childCount(); ++i)
      stack.push_back(o->transform_.GetChild(i)->gameObject());
  }
  if (object->scene_) object->scene_->hasGarbage_ = true;
}

void Destroy(Component* component) {
  if (!component || component->pendingDestroy_) return;
  component->pendingDestroy_ = true;
  if (GameObject* o = component->gameObject_)
    if (o->scene_) o->scene_->hasGarbage_ = true;
}

void DontDestroyOnLoad(GameObject* object) {
  SceneManager* m = SceneManager::Current();
  if (!object || !m || object->scene_ == &m->persistent()) return;
  if (object->transform_.parent()) {
    Log::Warning(Cat("DontDestroyOnLoad only works for root objects: ", object->name()));
    return;
  }
  Scene* from = object->scene_;
  // Root lists and ownership are separate: these two calls move the root entry, while MoveTree
  // hands over the owning pointers of the whole tree.
  from->RemoveRoot(object);
  m->persistent().AddRoot(object);
  from->MoveTree(object, m->persistent());
}

}  // namespace engine
