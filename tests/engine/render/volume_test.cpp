// Volume components, profiles and the per-camera stack.
#include "engine/render/volume.h"

#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "tests/support/log_capture.h"

namespace {

using namespace engine;

// Checks how volume settings reach a camera: components declare named parameters, profiles
// override some of them, volumes place profiles in the scene, and a stack blends the result. A
// parameter takes part only if its overrideState is set; setting the value alone changes nothing
// in the stack. Each Update starts again from the defaults and applies matching volumes from low
// to high priority, so results never carry over from the update before. The test components use
// defaults that differ from the overrides, so a missed blend shows up.
class OutlineSettings : public VolumeComponent {
  SF_VOLUME_COMPONENT(OutlineSettings)
 public:
  ClampedFloatParameter edge{0.0f, 0.0f, 1.0f};
  FloatParameter width{0.0f};
  LayerMaskParameter layer{LayerMask::Nothing()};
  ColorParameter tint{Color::white()};
  OutlineSettings() {
    AddParameter("Edge", edge);
    AddParameter("Width", width);
    AddParameter("Layer", layer);
    AddParameter("Tint", tint);
  }
};

class VolumeTest : public ::testing::Test {
 protected:
  // Runs before each test, so the global registry has to accept the same type repeatedly.
  void SetUp() override { VolumeComponentRegistry::Global().Register<OutlineSettings>(); }
  Volume* AddVolume(std::shared_ptr<VolumeProfile> profile, float priority, float weight, int layer = 0) {
    GameObject* o = GameObject::Create("Volume");
    o->SetLayer(layer);
    auto* v = o->AddComponent<Volume>();
    v->sharedProfile = std::move(profile);
    v->priority = priority;
    v->weight = weight;
    return v;
  }
  // Declared before the stack, so the stack is destroyed first, while the app still exists.
  App app_{AppOptions{.fixedDelta = 1.0 / 30}};
  VolumeStack stack_;
};

TEST_F(VolumeTest, StackTakesDefaultsThenOverriddenParametersByPriorityAndWeight) {
  // Requested before any Update, so the component holds plain defaults. The pointer is kept to
  // show that later updates write into this same object.
  OutlineSettings* settings = stack_.GetComponent<OutlineSettings>();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->edge.value, 0.0f);

  auto base = std::make_shared<VolumeProfile>();
  auto* b = base->Add<OutlineSettings>();
  b->edge.value = 0.8f;
  b->edge.overrideState = true;
  b->width.value = 3;
  b->width.overrideState = true;
  auto top = std::make_shared<VolumeProfile>();
  auto* t = top->Add<OutlineSettings>();
  t->width.value = 1;
  t->width.overrideState = true;  // edge not overridden here: the lower volume's value stays
  t->layer.value = LayerMask::Of(6);
  t->layer.overrideState = true;
  // The higher priority is added first on purpose: creation order would let base win, so the
  // expected values prove sorting by priority.
  AddVolume(top, 10, 0.5f);
  AddVolume(base, 1, 1.0f);

  stack_.Update(nullptr);
  EXPECT_EQ(stack_.GetComponent<OutlineSettings>(), settings);  // the same instance every time
  EXPECT_FLOAT_EQ(settings->edge.value, 0.8f);
  EXPECT_FLOAT_EQ(settings->width.value, 2.0f);  // 3, then half way to 1
  // A layer mask has no halfway value, so the override is taken whole even at weight 0.5, unlike
  // the width above.
  EXPECT_EQ(settings->layer.value, LayerMask::Of(6));
  EXPECT_EQ(settings->tint.value, Color::white());

  // A camera that does not take layer 0's volumes sees the defaults again.
  GameObject* camObject = GameObject::Create("Camera");
  auto* camera = camObject->AddComponent<Camera>();
  // AddVolume put both volumes on layer 0, and this mask holds layer 3 alone, so neither volume
  // applies to the camera.
  camera->volumeLayerMask = LayerMask::Of(3);
  stack_.Update(camera);
  EXPECT_FLOAT_EQ(settings->width.value, 0.0f);
  EXPECT_EQ(settings->layer.value, LayerMask::Nothing());
}

