// Device creation, the null backend's records, the window backend, and resources that outlive or move
// between devices.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/window_area.h"
#include "engine/render/render_device.h"
#include "tests/engine/render/render_test_util.h"
#include "tests/support/log_capture.h"
#include "tests/support/scoped_env.h"

namespace {

using namespace engine;
using sftest::MustParse;

using sftest::ScopedEnv;

TEST(NullDeviceTest, RecordsEveryDrawWithItsMeshPassAndInstanceCount) {
  auto device = sftest::NullDevice();
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->api(), GraphicsApi::None);
  auto shader = MustParse(R"(Shader "Game/Food"
Pass "Depth" LightMode=DepthOnly
#vertex
void main() {}
#fragment
void main() {}
Pass "Forward" LightMode=UniversalForward
#vertex
void main() {}
#fragment
void main() {}
)");
  Material material(shader);
  material.name = "food";
  material.enableInstancing = true;
  auto mesh = sftest::ClipQuad(0, 0, 1, 1);
  device->BeginFrame();
  std::vector<Matrix4x4> matrices(5000, sftest::Translation(1, 2, 3));
  device->DrawMeshInstanced(*mesh, 0, material, 1, matrices);
  // Pass -1 draws each of the shader's two passes in order, DepthOnly and then UniversalForward,
  // and each pass gets a record of its own.
  device->DrawMesh(*mesh, 0, material, -1, sftest::Translation(4, 5, 6));  // every pass
  device->Clear(true, false);

  const auto& records = device->drawRecords();
  // One record for the instanced draw however many batches it takes, two for the two-pass draw and
  // one for the clear.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].kind, DrawRecord::Kind::Instanced);
  EXPECT_EQ(records[0].mesh, mesh.get());
  EXPECT_EQ(records[0].material, &material);
  EXPECT_EQ(records[0].shaderName, "Game/Food");
  EXPECT_EQ(records[0].passName, "Forward");
  EXPECT_EQ(records[0].lightMode, "UniversalForward");
  EXPECT_EQ(records[0].instanceCount, 5000);
  // 4 × 1023 = 4092 instances fill four batches, and the remaining 908 need a fifth.
  EXPECT_EQ(records[0].batches, 5);  // 1023 per GPU draw by default
  // Matrices are column-major, so elements 12, 13 and 14 hold the x, y and z translation. Here 13
  // is the y of Translation(1, 2, 3), and 14 below is the z of Translation(4, 5, 6).
  EXPECT_EQ(records[0].matrix.m[13], 2.0f);
  EXPECT_EQ(records[1].lightMode, "DepthOnly");
  EXPECT_EQ(records[2].lightMode, "UniversalForward");
  EXPECT_EQ(records[2].matrix.m[14], 6.0f);
  EXPECT_EQ(records[3].kind, DrawRecord::Kind::Clear);
  // The clear is not counted as a draw. The instanced call adds 1 draw, 5 GPU draws and 5000
  // instances, and each pass of the plain draw adds one to all three: 3, 5 + 2 = 7 and 5002.
  EXPECT_EQ(device->frameStats().drawCalls, 3);
  EXPECT_EQ(device->frameStats().gpuDrawCalls, 7);
  EXPECT_EQ(device->frameStats().instances, 5002);

  // Records last for one frame: starting the next one empties the list.
  device->BeginFrame();
  EXPECT_TRUE(device->drawRecords().empty());
}

