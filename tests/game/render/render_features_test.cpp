// The game's render features on the GPU through the real pipeline and the shipped feature shaders:
// pixelation blocks, the outline texture, the terrain colour capture, and frames without the shaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/command_buffer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/volume.h"
#include "game/render/game_render_features.h"
#include "game/render/noraml_line_feature.h"
#include "game/render/pixel_feature.h"
#include "game/render/terrain_color_feature.h"
#include "tests/game/render/look_test_util.h"
#include "tests/support/log_capture.h"

namespace {

using namespace engine;

constexpr int kSize = 64;
constexpr int kOutlined = 8;

// A flat colour in its forward pass, and a depth pass (which also marks it for the outline's normals).
const char* const kFlatShader = R"(Shader "Test/Flat"
Property _Color color 1 1 1 1
Pass "Forward" LightMode=UniversalForward
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
Pass "Depth" LightMode=DepthOnly
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 fragColor;
void main() { fragColor = vec4(0.0); }
)";

// Colour changes every pixel, so blocks of one colour can only come from the pixelation.
const char* const kPatternShader = R"(Shader "Test/Pattern"
Pass "Forward" LightMode=UniversalForward Cull=Off
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
out vec4 fragColor;
void main() {
  vec2 p = floor(gl_FragCoord.xy);
  fragColor = vec4(fract(p.x * 0.137 + p.y * 0.05), fract(p.y * 0.291), fract((p.x + p.y) * 0.0713), 1.0);
}
)";

// Shows _TerrainColorTex where it is drawn.
const char* const kSampleTerrainShader = R"(Shader "Test/SampleTerrain"
Pass "Forward" LightMode=UniversalForward
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
uniform sampler2D _TerrainColorTex;
out vec4 fragColor;
void main() { fragColor = texture(_TerrainColorTex, gl_FragCoord.xy * sf_ScreenParams.zw); }
)";

// Copies a temporary target of the frame into a texture of the test, before the opaques.
class GrabPass : public ScriptableRenderPass {
 public:
  GrabPass(int id, std::shared_ptr<RenderTexture> into) : id_(id), into_(std::move(into)) {
    renderPassEvent = RenderPassEvent::BeforeRenderingOpaques;
  }
  void Execute(ScriptableRenderContext& context, RenderingData&) override {
    CommandBuffer* cmd = CommandBufferPool::Get("Grab");
    cmd->Blit(id_, into_.get());
    context.ExecuteCommandBuffer(*cmd);
    CommandBufferPool::Release(cmd);
  }

 private:
  int id_;
  std::shared_ptr<RenderTexture> into_;
};

class GrabFeature : public ScriptableRendererFeature {
 public:
  GrabFeature(int id, std::shared_ptr<RenderTexture> into) : pass_(id, std::move(into)) {}
  void Create() override {}
  void AddRenderPasses(ScriptableRenderer& renderer, RenderingData&) override {
    renderer.EnqueuePass(&pass_);
  }

 private:
  GrabPass pass_;
};

std::shared_ptr<Mesh> Box(float half) {
  auto mesh = std::make_shared<Mesh>("box");
  std::vector<Vector3> v;
  std::vector<Vector3> n;
  std::vector<uint32_t> idx;
  // Six faces, each four corners clockwise seen from outside.
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float s : {-1.0f, 1.0f}) {
      Vector3 normal = axes[a] * s, u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
      // Front faces: cross(b - a, c - a) points out.
      if (Vector3::Dot(Vector3::Cross(w, u), normal) < 0) std::swap(u, w);
      const uint32_t base = uint32_t(v.size());
      for (auto [i, j] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}) {
        v.push_back((normal + u * float(i) + w * float(j)) * half);
        n.push_back(normal);
      }
      for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
        idx.push_back(base + k);
    }
  mesh->SetVertices(v);
  mesh->SetNormals(n);
  mesh->SetTriangles(idx);
  return mesh;
}

