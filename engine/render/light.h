#pragma once
// Light: a directional light (shines along its transform's +z) or an ambient light (its colour lights
// everything evenly). The pipeline passes the brightest enabled directional light and the sum of the
// ambient lights to shaders (sf_MainLightDirection, sf_MainLightColor, sf_AmbientColor).
#include <vector>

#include "engine/math/color.h"
#include "engine/scene/component.h"

namespace engine {

enum class LightType { Directional = 0, Ambient = 1 };

class Light : public Component {
  SF_COMPONENT(Light)
 public:
  ~Light() override;

  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;

  // Enabled lights, in the order they were enabled.
  static const std::vector<Light*>& allLights();
  // The enabled directional light with the highest intensity (first on ties), or null.
  static Light* mainLight();
  // Sum of the enabled ambient lights (colour × intensity), black when there are none.
  static Color ambientColor();

  void Serialize(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