TEST_F(VolumeTest, ProfileDocumentsOverrideNamedParameters) {
  auto profile = VolumeProfile::FromDocument(
      R"({"components": [{"type": "OutlineSettings", "Edge": 7, "Layer": ["Default", "Terrain"], "Tint": [1, 0, 0]}]})",
      "outline.profile");
  ASSERT_NE(profile, nullptr);
  auto* s = profile->Get<OutlineSettings>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->edge.value, 1.0f);  // clamped to its range
  // Naming a parameter in the document is what marks it as overridden; Width is not named and
  // stays off.
  EXPECT_TRUE(s->edge.overrideState);
  EXPECT_FALSE(s->width.overrideState);
  // The first value is the parameter's, the second the mask's raw bits: one bit for each named
  // layer, joined with or.
  EXPECT_EQ(s->layer.value.value, (1u << Layers::Default) | (1u << Layers::Terrain));
  // Three numbers are enough for a colour, while a single one is an error, as the last case below
  // shows.
  EXPECT_EQ(s->tint.value, Color::red());

  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[", "p: not a volume profile"},
      {R"({"components": {}})", "p: \"components\" must be a list"},
      {R"({"components": [{"type": "Bloom"}]})", "p: unknown volume component 'Bloom'"},
      {R"({"components": [{"type": "OutlineSettings", "Size": 1}]})",
       "OutlineSettings has no parameter 'Size'"},
      {R"({"components": [{"type": "OutlineSettings", "Edge": "wide"}]})",
       "OutlineSettings.Edge: expected a number"},
      {R"({"components": [{"type": "OutlineSettings", "Layer": ["Nowhere"]}]})", "unknown layer 'Nowhere'"},
      {R"({"components": [{"type": "OutlineSettings", "Tint": [1]}]})",
       "OutlineSettings.Tint: expected [r, g, b]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sftest::LogCapture log;
    // One bad entry rejects the whole profile, so callers get null and never a partly filled
    // profile.
    EXPECT_EQ(VolumeProfile::FromDocument(c.text, "p"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
  }
}

// A second type in the same profile, with a default of 10 that cannot be mistaken for the override
// of 2.
class PixelSettings : public VolumeComponent {
  SF_VOLUME_COMPONENT(PixelSettings)
 public:
  FloatParameter size{10.0f};
  PixelSettings() { AddParameter("Size", size); }
};

// Used by no profile, so the stack first meets this type when the test asks for it after the
// update.
class TintSettings : public VolumeComponent {
  SF_VOLUME_COMPONENT(TintSettings)
 public:
  ColorParameter tint{Color(0.5f, 0.5f, 0.5f)};
  TintSettings() { AddParameter("Tint", tint); }
};

TEST_F(VolumeTest, ComponentsFirstRequestedAfterAnUpdateSeeItsLiveVolumes) {
  auto profile = std::make_shared<VolumeProfile>();
  auto* o = profile->Add<OutlineSettings>();
  o->width.value = 4;
  o->width.overrideState = true;
  auto* p = profile->Add<PixelSettings>();
  p->size.value = 2;
  p->size.overrideState = true;
  Volume* volume = AddVolume(profile, 0, 1);
  stack_.Update(nullptr);
  // Types named by a profile join the stack at the update, with its values.
  EXPECT_FLOAT_EQ(stack_.GetComponent<OutlineSettings>()->width.value, 4.0f);
  EXPECT_FLOAT_EQ(stack_.GetComponent<PixelSettings>()->size.value, 2.0f);
  // A volume destroyed after the update is skipped by later first requests (under ASan this also shows
  // the stack never reads the destroyed volume).
  Destroy(volume->gameObject());
  // Gives the app a frame to finish the destruction before the stack is asked for a new type.
  app_.RunFrame();
  // This first request must build its component without the dead volume, so the default grey of
  // 0.5 remains.
  EXPECT_FLOAT_EQ(stack_.GetComponent<TintSettings>()->tint.value.r, 0.5f);
}

}  // namespace

// The engine's single instances live as long as the app: the next app, in the same process, starts fresh.
TEST(AppLifetime, TheVolumeStackTheGlobalShaderValuesAndTheShadersEndWithTheirApp) {
  VolumeComponentRegistry::Global().Register<OutlineSettings>();
  {
    App first;
    VolumeManager::Ins().stack().GetComponent<OutlineSettings>()->width.value = 3;
    Shader::SetGlobalFloat("_LifetimeProbe", 2.5f);
    EXPECT_FLOAT_EQ(GlobalShaderProperties::Ins().GetFloat("_LifetimeProbe"), 2.5f);
    Shader::Register(std::make_shared<Shader>("Test/Lifetime", std::vector<ShaderPass>{}));
    EXPECT_TRUE(Shader::Find("Test/Lifetime"));
  }
  App second;
  EXPECT_FLOAT_EQ(VolumeManager::Ins().stack().GetComponent<OutlineSettings>()->width.value, 0.0f);
  EXPECT_FLOAT_EQ(GlobalShaderProperties::Ins().GetFloat("_LifetimeProbe"), 0.0f);
  EXPECT_FALSE(Shader::Find("Test/Lifetime"));
}