class RenderFeaturesTest : public sftest::LookGpuTest {
 protected:
  void SetUp() override {
    sftest::LookGpuTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    device().Resize(kSize, kSize);
    flat_ = Shader::Parse(kFlatShader);
    ASSERT_NE(flat_, nullptr);
  }
  void TearDown() override {
    rig_.reset();
    sftest::LookGpuTest::TearDown();
  }
  // The rig with the game's features (made after the shaders are registered), `extra` features after them.
  void MakeRig(bool registerShaders, std::vector<std::shared_ptr<ScriptableRendererFeature>> extra = {}) {
    if (registerShaders) {
      ASSERT_GE(sftest::RegisterGameShaders(), 11);
    }
    auto features = GameRenderFeatures();
    features.insert(features.end(), extra.begin(), extra.end());
    rig_ = std::make_unique<sftest::LookRig>(device(), features);
    rig_->camera->renderPostProcessing = true;
    profile_ = std::make_shared<VolumeProfile>();
    GameObject::Create("Volume")->AddComponent<Volume>()->sharedProfile = profile_;
  }
  std::shared_ptr<Material> Flat(const Color& color) {
    auto material = std::make_shared<Material>(flat_);
    material->SetColor("_Color", color);
    return material;
  }
  GameObject* Object(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                     const Vector3& position, int layer) {
    GameObject* o = GameObject::Create(name);
    o->SetLayer(layer);
    o->transform().SetPosition(position);
    o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(material));
    return o;
  }
  // A camera above and in front of the origin, looking down at it in perspective.
  void LookDownAtOrigin() {
    rig_->camera->orthographic = false;
    rig_->camera->fieldOfView = 50;
    rig_->camera->transform()->SetPosition({0, 4, -5});
    rig_->camera->transform()->LookAt({0, 0, 0});
  }
  std::shared_ptr<Mesh> Ground() {
    auto ground = std::make_shared<Mesh>("ground");
    ground->SetVertices({{-30, 0, -30}, {-30, 0, 30}, {30, 0, 30}, {30, 0, -30}});
    ground->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    ground->SetTriangles({0, 1, 2, 0, 2, 3});
    return ground;
  }
  Texture Screen() {
    Texture image;
    EXPECT_TRUE(device().ReadPixels(nullptr, image));
    return image;
  }

  std::shared_ptr<Shader> flat_;
  std::unique_ptr<sftest::LookRig> rig_;
  std::shared_ptr<VolumeProfile> profile_;
};
SF_INSTANTIATE_LOOK_GPU_TEST(RenderFeaturesTest);

TEST_P(RenderFeaturesTest, PixelationBlocksFollowPixelExtScaledFromTheReferenceScreen) {
  MakeRig(true);
  auto pattern = std::make_shared<Material>(Shader::Parse(kPatternShader));
  auto quad = std::make_shared<Mesh>("screen");
  quad->SetVertices({{-9, -9, 0}, {-9, 9, 0}, {9, 9, 0}, {9, -9, 0}});
  quad->SetTriangles({0, 1, 2, 0, 2, 3});
  Object("Pattern", quad, pattern, {0, 0, 0}, 0);
  auto* pixel = profile_->Add<PixelVolume>();
  pixel->PixelExt.overrideState = true;
  struct Case {
    int width, height;
    float pixelExt;
    int block;  // the side of a block on this screen
  };
  for (Case c : {Case{1080, 1920, 5, 5},  // the reference screen takes PixelExt as it stands
                 Case{1080, 1920, 8, 8}, Case{540, 960, 10, 5},
                 Case{216, 384, 20, 4},  // a fifth of the reference: a fifth of the block
                 Case{384, 216, 20, 4},  // landscape: the shorter side decides
                 Case{270, 480, 6, 2},   // 1.5 rounds up
                 Case{kSize, kSize, 5, 1}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " PixelExt " << c.pixelExt);
    device().Resize(c.width, c.height);
    pixel->PixelExt.value = c.pixelExt;
    rig_->app.RunFrame();
    const Texture screen = Screen();
    ASSERT_EQ(screen.width(), c.width);
    const int block = c.block;
    const int checked = std::min({c.width, c.height, 120}) / block * block;
    int differingNeighbours = 0, blocks = 0;
    for (int by = 0; by + block <= checked; by += block)
      for (int bx = 0; bx + block <= checked; bx += block) {
        ++blocks;
        const Color first = screen.GetPixel(bx, by);
        for (int y = by; y < by + block; ++y)
          for (int x = bx; x < bx + block; ++x)
            ASSERT_TRUE(sftest::Near(screen.GetPixel(x, y), first, 0.01f)) << x << "," << y;
        if (bx + 2 * block <= checked && !sftest::Near(screen.GetPixel(bx + block, by), first, 0.01f))
          ++differingNeighbours;
      }
    // Block edges are where the colour changes: the pattern differs from block to block, so the blocks
    // are no larger than expected either.
    EXPECT_GT(differingNeighbours, blocks / 2);
  }
  // Without post-processing the camera skips the pass: the pattern changes from pixel to pixel.
  device().Resize(kSize, kSize);
  rig_->camera->renderPostProcessing = false;
  rig_->app.RunFrame();
  const Texture plain = Screen();
  EXPECT_FALSE(sftest::Near(plain.GetPixel(10, 10), plain.GetPixel(11, 10), 0.01f));
}

