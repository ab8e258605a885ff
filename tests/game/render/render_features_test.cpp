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

// A flat colour in its forward pass, and the outline's normals as its second output (the encoding every
// outlined shader of the game writes), so it is outlined.
const char* const kFlatShader = R"(Shader "Test/Flat"
Property _Color color 1 1 1 1
Pass "Forward" LightMode=UniversalForward Outputs=2
#vertex
out vec3 v_world;
out vec3 v_normal;
void main() {
  vec4 world = SF_MATRIX_M * vec4(in_Position, 1.0);
  v_world = world.xyz;
  v_normal = mat3(SF_MATRIX_M) * in_Normal;
  gl_Position = sf_MatrixVP * world;
}
#fragment
uniform vec4 _Color;
in vec3 v_world;
in vec3 v_normal;
layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 outlineNormals;
vec4 OutlineNormals(vec3 worldNormal, vec3 worldPosition, float line) {
  vec3 n = normalize(mat3(sf_MatrixV) * worldNormal);
  float distance = (sf_MatrixV * vec4(worldPosition, 1.0)).z;
  float depth = clamp(log(max(distance, 0.3) / 0.3) / log(100.0 / 0.3), 0.0, 1.0) * 16383.0;
  float high = floor(depth / 64.0);
  return vec4(n.xy * 0.5 + 0.5, high / 255.0, ((line + 1.0) * 64.0 + floor(depth - high * 64.0)) / 255.0);
}
void main() {
  fragColor = _Color;
  outlineNormals = OutlineNormals(v_normal, v_world, 2.0);
}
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

// Shows the ground under each point: _TerrainColorTex over _TerrainColorRect.
const char* const kSampleTerrainShader = R"(Shader "Test/SampleTerrain"
Pass "Forward" LightMode=UniversalForward
#vertex
out vec3 v_world;
void main() {
  vec4 world = SF_MATRIX_M * vec4(in_Position, 1.0);
  v_world = world.xyz;
  gl_Position = sf_MatrixVP * world;
}
#fragment
uniform sampler2D _TerrainColorTex;
uniform vec4 _TerrainColorRect;
in vec3 v_world;
out vec4 fragColor;
void main() { fragColor = texture(_TerrainColorTex, (v_world.xz - _TerrainColorRect.xy) * _TerrainColorRect.zw); }
)";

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
    features_.clear();
    sftest::LookGpuTest::TearDown();
  }
  // The rig with the game's features (made after the shaders are registered).
  void MakeRig(bool registerShaders) {
    if (registerShaders) {
      ASSERT_GE(sftest::RegisterGameShaders(), 11);
    }
    features_ = GameRenderFeatures();
    rig_ = std::make_unique<sftest::LookRig>(device(), features_);
    rig_->camera->renderPostProcessing = true;
    profile_ = std::make_shared<VolumeProfile>();
    GameObject::Create("Volume")->AddComponent<Volume>()->sharedProfile = profile_;
  }
  TerrainColorPass& terrainPass() {
    return *std::dynamic_pointer_cast<TerrainColorRenderFeature>(features_[1])->colorPass;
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
  // A flat square on y = 0 from (x0, z0) to (x1, z1), facing up.
  std::shared_ptr<Mesh> Ground(float x0 = -30, float z0 = -30, float x1 = 30, float z1 = 30) {
    auto ground = std::make_shared<Mesh>("ground");
    ground->SetVertices({{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}});
    ground->SetNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    ground->SetTriangles({0, 1, 2, 0, 2, 3});
    return ground;
  }
  Texture Screen() {
    Texture image;
    EXPECT_TRUE(device().ReadPixels(nullptr, image));
    return image;
  }
  // The screen read back one texel per block; fails when a block holds more than one colour.
  Texture Blocks(int block) {
    const Texture screen = Screen();
    Texture grid(screen.width() / block, screen.height() / block);
    for (int by = 0; by < grid.height(); ++by)
      for (int bx = 0; bx < grid.width(); ++bx) {
        const Color first = screen.GetPixel(bx * block, by * block);
        for (int y = by * block; y < (by + 1) * block; ++y)
          for (int x = bx * block; x < (bx + 1) * block; ++x)
            if (!sftest::Near(screen.GetPixel(x, y), first, 0.01f)) {
              ADD_FAILURE() << "block " << bx << "," << by << " holds more than one colour at " << x << ","
                            << y;
              return grid;
            }
        grid.SetPixel(bx, by, first);
      }
    return grid;
  }
  void SetOutline(float width, float edge = 0.3f) {
    if (!outline_) {
      outline_ = profile_->Add<NoramlLineVolume>();
      outline_->Layer.value = LayerMask::Of(kOutlined);
      for (auto* p :
           std::initializer_list<VolumeParameterBase*>{&outline_->Layer, &outline_->Width, &outline_->Edge})
        p->overrideState = true;
    }
    outline_->Width.value = width;
    outline_->Edge.value = edge;
  }
  void SetPixelExt(float pixelExt) {
    if (!pixel_) {
      pixel_ = profile_->Add<PixelVolume>();
      pixel_->PixelExt.overrideState = true;
    }
    pixel_->PixelExt.value = pixelExt;
  }

  std::shared_ptr<Shader> flat_;
  std::vector<std::shared_ptr<ScriptableRendererFeature>> features_;
  std::unique_ptr<sftest::LookRig> rig_;
  std::shared_ptr<VolumeProfile> profile_;
  NoramlLineVolume* outline_ = nullptr;
  PixelVolume* pixel_ = nullptr;
};
SF_INSTANTIATE_LOOK_GPU_TEST(RenderFeaturesTest);

