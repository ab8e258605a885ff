// Shared headless devices and pixel helpers for the render tests.
#include "tests/engine/render/render_test_util.h"

#include <cmath>
#include <vector>

namespace sftest {

namespace {

// Keeps one headless device per graphics API for the whole test run and gives the render tests
// their meshes, shaders and pixel checks. The first GpuTest::SetUp tries to create both devices;
// later ones only borrow a pointer and put the device back into a known state. Because the devices
// outlive each test, anything a test changes on them has to be reset in SetUp, while shader
// globals are cleared in TearDown. A test environment destroys the devices after the last test.
struct SharedDevices {
  bool tried = false;
  std::unique_ptr<engine::RenderDevice> gl, gles;
};

// A function-local static is built on first use, so it does not depend on the order in which
// globals of different files are initialised.
SharedDevices& Devices() {
  static SharedDevices devices;
  return devices;
}

// Destroys the shared devices before static teardown, while EGL is still fully alive.
class DeviceEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    Devices().gl.reset();
    Devices().gles.reset();
  }
};
// Registration happens during static initialisation, before the tests start. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new DeviceEnvironment);

}  // namespace

void GpuTest::SetUp() {
  SharedDevices& d = Devices();
  if (!d.tried) {
    // Set before the attempts, so a machine without EGL pays for the failed start once and not in
    // every test.
    d.tried = true;
    for (bool es : {false, true}) {
      engine::DeviceSettings s;
      s.backend = engine::DeviceBackend::Headless;
      s.gles = es;
      s.width = 64;
      s.height = 64;
      (es ? d.gles : d.gl) = engine::CreateRenderDevice(s);
    }
  }
  if (!d.gl && !d.gles) GTEST_SKIP() << "EGL surfaceless rendering cannot start on this machine (see log)";
  device_ = (gles() ? d.gles : d.gl).get();
  // Reached only if at least one device exists, so a null here means that just this API failed,
  // which counts as a test failure and not as a skip.
  ASSERT_NE(device_, nullptr) << (gles() ? "GL ES 3.0" : "GL 3.3 core")
                              << " context failed while the other works";
  // An earlier test may have changed the size, the instance limit or the recording flag of this
  // shared device, so all three are set again.
  device_->Resize(64, 64);
  device_->SetMaxInstancesPerDraw(1023);
  device_->SetDrawRecording(true);
  device_->BeginFrame();
  // With identity view and projection, vertex positions under an identity object matrix are clip
  // coordinates already, which is what ClipQuad produces.
  device_->SetViewProjection(engine::Matrix4x4::identity(), engine::Matrix4x4::identity());
  device_->Clear(true, true, {0, 0, 0, 1});
}

void GpuTest::TearDown() {
  // GoogleTest calls this even when SetUp skipped or failed, so it must not touch device_, which
  // may be null.
  engine::Shader::ClearGlobals();
}

std::string ApiName(const ::testing::TestParamInfo<bool>& info) {
  // GoogleTest allows only letters, digits and underscores in these names, hence no dots or
  // spaces.
  return info.param ? "GLES30" : "GL33";
}

std::unique_ptr<engine::RenderDevice> NullDevice(int width, int height) {
  engine::DeviceSettings s;
  s.backend = engine::DeviceBackend::Null;
  s.width = width;
  s.height = height;
  return engine::CreateRenderDevice(s);
}

std::shared_ptr<engine::Shader> MustParse(const std::string& text) {
  std::string error;
  auto shader = engine::Shader::Parse(text, "test.shader", &error);
  // ASSERT macros need a void function, so a parse error is recorded as a failure and the caller
  // still receives null.
  EXPECT_NE(shader, nullptr) << error;
  return shader;
}

std::shared_ptr<engine::Mesh> ClipQuad(float x0, float y0, float x1, float y1, float z) {
  auto mesh = std::make_shared<engine::Mesh>("quad");
  mesh->SetVertices({{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}});
  mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way. Swapping x0
  // with x1, or y0 with y1, reverses the winding, which matters for shaders with Cull=Back such as
  // kColorShader.
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  return mesh;
}

engine::Matrix4x4 Translation(float x, float y, float z) {
  return TranslationScale(x, y, z, 1);
}

engine::Matrix4x4 TranslationScale(float x, float y, float z, float scale) {
  return engine::Matrix4x4::Translate({x, y, z}) * engine::Matrix4x4::Scale({scale, scale, scale});
}

bool Near(const engine::Color& a, const engine::Color& b, float tolerance) {
  // Alpha counts too, and each channel is compared on its own. The default tolerance of 0.02
  // allows about 5 steps of an 8-bit channel.
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance && std::fabs(a.a - b.a) <= tolerance;
}

std::vector<engine::DrawRecord> MeshDraws(const engine::RenderDevice& device) {
  std::vector<engine::DrawRecord> out;
  for (const auto& r : device.drawRecords())
    if (r.kind == engine::DrawRecord::Kind::Mesh || r.kind == engine::DrawRecord::Kind::Instanced)
      out.push_back(r);
  return out;
}

int CountRegions(const engine::Texture& image, const engine::Color& color) {
  const int w = image.width(), h = image.height();
  std::vector<char> seen(size_t(w) * size_t(h), 0);
  int regions = 0;
  std::vector<std::pair<int, int>> stack;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (seen[size_t(y * w + x)] || !Near(image.GetPixel(x, y), color)) continue;
      ++regions;
      stack.push_back({x, y});
      // Pixels are marked when pushed, not when popped, so none enters the stack twice. The
      // explicit stack also avoids deep recursion on large areas.
      seen[size_t(y * w + x)] = 1;
      while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        const int nx[4] = {cx + 1, cx - 1, cx, cx}, ny[4] = {cy, cy, cy + 1, cy - 1};
        for (int k = 0; k < 4; ++k) {
          // This check must come before the index is computed: with w = 4, x = -1 in row 1 would
          // give index 3, the last pixel of row 0, and join regions across the image edge.
          if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
          size_t i = size_t(ny[k] * w + nx[k]);
          if (seen[i] || !Near(image.GetPixel(nx[k], ny[k]), color)) continue;
          seen[i] = 1;
          stack.push_back({nx[k], ny[k]});
        }
      }
    }
  return regions;
}

// The instanced variant takes its colour from _InstanceColor alone and ignores both _Color and the
// vertex colour; the plain variant multiplies those two.
const char* const kColorShader = R"(Shader "Test/Color"
Property _Color color 1 1 1 1
Instanced _InstanceColor
Pass "Forward" LightMode=UniversalForward Cull=Back
#vertex
uniform vec4 _Color;
out vec4 v_color;
void main() {
#ifdef SF_INSTANCING
  v_color = _InstanceColor;
#else
  v_color = _Color * in_Color;
#endif
  gl_Position = SF_OBJECT_TO_CLIP(in_Position);
}
#fragment
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color; }
)";

}  // namespace sftest
