#pragma once
// Helpers for render tests: a headless device per graphics API shared by the whole run (GL 3.3 core and
// GL ES 3.0), clip-space meshes, matrices, and pixel checks with tolerance.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"
#include "engine/render/texture.h"

namespace engine {
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine

namespace sftest {

// Colours the pixel tests draw and expect.
inline const engine::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kCyan{0, 1, 1, 1},
    kBlack{0, 0, 0, 1}, kWhite{1, 1, 1, 1};

// A fixture parameterised by API (false: GL 3.3 core, true: GL ES 3.0). It skips only when EGL cannot
// start for either API; one API failing while the other works is a failure.
class GpuTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override;
  void TearDown() override;
  engine::RenderDevice& device() { return *device_; }
  bool gles() const { return GetParam(); }

 private:
  engine::RenderDevice* device_ = nullptr;
};

std::string ApiName(const ::testing::TestParamInfo<bool>& info);
#define SF_INSTANTIATE_GPU_TEST(Suite) \
  INSTANTIATE_TEST_SUITE_P(Api, Suite, ::testing::Values(false, true), ::sftest::ApiName)

// A null-backend device with a default framebuffer of that size.
std::unique_ptr<engine::RenderDevice> NullDevice(int width = 64, int height = 64);

// Parses a shader that must be valid.
std::shared_ptr<engine::Shader> MustParse(const std::string& text);

// A rectangle in clip space (z = depth), corners clockwise on screen, uv 0..1 from the bottom-left.
std::shared_ptr<engine::Mesh> ClipQuad(float x0, float y0, float x1, float y1, float z = 0);

engine::Matrix4x4 Translation(float x, float y, float z);
engine::Matrix4x4 TranslationScale(float x, float y, float z, float scale);

bool Near(const engine::Color& a, const engine::Color& b, float tolerance = 0.02f);
#define EXPECT_COLOR_NEAR(actual, expected)                                                      \
  EXPECT_PRED2([](const engine::Color& lhsColor,                                                 \
                  const engine::Color& rhsColor) { return ::sftest::Near(lhsColor, rhsColor); }, \
               actual, expected)

// This frame's mesh draws (instanced or not), without clears and blits.
std::vector<engine::DrawRecord> MeshDraws(const engine::RenderDevice& device);

// Counts 4-connected regions of pixels whose colour is near `color`.
int CountRegions(const engine::Texture& image, const engine::Color& color);

// A flat-colour shader: _Color (material), or per instance _InstanceColor when instanced.
extern const char* const kColorShader;

}  // namespace sftest
