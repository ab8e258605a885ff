#pragma once
// The optional parts of a page's layout: an element found without a complaint when it is missing, and a
// template element whose copies a page makes beside it (the HUD's level tags and rising texts).
//
//   LayoutTemplate tags;
//   tags.Bind(hudRoot, "BodyTags", "BodyTags/Tag");
//   engine::GameObject* tag = tags.MakeCopy();   // null without the template
#include "engine/scene/game_object.h"

namespace game {

// The object at `path` below `root`, or null without a word.
engine::GameObject* FindOptionalChild(engine::GameObject* root, const char* path);

class LayoutTemplate {
 public:
  // Finds the container at `rootPath` and the template at `templatePath` below `root`, and hides the
  // template.
  void Bind(engine::GameObject* root, const char* rootPath, const char* templatePath);
  // A new copy of the template in the container; null when the layout has none.
  engine::GameObject* MakeCopy() const;

 private:
  engine::WeakPtr<engine::GameObject> container_;
  engine::WeakPtr<engine::GameObject> template_;
};

}  // namespace game