TEST(NullDeviceTest, RefusesWhatTheGpuBackendsRefuseAndCannotReadPixels) {
  auto device = sftest::NullDevice();
  sftest::LogCapture log;
  Material noShader;
  noShader.name = "orphan";
  Material plain(MustParse(sftest::kColorShader));
  auto mesh = sftest::ClipQuad(0, 0, 1, 1);
  std::vector<Matrix4x4> one(1);
  device->BeginFrame();
  // Three draws with one fault each: a material without a shader, a material with instancing left
  // off, and a sub-mesh index past the single sub-mesh of the quad. Each must log one error and
  // leave no record, which the two checks below count.
  device->DrawMesh(*mesh, 0, noShader, 0, Matrix4x4::identity());
  device->DrawMeshInstanced(*mesh, 0, plain, 0, one);  // instancing off
  device->DrawMesh(*mesh, 1, plain, 0, Matrix4x4::identity());
  EXPECT_TRUE(device->drawRecords().empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 3);

  Texture image;
  EXPECT_FALSE(device->ReadPixels(nullptr, image));
  EXPECT_FALSE(device->SaveScreenshotPNG("/nonexistent/shot.png"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the null device cannot read pixels"));
}

TEST(DeviceCreationTest, WindowWithoutVideoFallsBackToHeadlessThenNull) {
  // SDL's dummy video driver offers no GL, so a window device cannot start. The variable must be
  // set before the device is created, and it is restored when the test ends.
  ScopedEnv noVideo("SDL_VIDEODRIVER", "dummy");
  sftest::LogCapture log;
  DeviceSettings s;
  s.backend = DeviceBackend::Window;
  s.width = 32;
  s.height = 32;
  // The plain creation call reports failure as null and tries nothing else. Only the fallback call
  // moves on to other backends.
  EXPECT_EQ(CreateRenderDevice(s), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the window backend cannot start"));
  auto device = CreateRenderDeviceWithFallback(s);
  ASSERT_NE(device, nullptr);
  // Whether headless starts depends on the machine, so the test accepts headless or null and rules
  // out only the window backend.
  EXPECT_NE(device->backend(), DeviceBackend::Window);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "window backend unavailable, trying headless"));
}

// SDL's offscreen video driver gives a real window-backend context without a display.
TEST(DeviceCreationTest, WindowBackendDrawsAndReadsItsBackBuffer) {
  // SDL unloads Mesa when its video stops, orphaning the driver's allocations (a leak report under
  // ASan); a live headless device keeps the driver loaded, as the game's own process does.
  DeviceSettings headless;
  headless.width = headless.height = 8;
  // Declared before the environment override and the loop's devices, so it is destroyed after them
  // and the driver stays loaded throughout.
  auto keepDriver = CreateRenderDevice(headless);
  ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
  // Each round's device is destroyed at the end of the loop body, so the two APIs never have a
  // window open together.
  for (bool gles : {false, true}) {
    SCOPED_TRACE(gles ? "GL ES 3.0" : "GL 3.3 core");
    DeviceSettings s;
    s.backend = DeviceBackend::Window;
    s.gles = gles;
    s.width = 48;
    s.height = 32;
    s.vsync = false;
    auto device = CreateRenderDevice(s);
    // GTEST_SKIP returns from the test function, so a failure in the first round also leaves out
    // the second.
    if (!device) GTEST_SKIP() << "SDL offscreen video has no GL here";
    EXPECT_NE(device->nativeWindow(), nullptr);
    EXPECT_EQ(device->api(), gles ? GraphicsApi::GLES30 : GraphicsApi::GL33);
    device->BeginFrame();
    EXPECT_EQ(device->width(), 48);
    device->Clear(true, true, {0, 0, 1, 1});
    Material material(MustParse(sftest::kColorShader));
    material.SetColor("_Color", {1, 1, 0, 1});
    device->DrawMesh(*sftest::ClipQuad(-1, -1, 0, 0), 0, material, 0, Matrix4x4::identity());
    Texture image;
    // The read comes before Present because the contents of a back buffer are undefined after a
    // swap.
    ASSERT_TRUE(device->ReadPixels(nullptr, image));
    // The quad spans clip -1..0 on both axes, which is pixels 0..24 by 0..16 of the 48 × 32
    // screen. (4, 4) is inside it, and (40, 28) still shows the blue clear.
    EXPECT_COLOR_NEAR(image.GetPixel(4, 4), (Color{1, 1, 0, 1}));
    EXPECT_COLOR_NEAR(image.GetPixel(40, 28), (Color{0, 0, 1, 1}));
    device->Present();
    EXPECT_EQ(device->frameCount(), 1u);
  }
}

// A desktop window: it opens as large as the display allows at the game's shape, and a window dragged to
// another shape shows the frame at the nearer allowed shape between bars, with the pointers following it.
TEST(DeviceCreationTest, AWindowFitsTheDisplayAndShowsOtherShapesBetweenBars) {
  DeviceSettings headless;
  headless.width = headless.height = 8;
  auto keepDriver = CreateRenderDevice(headless);  // as above
  ScopedEnv offscreen("SDL_VIDEODRIVER", "offscreen");
  DeviceSettings s;
  s.backend = DeviceBackend::Window;
  s.width = s.height = 0;
  s.vsync = false;
  s.fitDisplay = true;
  s.minAspect = 9.0f / 21.0f;
  s.maxAspect = 9.0f / 16.0f;
  auto device = CreateRenderDevice(s);
  if (!device) GTEST_SKIP() << "SDL offscreen video has no GL here";
  // SDL's offscreen display is 1024 x 768, without decorations.
  EXPECT_EQ(device->windowSize(), (Vector2Int{432, 768}));
  device->BeginFrame();
  EXPECT_EQ(device->width(), 432);
  EXPECT_EQ(WindowArea::Get().width, 0) << "the frame fills a window of its shape";
  device->Present();

  device->Resize(800, 450);
  device->BeginFrame();
  EXPECT_EQ(device->width(), 253);
  EXPECT_EQ(device->height(), 450);
  WindowArea::Area area = WindowArea::Get();
  EXPECT_EQ(area.x, 273);
  EXPECT_EQ(area.width, 253);
  device->Clear(true, true, {1, 0, 0, 1});
  Texture frame;
  ASSERT_TRUE(device->ReadPixels(nullptr, frame));
  EXPECT_EQ(frame.width(), 253) << "a screenshot holds the frame, not the bars";
  EXPECT_COLOR_NEAR(frame.GetPixel(126, 225), (Color{1, 0, 0, 1}));
  device->Present();

  device->Resize(450, 800);
  device->BeginFrame();
  EXPECT_EQ(device->width(), 450);
  EXPECT_EQ(WindowArea::Get().width, 0);
  device->Present();
}

// Runs once per GL flavour. gles() tells which one the fixture's device uses, so the test can
// create its second device with the other.
class DeviceLifetimeTest : public sftest::GpuTest {};
SF_INSTANTIATE_GPU_TEST(DeviceLifetimeTest);

TEST_P(DeviceLifetimeTest, ResourcesOutliveADeviceAndMoveToAnother) {
  // The mesh, texture, shader and material are declared outside the inner block so that they live
  // through the second device's creation, use and destruction.
  auto mesh = sftest::ClipQuad(-1, -1, 0, 0);
  auto texture = std::make_shared<Texture>(1, 1);
  texture->SetPixel(0, 0, {0, 1, 0, 1});
  texture->Apply();
  auto shader = MustParse(R"(Shader "Test/Tex"
Pass "P"
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, vec2(0.5)); }
)");
  Material material(shader);
  material.SetTexture("_MainTex", texture);
  {
    DeviceSettings s;
    s.backend = DeviceBackend::Headless;
    s.gles = !gles();  // the other API: its own context
    s.width = 16;
    s.height = 16;
    auto other = CreateRenderDevice(s);
    ASSERT_NE(other, nullptr);
    other->BeginFrame();
    other->DrawMesh(*mesh, 0, material, 0, Matrix4x4::identity());
    Texture image;
    ASSERT_TRUE(other->ReadPixels(nullptr, image));
    // On the 16 × 16 device the quad covers pixels 0..8 in both directions, so (2, 2) is well
    // inside.
    EXPECT_COLOR_NEAR(image.GetPixel(2, 2), (Color{0, 1, 0, 1}));
  }  // the other device is gone; the mesh, texture and shader still hold its GPU copies
  // GL object names from one context mean nothing in another. This draw therefore passes only if
  // the resources keep GPU copies per device and make new ones here, without using those of the
  // device that is gone.
  device().DrawMesh(*mesh, 0, material, 0, Matrix4x4::identity());
  Texture image;
  ASSERT_TRUE(device().ReadPixels(nullptr, image));
  EXPECT_COLOR_NEAR(image.GetPixel(8, 8), (Color{0, 1, 0, 1}));
}

}  // namespace