TEST_P(RenderFeaturesTest, OutlineTextureMarksSilhouettesAndStaysZeroOnFlatGround) {
  auto grabbed = std::make_shared<RenderTexture>(kSize, kSize, TextureFormat::RGBA8, false);
  MakeRig(true, {std::make_shared<GrabFeature>(NoramlLinePass::normalLineID(), grabbed)});
  LookDownAtOrigin();
  Object("Ground", Ground(), Flat({0.2f, 0.6f, 0.2f, 1}), {0, 0, 0}, kOutlined);
  Object("Box", Box(0.5f), Flat({0.8f, 0.3f, 0.2f, 1}), {0, 0.5f, 0}, kOutlined);
  auto* outline = profile_->Add<NoramlLineVolume>();
  outline->Layer.value = LayerMask::Of(kOutlined);
  outline->Width.value = 2;
  outline->Edge.value = 0.3f;
  for (auto* p :
       std::initializer_list<VolumeParameterBase*>{&outline->Layer, &outline->Width, &outline->Edge})
    p->overrideState = true;

  // Where the box is on screen, from a frame with the box in a colour of its own.
  rig_->camera->renderPostProcessing = false;
  rig_->app.RunFrame();
  const Texture plain = Screen();
  auto isBox = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return false;
    return sftest::Near(plain.GetPixel(x, y), {0.8f, 0.3f, 0.2f, 1}, 0.05f);
  };
  rig_->camera->renderPostProcessing = true;
  rig_->app.RunFrame();
  Texture lines;
  ASSERT_TRUE(device().ReadPixels(grabbed.get(), lines));

  int silhouette = 0, marked = 0, farGround = 0, quietGround = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      bool edge = false, near = false;
      for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
          if (isBox(x + dx, y + dy) != isBox(x, y)) {
            near = true;
            if (std::abs(dx) <= 1 && std::abs(dy) <= 1) edge = true;
          }
      const float strength = lines.GetPixel(x, y).r;
      if (edge && isBox(x, y)) {
        ++silhouette;
        // Within a pixel of the silhouette the line is there.
        bool lit = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            lit |= x + dx >= 0 && y + dy >= 0 && x + dx < kSize && y + dy < kSize &&
                   lines.GetPixel(x + dx, y + dy).r > 0.5f;
        marked += lit;
      }
      if (!near && !isBox(x, y)) {
        ++farGround;
        quietGround += strength < 0.02f;
      }
    }
  ASSERT_GT(silhouette, 20);
  EXPECT_GT(marked, silhouette * 9 / 10);
  ASSERT_GT(farGround, 1000);
  EXPECT_EQ(quietGround, farGround);
  // The normals image does not stay on screen: the ground shows its own colour.
  EXPECT_TRUE(sftest::Near(Screen().GetPixel(4, 4), {0.2f, 0.6f, 0.2f, 1}, 0.02f));

  // A width of 0 draws no line at all.
  outline->Width.value = 0;
  rig_->app.RunFrame();
  ASSERT_TRUE(device().ReadPixels(grabbed.get(), lines));
  float most = 0;
  for (const Color& c : lines.GetPixels())
    most = std::max(most, c.r);
  EXPECT_EQ(most, 0.0f);
}

