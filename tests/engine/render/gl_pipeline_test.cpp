// The forward pipeline on the GPU: a feature publishing a screen texture for the frame, camera targets
// and viewports, camera order and clears, lights, overlays and screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/render_pipeline.h"
#include "tests/engine/render/scene_rig.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace engine;
using sftest::MustParse;
using sftest::SceneRig;

using sftest::kBlue;
using sftest::kGreen;
using sftest::kRed;
using sftest::kWhite;

// Every pixel of the block holding (x, y) has the colour of the block's first pixel.
#define ASSERT_COLOR_NEAR_BLOCK(image, x, y, block)                                                    \
  ASSERT_TRUE(sftest::Near((image).GetPixel(x, y),                                                     \
                           (image).GetPixel((x) / (block) * (block), (y) / (block) * (block)), 0.01f)) \
      << (x) << "," << (y)

// Like the outline feature: draws the layer-8 renderers that have a DepthOnly pass with an override
// material into the camera colour, copies that into "_MaskTex" (global for the frame), then overwrites
// the camera colour with a fresh temporary target.
class MaskPass : public ScriptableRenderPass {
 public:
  explicit MaskPass(const Material* white) : white_(white) {
    // Placed before the scene's own opaque drawing, so the pass can use the camera colour as
    // scratch space and wipe it before the visible picture is drawn.
    renderPassEvent = RenderPassEvent::AfterRenderingPrePasses;
  }
  void Execute(ScriptableRenderContext& context, RenderingData& data) override {
    CommandBuffer* cmd = CommandBufferPool::Get("Mask");
    // DepthOnly selects which renderers take part, not how they look: a renderer whose shader has
    // no such pass is left out. Their shading comes from pass 1 of the override material.
    DrawingSettings drawing =
        CreateDrawingSettings({"DepthOnly"}, data, data.cameraData.defaultOpaqueSortFlags);
    drawing.overrideMaterial = white_;
    drawing.overrideMaterialPassIndex = 1;  // "Forward": the flat colour
    FilteringSettings filter;
    filter.layerMask = LayerMask::Of(8);
    // This draw goes straight to the context, while the copies are only recorded in cmd and run at
    // ExecuteCommandBuffer below. The silhouettes are thus in the camera colour before it is
    // copied.
    context.DrawRenderers(data.cullResults, drawing, filter);
    cmd->GetTemporaryRT(kMask, data.cameraData.cameraTargetDescriptor);
    // Takes the mask while the camera colour holds just the background and the white silhouettes.
    // Reversing the two blits would copy an image that had already been wiped.
    cmd->Blit(data.cameraData.renderer->cameraColorTarget(), kMask);
    cmd->GetTemporaryRT(kTempClear, data.cameraData.cameraTargetDescriptor);
    cmd->Blit(kTempClear, data.cameraData.renderer->cameraColorTarget());
    context.ExecuteCommandBuffer(*cmd);
    // The buffer goes back to the pool only after the context has executed it, as a pooled buffer
    // may be handed to another user.
    CommandBufferPool::Release(cmd);
  }
  void FrameCleanup(CommandBuffer& cmd) override {
    // Both targets taken in Execute are given back here. For the mask this also ends its life as a
    // global texture, which the feature test checks after the frame.
    cmd.ReleaseTemporaryRT(kMask);
    cmd.ReleaseTemporaryRT(kTempClear);
  }
  static inline const int kMask = PropertyToID("_MaskTex");
  static inline const int kTempClear = PropertyToID("TempClear");

 private:
  // Not owned. The material must be alive whenever a frame runs with this pass.
  const Material* white_;
};

class MaskFeature : public ScriptableRendererFeature {
 public:
  explicit MaskFeature(const Material* white) : pass_(white) {}
  void Create() override {}
  void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override {
    // Enqueues the address of a member, so the feature must live as long as the renderer may use
    // the pass. The same pass object serves each frame.
    renderer.EnqueuePass(&pass_);
  }

 private:
  MaskPass pass_;
};

// Draws the camera at one texel per 4 × 4 block with a second colour target for the layer-8 renderers,
// and copies that target into a texture of the test right after the opaques.
class GridFeature : public ScriptableRendererFeature {
 public:
  static inline const int kSecond = PropertyToID("_SecondTex");
  explicit GridFeature(std::shared_ptr<RenderTexture> into) : grab_(std::move(into)) {}
  void Create() override {}
  void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& data) override {
    data.cameraData.blockSize = 4;
    data.cameraData.secondColor.id = kSecond;
    data.cameraData.secondColor.clearColor = {0, 0, 1, 1};
    data.cameraData.secondColor.filter.layerMask = LayerMask::Of(8);
    renderer.EnqueuePass(&grab_);
  }

 private:
  class Grab : public ScriptableRenderPass {
   public:
    explicit Grab(std::shared_ptr<RenderTexture> into) : into_(std::move(into)) {
      renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
      passName = "Grab";
    }
    void Execute(ScriptableRenderContext& context, RenderingData&) override {
      context.device().Blit(Shader::GetGlobalTexture(kSecond).get(), into_.get());
    }

   private:
    std::shared_ptr<RenderTexture> into_;
  } grab_;
};