TEST_P(RenderFeaturesTest, PixelationBlocksFollowPixelExtScaledFromTheReferenceScreen) {
  MakeRig(true);
  auto pattern = std::make_shared<Material>(Shader::Parse(kPatternShader));
  auto quad = std::make_shared<Mesh>("screen");
  quad->SetVertices({{-9, -9, 0}, {-9, 9, 0}, {9, 9, 0}, {9, -9, 0}});
  quad->SetTriangles({0, 1, 2, 0, 2, 3});
  Object("Pattern", quad, pattern, {0, 0, 0}, 0);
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
                 Case{250, 190, 17, 3},  // neither side a whole number of blocks: the last ones are cut
                 Case{kSize, kSize, 5, 1}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " PixelExt " << c.pixelExt);
    device().Resize(c.width, c.height);
    SetPixelExt(c.pixelExt);
    rig_->app.RunFrame();
    const Texture screen = Screen();
    ASSERT_EQ(screen.width(), c.width);
    const int block = c.block;
    // The blocks start at the bottom-left corner and run to the far edges, the last ones cut short.
    int differingNeighbours = 0, blocks = 0;
    for (int by = 0; by < c.height; by += block)
      for (int bx = 0; bx < c.width; bx += block) {
        if (bx > 120 && by > 120 && bx + block < c.width && by + block < c.height) continue;
        ++blocks;
        const Color first = screen.GetPixel(bx, by);
        for (int y = by; y < std::min(by + block, c.height); ++y)
          for (int x = bx; x < std::min(bx + block, c.width); ++x)
            ASSERT_TRUE(sftest::Near(screen.GetPixel(x, y), first, 0.01f)) << x << "," << y;
        if (bx + block < c.width && !sftest::Near(screen.GetPixel(bx + block, by), first, 0.01f))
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

TEST_P(RenderFeaturesTest, OutlineIsOneBlockWideOnTheSilhouettesSideAndAbsentOnFlatGround) {
  MakeRig(true);
  LookDownAtOrigin();
  const Color groundColor{0.2f, 0.6f, 0.2f, 1}, boxColor{0.8f, 0.3f, 0.2f, 1}, line{0.12f, 0.09f, 0.14f, 1};
  Object("Ground", Ground(), Flat(groundColor), {0, 0, 0}, kOutlined);
  // Held above the ground, so that every edge of its outline is a jump in distance.
  Object("Box", Box(0.5f), Flat(boxColor), {0, 1.2f, 0}, kOutlined);
  // A 240-pixel screen with 4-pixel blocks: a 60 × 60 grid.
  constexpr int kBlock = 4;
  device().Resize(240, 240);
  SetPixelExt(18);

  // Where the box is, from a frame without lines.
  SetOutline(0);
  rig_->app.RunFrame();
  const Texture plain = Blocks(kBlock);
  ASSERT_FALSE(HasFailure());
  auto isBox = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < plain.width() && y < plain.height() &&
           sftest::Near(plain.GetPixel(x, y), boxColor, 0.02f);
  };
  for (const Color& c : plain.GetPixels())
    ASSERT_FALSE(sftest::Near(c, line, 0.05f)) << "a line with a width of 0";

  for (float width : {1.0f, 2.0f}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    SetOutline(width);
    rig_->app.RunFrame();
    const Texture lines = Blocks(kBlock);
    ASSERT_FALSE(HasFailure());
    int silhouette = 0, marked = 0, inside = 0, markedInside = 0, ground = 0, markedGround = 0;
    for (int y = 0; y < lines.height(); ++y)
      for (int x = 0; x < lines.width(); ++x) {
        const bool isLine = sftest::Near(lines.GetPixel(x, y), line, 0.05f);
        if (!isBox(x, y)) {
          ++ground;
          markedGround += isLine;
          continue;
        }
        // How far into the box this texel lies: 1 on its silhouette.
        int depth = 0;
        for (int k = 1; k <= 3 && !depth; ++k)
          if (!isBox(x - k, y) || !isBox(x + k, y) || !isBox(x, y - k) || !isBox(x, y + k)) depth = k;
        if (depth != 0 && depth <= int(width)) {
          ++silhouette;
          marked += isLine;
        } else if (depth == 0 || depth > int(width) + 1) {
          ++inside;
          markedInside += isLine;
        }
      }
    ASSERT_GT(silhouette, 20);
    // The line lies on the box, `width` blocks deep, and not on the ground beside it.
    EXPECT_GT(marked, silhouette * 9 / 10);
    EXPECT_EQ(markedGround, 0) << "of " << ground;
    // Inside, only the box's own crease (its front top edge, seen from above) may be lined.
    if (width == 1) {
      EXPECT_LT(markedInside, std::max(inside / 4, 1));
    }
  }
}

