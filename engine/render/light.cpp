// Lights and the list of enabled ones.
#include "engine/render/light.h"

#include <algorithm>

#include "engine/scene/field_visitor.h"

namespace engine {

namespace {

std::vector<Light*>& Enabled() {
  static std::vector<Light*> lights;
  return lights;
}

void Forget(Light* light) {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), light), list.end());
}

}  // namespace

Light::~Light() {
  Forget(this);
}

void Light::OnEnable() {
  Forget(this);
  Enabled().push_back(this);
}

void Light::OnDisable() {
  Forget(this);
}

const std::vector<Light*>& Light::allLights() {
  return Enabled();
}

Light* Light::mainLight() {
  Light* best = nullptr;
  for (Light* l : Enabled())
    if (l->type == LightType::Directional && (!best || l->intensity > best->intensity)) best = l;
  return best;
}

Color Light::ambientColor() {
  Color sum{0, 0, 0, 1};
  for (Light* l : Enabled())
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
