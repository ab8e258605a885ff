// Optional layout parts and template copies.
#include "game/ui/screens/layout_template.h"

#include "engine/scene/document.h"

namespace game {

engine::GameObject* FindOptionalChild(engine::GameObject* root, const char* path) {
  engine::Transform* t = root ? root->transform().Find(path) : nullptr;
  return t ? t->gameObject() : nullptr;
}

void LayoutTemplate::Bind(engine::GameObject* root, const char* rootPath, const char* templatePath) {
  container_ = FindOptionalChild(root, rootPath);
  template_ = FindOptionalChild(root, templatePath);
  if (template_) template_->SetActive(false);
}

engine::GameObject* LayoutTemplate::MakeCopy() const {
  if (!template_ || !container_) return nullptr;
  return engine::Instantiate(*template_, &container_->transform());
}

}  // namespace game