TEST_P(RenderFeaturesTest, TerrainColorHoldsTheGroundFromAboveAndIsDrawnOnlyWhenItChanges) {
  MakeRig(true);
  LookDownAtOrigin();
  auto* capture = profile_->Add<TerrainColorVolume>();
  capture->Layer.value = LayerMask::Of(Layers::Terrain);
  capture->Layer.overrideState = true;
  // Two fields of the ground: the west half in one colour, the south-east quarter in another, and none to
  // the north-east.
  const Color west{0.3f, 0.7f, 0.25f, 1}, southEast{0.8f, 0.7f, 0.4f, 1};
  GameObject* westField = Object("West", Ground(-3, -3, 0, 3), Flat(west), {0, 0, 0}, Layers::Terrain);
  Object("SouthEast", Ground(0, -3, 3, 0), Flat(southEast), {0, 0, 0}, Layers::Terrain);
  // A prop on the west field, not captured, and a pane over the south-east that shows the ground under it.
  Object("Box", Box(0.5f), Flat({0.9f, 0.1f, 0.1f, 1}), {-1.5f, 0.5f, 0}, Layers::Default);
  Object("Pane", Ground(0.5f, -2.5f, 2.5f, -0.5f),
         std::make_shared<Material>(Shader::Parse(kSampleTerrainShader)), {0, 0.4f, 0}, Layers::Default);
  rig_->app.RunFrames(3);
  EXPECT_EQ(terrainPass().captures(), 1) << "the ground stayed as it was";

  auto texture = std::dynamic_pointer_cast<RenderTexture>(Shader::GetGlobalTexture("_TerrainColorTex"));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture.get(), terrainPass().capture.get());
  Texture ground;
  ASSERT_TRUE(device().ReadPixels(texture.get(), ground));
  const Vector4 rect = Shader::GetGlobalVector("_TerrainColorRect");
  auto at = [&](float x, float z) {
    return ground.GetPixelBilinear((x - rect.x) * rect.z, (z - rect.y) * rect.w);
  };
  EXPECT_COLOR_NEAR(at(-1.5f, 0), west);  // under the box too
  EXPECT_COLOR_NEAR(at(-2, 2), west);
  EXPECT_COLOR_NEAR(at(1.5f, -1.5f), southEast);
  EXPECT_NEAR(at(1.5f, 1.5f).a, 0.0f, 0.01f) << "no ground there";
  // The pane shows the ground under it, as if it were not there.
  int paneMatches = 0;
  const Texture screen = Screen();
  for (const Color& c : screen.GetPixels())
    paneMatches += sftest::Near(c, southEast, 0.02f);
  EXPECT_GT(paneMatches, 40);

  // Moving the ground draws it again; taking it away drops the texture.
  westField->transform().SetPosition({-1, 0, 0});
  rig_->app.RunFrame();
  EXPECT_EQ(terrainPass().captures(), 2);
  rig_->app.RunFrames(2);
  EXPECT_EQ(terrainPass().captures(), 2);
  capture->Layer.value = LayerMask::Nothing();
  rig_->app.RunFrame();
  EXPECT_EQ(Shader::GetGlobalTexture("_TerrainColorTex"), nullptr);
  EXPECT_EQ(terrainPass().capture, nullptr);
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
  SetOutline(2);
  SetPixelExt(40);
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