class PipelineGpuTest : public sftest::GpuTest {
 protected:
  void SetUp() override {
    sftest::GpuTest::SetUp();
    // The rig is built on device(), which may be missing when the base setup skipped or failed.
    if (IsSkipped() || HasFatalFailure()) return;
    rig_ = std::make_unique<SceneRig>(device());
  }
  void TearDown() override {
    // The rig was built on the fixture's device and must go before the base class tears that down.
    rig_.reset();
    sftest::GpuTest::TearDown();
  }
  Texture Read(const RenderTexture* target = nullptr) {
    Texture image;
    EXPECT_TRUE(device().ReadPixels(target, image));
    return image;
  }
  std::unique_ptr<SceneRig> rig_;
};
SF_INSTANTIATE_GPU_TEST(PipelineGpuTest);

TEST_P(PipelineGpuTest, FeatureTextureIsSampledByTheFramesShadersAndTheBackgroundComesBack) {
  Material white(rig_->shader);
  white.SetColor("_Color", kWhite);
  rig_->system.renderer().AddFeature(std::make_shared<MaskFeature>(&white));
  // The outlined quad covers the lower-left quarter of the view (the view is 5.77 units high at z = 0).
  rig_->Quad("Outlined", {-1.4f, -1.4f, 0}, 2.8f, rig_->ColorMaterial(kRed), 8);
  // A wall behind shows the mask shifted half a screen to the right.
  auto showMask = std::make_shared<Material>(MustParse(R"(Shader "Test/ShowMask"
Pass "Forward" LightMode=UniversalForward
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
uniform sampler2D _MaskTex;
out vec4 fragColor;
void main() {
  vec2 uv = gl_FragCoord.xy * sf_ScreenParams.zw - vec2(0.5, 0.0);
  fragColor = uv.x < 0.0 ? vec4(0.0, 1.0, 0.0, 1.0) : texture(_MaskTex, uv);
}
)"));
  // Size 40 at z = 5 fills the view behind the quad. The wall's shader has no DepthOnly pass and
  // its layer is not 8, so it stays out of the mask that it displays.
  rig_->Quad("Wall", {0, 0, 5}, 40, showMask);
  rig_->app.RunFrame();

  Texture image = Read();
  EXPECT_COLOR_NEAR(image.GetPixel(10, 10), kRed);    // the quad itself, drawn after the mask pass
  // The wall reads the mask half a screen to the left: pixel 42 gives 42.5 / 64 - 0.5 ≈ 0.164,
  // which is mask column 10, inside the silhouette.
  EXPECT_COLOR_NEAR(image.GetPixel(42, 10), kWhite);  // its silhouette, read from the frame's texture
  EXPECT_COLOR_NEAR(image.GetPixel(42, 54), kBlue);   // the mask there held the camera background
  // Left of the middle the shifted coordinate is negative, and the shader returns plain green
  // without reading the mask.
  EXPECT_COLOR_NEAR(image.GetPixel(10, 54), kGreen);
  // The texture is global only for its frame. Code that reads it afterwards gets null, not a
  // released target.
  EXPECT_EQ(Shader::GetGlobalTexture("_MaskTex"), nullptr);
}

TEST_P(PipelineGpuTest, CamerasRenderByDepthIntoTheirTargetsAndViewports) {
  rig_->Quad("Centre", {0, 0, 0}, 1, rig_->ColorMaterial(kRed));
  // Depth 1 puts the rig's camera after the depth -1 camera on the same screen. It clears only
  // depth, so the green background laid down first remains around its quad.
  rig_->camera->depth = 1;
  rig_->camera->clearFlags = CameraClearFlags::Depth;  // draws over the earlier camera's picture
  GameObject* backObject = GameObject::Create("Back");
  backObject->transform().SetPosition({0, 0, -5});
  auto* back = backObject->AddComponent<Camera>();
  back->depth = -1;
  back->backgroundColor = kGreen;
  // With an empty mask this camera draws no objects and contributes only its green clear.
  back->cullingMask = LayerMask::Nothing();

  auto target = std::make_shared<RenderTexture>(32, 32);
  GameObject* sideObject = GameObject::Create("Side");
  sideObject->transform().SetPosition({0, 0, -5});
  auto* side = sideObject->AddComponent<Camera>();
  side->targetTexture = target;
  side->rect = Rect(0.5f, 0, 0.5f, 1);
  side->backgroundColor = kWhite;
  // Fills the whole texture with black before the frame. The side camera uses only the right half,
  // so black that survives on the left shows that its white clear stayed inside the viewport.
  device().SetRenderTarget(target.get());
  device().Clear(true, true, {0, 0, 0, 1});

  rig_->app.RunFrame();
  Texture screen = Read();
  EXPECT_COLOR_NEAR(screen.GetPixel(32, 32), kRed);
  EXPECT_COLOR_NEAR(screen.GetPixel(2, 2), kGreen);
  Texture texture = Read(target.get());
  EXPECT_COLOR_NEAR(texture.GetPixel(4, 16), (Color{0, 0, 0, 1}));  // outside the viewport: untouched
  EXPECT_COLOR_NEAR(texture.GetPixel(17, 2), kWhite);
  // The viewport covers columns 16..32, so its centre is x = 16 + 8 = 24 and y = 32 / 2 = 16.
  EXPECT_COLOR_NEAR(texture.GetPixel(24, 16), kRed);  // the quad at the viewport's centre
}

TEST_P(PipelineGpuTest, LightsReachShadersThroughTheGlobals) {
  auto lit = std::make_shared<Material>(MustParse(R"(Shader "Test/LightProbe"
Pass "Forward" LightMode=UniversalForward
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 fragColor;
void main() {
  fragColor = gl_FragCoord.x < 32.0 ? vec4(sf_MainLightDirection.xyz * 0.5 + 0.5, 1.0)
                                    : vec4(sf_AmbientColor.rgb + sf_MainLightColor.rgb * 0.25, 1.0);
}
)"));
  // Size 20 is far more than the 5.77 units in view, so the probe fills the screen. Its shader
  // shows the light direction on the left half and the light colours on the right.
  rig_->Quad("Probe", {0, 0, 0}, 20, lit);
  GameObject* sun = GameObject::Create("Sun");
  sun->transform().SetEulerAngles({0, 90, 0});  // shines along +x
  auto* light = sun->AddComponent<Light>();
  light->color = Color(1, 0, 0);
  light->intensity = 2;
  auto* ambient = GameObject::Create("Sky")->AddComponent<Light>();
  ambient->type = LightType::Ambient;
  ambient->color = Color(0, 0.5f, 0);
  rig_->app.RunFrame();
  Texture image = Read();
  // The direction global points toward the light, opposite to the way it shines: (-1, 0, 0) × 0.5
  // + 0.5 = (0, 0.5, 0.5).
  EXPECT_COLOR_NEAR(image.GetPixel(10, 32), (Color{0, 0.5f, 0.5f, 1}));  // toward the light: -x
  // The main light's colour arrives already multiplied by its intensity: red is 1 × 2 × 0.25 =
  // 0.5, and the ambient light adds 0.5 of green.
  EXPECT_COLOR_NEAR(image.GetPixel(50, 32), (Color{0.5f, 0.5f, 0, 1}));
}

TEST_P(PipelineGpuTest, QueuedInstancedDrawsShowEachInstanceWithItsOwnVector) {
  Material food(MustParse(sftest::kColorShader));
  food.enableInstancing = true;
  std::vector<Matrix4x4> matrices = {Matrix4x4::Translate({-1.5f, 0, 0}), Matrix4x4::Translate({1.5f, 0, 0})};
  MaterialPropertyBlock block;
  block.SetVectorArray("_InstanceColor", {{1, 0, 0, 1}, {0, 1, 0, 1}});
  // The draw is only queued here and appears when a camera renders in RunFrame, so the pixels are
  // read after that.
  Graphics::DrawMeshInstanced(*rig_->quad, 0, food, matrices, &block);
  rig_->app.RunFrame();
  Texture image = Read();
  EXPECT_COLOR_NEAR(image.GetPixel(15, 32), kRed);  // x = -1.5 of a 5.77-wide view
  EXPECT_COLOR_NEAR(image.GetPixel(48, 32), kGreen);
  // The space between the two instances still shows the camera's background.
  EXPECT_COLOR_NEAR(image.GetPixel(32, 32), kBlue);
}

TEST_P(PipelineGpuTest, OverlaysDrawAfterCamerasAndScreenshotsIncludeThem) {
  rig_->Quad("Centre", {0, 0, 0}, 1, rig_->ColorMaterial(kRed));
  Material overlay(MustParse(sftest::kColorShader));
  overlay.SetColor("_Color", kGreen);
  auto corner = sftest::ClipQuad(0.5f, 0.5f, 1, 1);
  // The lambda captures the quad and the material by reference and runs inside RunFrame, so both
  // must still exist then.
  rig_->system.AddOverlay([&](RenderDevice& d) {
    // The cameras leave their own matrices behind. Identity makes the quad's coordinates count as
    // clip space, which puts it on pixels 48..64 whatever the camera does.
    d.SetViewProjection(Matrix4x4::identity(), Matrix4x4::identity());
    d.DrawMesh(*corner, 0, overlay, 0, Matrix4x4::identity());
  });
  sftest::TempDir dir;
  // This only asks for the picture. It is taken during RunFrame after the overlays, so the file
  // can be read once the frame is over.
  rig_->system.RequestScreenshot(dir / "shot.png");
  rig_->app.RunFrame();
  std::ifstream file(dir / "shot.png", std::ios::binary);
  // The extra parentheses around the first argument keep this line from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  auto shot = Texture::Decode(bytes);
  ASSERT_NE(shot, nullptr);
  EXPECT_COLOR_NEAR(shot->GetPixel(60, 60), kGreen);
  EXPECT_COLOR_NEAR(shot->GetPixel(32, 32), kRed);
  EXPECT_COLOR_NEAR(shot->GetPixel(4, 4), kBlue);
}

TEST_P(PipelineGpuTest, BlockSizeShrinksTheCameraColourAndTheOpaquesFillTheSecondTarget) {
  auto second = std::make_shared<RenderTexture>(16, 16, TextureFormat::RGBA8, false);
  rig_->system.renderer().AddFeature(std::make_shared<GridFeature>(second));
  auto twoOutputs = MustParse(R"(Shader "Test/TwoOutputs"
Property _Color color 1 1 1 1
Property _Second color 1 1 1 1
Pass "Forward" LightMode=UniversalForward Outputs=2
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
uniform vec4 _Color;
uniform vec4 _Second;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 second;
void main() {
  fragColor = _Color;
  second = _Second;
}
)");
  auto writer = [&](const Color& secondColor) {
    auto material = std::make_shared<Material>(twoOutputs);
    material->SetColor("_Color", kRed);
    material->SetColor("_Second", secondColor);
    return material;
  };
  // Writes the second target: two outputs, on the filter's layer. The others leave it as cleared: two
  // outputs on another layer, and one output on the layer.
  GameObject* written = rig_->Quad("Written", {-1.5f, -1.2f, 0}, 1.5f, writer(kGreen), 8);
  GameObject* otherLayer = rig_->Quad("OtherLayer", {1.5f, -1.2f, 0}, 1.5f, writer(kWhite), 0);
  GameObject* oneOutput = rig_->Quad("OneOutput", {0, 1.3f, 0}, 1.5f, rig_->ColorMaterial(kRed), 8);
  rig_->app.RunFrame();

  // The screen holds 4 × 4 blocks of one colour each.
  const Texture screen = Read();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_COLOR_NEAR_BLOCK(screen, x, y, 4);
  auto texel = [&](GameObject* o) {
    Vector3 p = rig_->camera->WorldToScreenPoint(o->transform().position());
    return std::pair{int(p.x) / 4, int(p.y) / 4};
  };
  const Texture grabbed = Read(second.get());
  for (GameObject* o : {written, otherLayer, oneOutput}) {
    auto [x, y] = texel(o);
    EXPECT_COLOR_NEAR(screen.GetPixel(x * 4 + 1, y * 4 + 1), kRed) << o->name();
    EXPECT_COLOR_NEAR(grabbed.GetPixel(x, y), o == written ? kGreen : kBlue) << o->name();
  }
  EXPECT_COLOR_NEAR(grabbed.GetPixel(0, 15), kBlue);

  // The frame's passes that did work, with the sizes they drew at.
  std::vector<std::string> names;
  for (const PassStats& pass : rig_->system.passStats()) {
    names.push_back(pass.name);
    if (pass.name == "Opaques") {
      EXPECT_EQ(pass.width, 16);
      EXPECT_EQ(pass.drawCalls, 3);
      EXPECT_EQ(pass.triangles, 6);
    }
    if (pass.name == "FinalBlit") {
      EXPECT_EQ(pass.width, 64);
      EXPECT_EQ(pass.fullScreen, 1);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"CameraClear", "Opaques", "Grab", "FinalBlit"}));
  EXPECT_EQ(Shader::GetGlobalTexture(GridFeature::kSecond), nullptr) << "released with the camera";
}

}  // namespace
