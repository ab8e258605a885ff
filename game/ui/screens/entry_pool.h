#pragma once
// The pooled entries of the pages' lists (the store, the bag, the task detail): a rebuild hides every entry,
// then takes a hidden one again or copies the list's template for each record it shows.
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"

namespace game {

// Hides every entry of `items` (the start of a rebuild).
template <class Pool>
void HideEntries(Pool& items) {
  for (auto& item : items)
    if (item) item->Show(false);
}

// A hidden entry of `items`, or a new copy of `entryTemplate` (placed beside it) given an Entry and added
// to `items`; null when every entry is in use and there is no template.
template <class Entry, class Pool>
Entry* FreeEntry(Pool& items, engine::GameObject* entryTemplate) {
  for (auto& item : items)
    if (item && !item->isActive()) return &*item;
  if (!entryTemplate) return nullptr;
  engine::GameObject* copy = engine::Instantiate(*entryTemplate, entryTemplate->transform().parent());
  auto* entry = copy->AddComponent<Entry>();
  items.emplace_back(entry);
  return entry;
}

}  // namespace game
