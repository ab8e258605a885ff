// Lights and the list of enabled ones.
#include "engine/render/light.h"

#include <algorithm>

#include "engine/render/enabled_list.h"
#include "engine/scene/field_visitor.h"

namespace engine {

// Tracks enabled lights in EnabledList<Light> and derives the main light and the ambient sum by
// scanning it on each call. Enabling adds a light and disabling removes it; the destructor removes
// it too, so no pointer to a destroyed light stays listed.
Light::~Light() {
  EnabledList<Light>::Remove(this);
}

void Light::OnEnable() {
  EnabledList<Light>::Add(this);
}

void Light::OnDisable() {
  EnabledList<Light>::Remove(this);
}

const std::vector<Light*>& Light::allLights() {
  return EnabledList<Light>::items();
}

Light* Light::mainLight() {
  Light* best = nullptr;
  // The strict comparison keeps the earlier light on a tie: directional intensities 1, 2, 2 give
  // the second light.
  for (Light* l : EnabledList<Light>::items())
    if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
  return best;
}

Color Light::ambientColor() {
  // Alpha stays 1 and the channels are not clamped, so several lights can add up to more than 1.
  Color sum{0, 0, 0, 1};
  for (Light* l : EnabledList<Light>::items())
    if (l->type == LightType::Ambient) {
      sum.r += l->color.r * l->intensity;
      sum.g += l->color.g * l->intensity;
      sum.b += l->color.b * l->intensity;
    }
  return sum;
}

void Light::Serialize(FieldVisitor& v) {
  v.Field("lightType", type);  // "type" names the component in documents
  v.Field("color", color);
  v.Field("intensity", intensity);
}

}  // namespace engine
