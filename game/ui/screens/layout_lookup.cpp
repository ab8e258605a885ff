// Lookups of a page's layout children.
#include "game/ui/screens/layout_lookup.h"

#include "engine/platform/log.h"
#include "engine/scene/transform.h"

namespace game {

// Resolves layout children by path and logs what is absent; a null root is reported like a missing
// path.
engine::GameObject* FindChild(engine::GameObject* root, const std::string& path, const char* page) {
  engine::Transform* t = root ? root->transform().Find(path) : nullptr;
  if (!t) {
    engine::Log::Error(engine::Cat(page, ": the layout has no \"", path, "\""));
    return nullptr;
  }
  return t->gameObject();
}

// FindChildComponent calls this only when the child exists, so a missing child is logged once, by
// FindChild.
void LogMissingComponent(const std::string& path, const char* page) {
  engine::Log::Error(engine::Cat(page, ": \"", path, "\" lacks the widget the page needs"));
}

}  // namespace game
