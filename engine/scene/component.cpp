/*
 * Tracks whether a component counts as enabled and reports changes of that state through OnEnable
 * and OnDisable once it has awoken.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Component::~Component() = default;

Transform* Component::transform() const {
  return gameObject_ ? &gameObject_->transform() : nullptr;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  RefreshEnabledState();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !pendingDestroy_;
}

void Component::RefreshEnabledState() {
  if (!awoken_ || destroyCalled_) return;
  bool want = enabled_ && gameObject_->activeInHierarchy() && !pendingDestroy_;
  if (want == effectiveEnabled_) return;
  // Stored before the callback, so a callback that calls SetEnabled is compared with the new
  // state.
  effectiveEnabled_ = want;
  if (want)
    OnEnable();
  else
    OnDisable();
}

}  // namespace engine