TEST_P(RenderFeaturesTest, TerrainColorTextureHoldsTheTerrainAsTheCameraSeesIt) {
  auto grabbed = std::make_shared<RenderTexture>(kSize, kSize, TextureFormat::RGBA8, false);
  MakeRig(true, {std::make_shared<GrabFeature>(TerrainColorPass::terrainColorID(), grabbed)});
  LookDownAtOrigin();
  auto* capture = profile_->Add<TerrainColorVolume>();
  capture->Layer.value = LayerMask::Of(Layers::Terrain);
  capture->Layer.overrideState = true;
  const Color ground{0.3f, 0.7f, 0.25f, 1};
  Object("Terrain", Ground(), Flat(ground), {0, 0, 0}, Layers::Terrain);
  // A prop in front of the ground, not captured, and a pane that shows the capture where it stands.
  Object("Box", Box(0.5f), Flat({0.9f, 0.1f, 0.1f, 1}), {-1, 0.5f, 0}, Layers::Default);
  auto pane = std::make_shared<Mesh>("pane");
  pane->SetVertices({{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}});
  pane->SetTriangles({0, 1, 2, 0, 2, 3});
  Object("Pane", pane, std::make_shared<Material>(Shader::Parse(kSampleTerrainShader)), {1.2f, 0.2f, 0}, 0);
  rig_->app.RunFrame();
  Texture captured;
  ASSERT_TRUE(device().ReadPixels(grabbed.get(), captured));
  const Texture screen = Screen();
  int boxPixels = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      if (!sftest::Near(screen.GetPixel(x, y), {0.9f, 0.1f, 0.1f, 1}, 0.05f)) continue;
      ++boxPixels;
      EXPECT_TRUE(sftest::Near(captured.GetPixel(x, y), ground, 0.02f)) << x << "," << y;
    }
  EXPECT_GT(boxPixels, 30);
  // The pane shows the ground's own colour (the capture), as if it were not there.
  EXPECT_TRUE(sftest::Near(captured.GetPixel(kSize / 2, 4), ground, 0.02f));
  int paneMatches = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = kSize / 2; x < kSize; ++x)
      paneMatches += sftest::Near(screen.GetPixel(x, y), ground, 0.02f);
  EXPECT_GT(paneMatches, kSize * kSize / 4);
}

TEST_P(RenderFeaturesTest, MissingShadersAreReportedAndTheFrameIsOtherwiseNormal) {
  // The same scene with no features, as the reference picture.
  auto scene = [this] {
    LookDownAtOrigin();
    Object("Ground", Ground(), Flat({0.2f, 0.6f, 0.2f, 1}), {0, 0, 0}, kOutlined);
    Object("Box", Box(0.5f), Flat({0.8f, 0.3f, 0.2f, 1}), {0, 0.5f, 0}, kOutlined);
  };
  rig_ = std::make_unique<sftest::LookRig>(device());
  scene();
  rig_->app.RunFrame();
  const Texture reference = Screen();
  rig_.reset();

  sftest::LogCapture log;
  MakeRig(false);
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Shader not found."));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Pixel Shader Not Found"));
  auto* outline = profile_->Add<NoramlLineVolume>();
  outline->Layer.value = LayerMask::Of(kOutlined);
  outline->Width.value = 2;
  outline->Layer.overrideState = outline->Width.overrideState = true;
  scene();
  log.Clear();
  rig_->app.RunFrames(3);
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.text, "noramlTexMaterial not created.");
  const Texture screen = Screen();
  for (int y = 0; y < kSize; y += 3)
    for (int x = 0; x < kSize; x += 3)
      ASSERT_TRUE(sftest::Near(screen.GetPixel(x, y), reference.GetPixel(x, y), 0.01f)) << x << "," << y;
}

}  // namespace
