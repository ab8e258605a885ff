#pragma once
// The lookups the pages use for their layout's children, and small setters that skip a missing widget:
// a layout that lacks a child is logged with the page's name, never fatal.
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"

namespace game {

// The object at `path` below `root`, or null (logged with the page's name) when the layout lacks it.
engine::GameObject* FindChild(engine::GameObject* root, const std::string& path, const char* page);

void LogMissingComponent(const std::string& path, const char* page);

// The component T of the object at `path` below `root`, or null (logged) when either is missing.
template <class T>
T* FindChildComponent(engine::GameObject* root, const std::string& path, const char* page) {
  engine::GameObject* child = FindChild(root, path, page);
  T* component = child ? child->GetComponent<T>() : nullptr;
  if (child && !component) LogMissingComponent(path, page);
  return component;
}

inline void SetText(const engine::WeakPtr<engine::Text>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}

inline void SetActive(const engine::WeakPtr<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace game
