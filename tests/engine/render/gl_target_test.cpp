// Render targets on the GPU: blits with and without a material pass, float targets, read-back and
// screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <stb/stb_image.h>

#include "engine/render/material.h"
#include "engine/render/render_device.h"
#include "tests/engine/render/render_test_util.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace engine;
using sftest::MustParse;

using sftest::kBlack;
using sftest::kCyan;
using sftest::kGreen;
using sftest::kRed;

// Pass 0 inverts the colour, pass 1 swaps red and green; both scale by _Gain.
const char* const kPostShader = R"(Shader "Test/Post"
Property _Gain float 1
#common
#ifdef SF_FRAGMENT
in vec2 v_uv;
uniform sampler2D _MainTex;
uniform float _Gain;
out vec4 fragColor;
#endif
Pass "Invert"
#vertex
out vec2 v_uv;
void main() { v_uv = in_UV; gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
void main() { vec4 c = texture(_MainTex, v_uv); fragColor = vec4((1.0 - c.rgb) * _Gain, 1.0); }
Pass "Swap"
#vertex
out vec2 v_uv;
void main() { v_uv = in_UV; gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
void main() { vec4 c = texture(_MainTex, v_uv); fragColor = vec4(c.g, c.r, c.b, 1.0) * _Gain; }
)";

// Both helpers go through the device of the GPU fixture. Fill binds a target and leaves it bound,
// so later draws land there until a blit or another SetRenderTarget moves the binding.
class TargetTest : public sftest::GpuTest {
 protected:
  // A null target means the screen. A failed read is reported with EXPECT and does not stop the
  // test, so the caller still gets an image and goes on to its own checks.
  Texture Read(const RenderTexture* target) {
    Texture image;
    EXPECT_TRUE(device().ReadPixels(target, image));
    return image;
  }
  void Fill(RenderTexture& target, const Color& color) {
    device().SetRenderTarget(&target);
    device().Clear(true, true, color);
  }
};
// TEST_P bodies run only for a fixture that has been instantiated with parameters.
SF_INSTANTIATE_GPU_TEST(TargetTest);

TEST_P(TargetTest, BlitThroughAMaterialPassAndPlainCopy) {
  RenderTexture a(64, 64), b(64, 64);
  Fill(a, kRed);
  Material post(MustParse(kPostShader));
  device().Blit(&a, &b, &post, 0);
  EXPECT_EQ(device().renderTarget(), &b);
  // Pass 0 turns red (1, 0, 0) into (0, 1, 1), with _Gain still at its shader default of 1.
  EXPECT_COLOR_NEAR(Read(&b).GetPixel(10, 50), kCyan);
  device().Blit(&a, &b, &post, 1);
  EXPECT_COLOR_NEAR(Read(&b).GetPixel(10, 50), kGreen);
  post.SetFloat("_Gain", 0.5f);
  device().Blit(&a, &b, &post, 0);
  // The gain scales the inverted colour, (0, 1, 1) * 0.5, but pass 0 writes alpha as a constant 1.
  // The extra parentheses keep the commas of the braced colour from splitting the macro's
  // arguments.
  EXPECT_COLOR_NEAR(Read(&b).GetPixel(10, 50), (Color{0, 0.5f, 0.5f, 1}));

  device().Blit(&b, nullptr);  // plain copy to the screen
  EXPECT_COLOR_NEAR(Read(nullptr).GetPixel(63, 0), (Color{0, 0.5f, 0.5f, 1}));
  // Three blits through the material and the plain copy count alike; reading pixels back adds
  // nothing.
  EXPECT_EQ(device().frameStats().blits, 4);
}

TEST_P(TargetTest, BlitKeepsOrientationAndReadsTheScreenOrItsOwnTarget) {
  // A marker in the lower-left quarter of the screen.
  Material colour(MustParse(sftest::kColorShader));
  colour.SetColor("_Color", kRed);
  // Clip space -1 to 0 is the lower-left quarter, pixels 0 to 31 on both axes of the 64-pixel
  // screen. A copy flipped on either axis would move the marker away from (8, 8).
  device().DrawMesh(*sftest::ClipQuad(-1, -1, 0, 0), 0, colour, 0, Matrix4x4::identity());
  RenderTexture copy(64, 64);
  device().Blit(nullptr, &copy);  // from the default framebuffer
  Texture image = Read(&copy);
  EXPECT_COLOR_NEAR(image.GetPixel(8, 8), kRed);
  // Nothing in this test clears the screen, so this relies on it being black before the marker is
  // drawn.
  EXPECT_COLOR_NEAR(image.GetPixel(56, 56), kBlack);

  Material post(MustParse(kPostShader));
  // OpenGL leaves sampling a texture undefined while it is being rendered to, so source and
  // destination have to be kept apart inside the blit. The result must match a blit from a
  // separate source: red becomes cyan and black becomes white.
  device().Blit(&copy, &copy, &post, 0);  // onto itself
  image = Read(&copy);
  EXPECT_COLOR_NEAR(image.GetPixel(8, 8), kCyan);
  EXPECT_COLOR_NEAR(image.GetPixel(56, 56), (Color{1, 1, 1, 1}));
}

TEST_P(TargetTest, FloatTargetKeepsValuesBeyondOneAndReadsBackAsFloat) {
  RenderTexture heights(RenderTextureDescriptor{64, 32, TextureFormat::R32F, false});
  Fill(heights, {0.75f, 0, 0, 1});
  Texture image = Read(&heights);
  EXPECT_EQ(image.format(), TextureFormat::R32F);
  EXPECT_EQ(image.width(), 64);
  EXPECT_EQ(image.height(), 32);
  // Only red is compared because R32F stores a single channel. 0.75 has an exact binary form, so
  // it can come back unchanged.
  EXPECT_FLOAT_EQ(image.GetPixel(5, 5).r, 0.75f);

  Material ramp(MustParse(R"(Shader "Test/Ramp"
Pass "P"
#vertex
out vec2 v_uv;
void main() { v_uv = in_UV; gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = vec4(v_uv.x * 64.0, 0.0, 0.0, 1.0); }
)"));
  // The ramp samples no source texture, so a null source is enough.
  device().Blit(nullptr, &heights, &ramp, 0);
  image = Read(&heights);
  // At the centre of pixel x, v_uv.x is (x + 0.5) / 64, and the shader multiplies by 64. Pixel 17
  // therefore holds 17.5, which a target clamped to 0..1 would cut to 1.
  for (int x : {0, 17, 63})
    EXPECT_NEAR(image.GetPixel(x, 10).r, float(x) + 0.5f, 1e-3f) << x;
}

TEST_P(TargetTest, FloatTextureUploadsAndSamples) {
  auto heights = std::make_shared<Texture>(2, 1, TextureFormat::R32F);
  // Point filtering gives each texel a flat half of the screen, so pixel 10 reads the left texel
  // and pixel 50 the right one with no blending.
  heights->SetFilterMode(FilterMode::Point);
  heights->SetPixel(0, 0, {0.25f, 0, 0, 1});
  heights->SetPixel(1, 0, {0.5f, 0, 0, 1});
  heights->Apply();
  Material show(MustParse(R"(Shader "Test/ShowRed"
Pass "P"
#vertex
out vec2 v_uv;
void main() { v_uv = in_UV; gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
in vec2 v_uv;
uniform sampler2D _Heights;
out vec4 fragColor;
void main() { fragColor = vec4(texture(_Heights, v_uv).rrr, 1.0); }
)"));
  show.SetTexture("_Heights", heights);
  device().Blit(nullptr, nullptr, &show, 0);
  Texture image = Read(nullptr);
  // The tolerance leaves room for 8-bit rounding: 0.25 stored as 64/255 reads back as about 0.251.
  EXPECT_NEAR(image.GetPixel(10, 10).r, 0.25f, 0.01f);
  EXPECT_NEAR(image.GetPixel(50, 10).r, 0.5f, 0.01f);
}

// Draws `texture` over the whole target as sampled (colour and alpha, point filtered).
const char* const kShowShader = R"(Shader "Test/Show"
Pass "P"
#vertex
out vec2 v_uv;
void main() { v_uv = in_UV; gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
in vec2 v_uv;
uniform sampler2D _Picture;
out vec4 fragColor;
void main() { fragColor = texture(_Picture, v_uv); }
)";

TEST_P(TargetTest, Alpha8TexturesSampleAsWhiteWithTheirCoverage) {
  auto coverage = std::make_shared<Texture>(3, 1, TextureFormat::Alpha8);  // rows of 3 bytes: no padding
  EXPECT_EQ(coverage->rawData().size(), 3u);
  coverage->SetFilterMode(FilterMode::Point);
  coverage->SetPixel(0, 0, {0, 0, 0, 0.25f});
  coverage->SetPixel(1, 0, {0.3f, 0.2f, 0.1f, 1});  // only the alpha counts
  coverage->Apply();
  EXPECT_COLOR_NEAR(coverage->GetPixel(1, 0), Color(1, 1, 1, 1));
  Material show(MustParse(kShowShader));
  show.SetTexture("_Picture", coverage);
  RenderTexture target(60, 4, TextureFormat::RGBA8, false);
  device().Blit(nullptr, &target, &show, 0);
  Texture image = Read(&target);
  EXPECT_COLOR_NEAR(image.GetPixel(5, 1), Color(1, 1, 1, 0.25f));
  EXPECT_COLOR_NEAR(image.GetPixel(30, 1), Color(1, 1, 1, 1));
  EXPECT_COLOR_NEAR(image.GetPixel(55, 1), Color(1, 1, 1, 0));
}

TEST_P(TargetTest, ATrilinearTextureIsSampledFromItsMipChainWhenMinified) {
  // A checkerboard of one-texel red and green squares, odd in one side, drawn 13 times smaller: its mip
  // levels average it to an even yellow, where sampling the top level alone would show red or green.
  for (auto [w, h] : {std::pair(64, 64), std::pair(63, 65)}) {
    auto checker = std::make_shared<Texture>(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        checker->SetPixel(x, y, (x + y) % 2 ? kRed : kGreen);
    checker->SetFilterMode(FilterMode::Trilinear);
    checker->Apply();
    Material show(MustParse(kShowShader));
    show.SetTexture("_Picture", checker);
    RenderTexture target(5, 5, TextureFormat::RGBA8, false);
    device().Blit(nullptr, &target, &show, 0);
    Texture image = Read(&target);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        Color c = image.GetPixel(x, y);
        EXPECT_NEAR(c.r, 0.5f, 0.08f) << w << "x" << h << " at " << x << "," << y;
        EXPECT_NEAR(c.g, 0.5f, 0.08f) << w << "x" << h << " at " << x << "," << y;
      }
  }
}

TEST_P(TargetTest, AGpuOnlyTextureGivesUpItsPixelsAndGetsThemBackWhenTheGpuCopyGoes) {
  auto picture = [] {
    auto t = std::make_shared<Texture>(2, 1);
    t->SetFilterMode(FilterMode::Point);
    t->SetPixel(0, 0, kRed);
    t->SetPixel(1, 0, kGreen);
    return t;
  };
  int reads = 0;
  std::shared_ptr<Texture> texture = picture();
  texture->SetGpuOnly([&] {
    ++reads;
    return picture();
  });
  EXPECT_TRUE(texture->hasPixels());  // until a device has them
  Material show(MustParse(kShowShader));
  show.SetTexture("_Picture", texture);
  auto drawn = [&] {
    device().Blit(nullptr, nullptr, &show, 0);
    Texture image = Read(nullptr);
    return std::pair(image.GetPixel(10, 10), image.GetPixel(50, 10));
  };
  EXPECT_EQ(drawn(), std::pair(kRed, kGreen));
  EXPECT_FALSE(texture->hasPixels());
  EXPECT_EQ(texture->GetPixel(0, 0), Color(0, 0, 0, 0));
  EXPECT_EQ(drawn(), std::pair(kRed, kGreen));  // the GPU copy serves; nothing is read again
  EXPECT_EQ(reads, 0);

  texture->ReleaseGpuData();  // as when the context is lost or another device takes the texture
  EXPECT_EQ(drawn(), std::pair(kRed, kGreen));
  EXPECT_EQ(reads, 1);
  EXPECT_FALSE(texture->hasPixels());

  // Without a source the pixels can't come back: the texture draws black, and says so.
  auto once = picture();
  once->SetGpuOnly();
  show.SetTexture("_Picture", once);
  drawn();
  once->ReleaseGpuData();
  sftest::LogCapture log;
  Color black = drawn().first;
  EXPECT_LT(black.r + black.g + black.b, 0.05f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be had again"));
}

TEST_P(TargetTest, ReadPixelsOfARectangleIsClampedToTheTarget) {
  RenderTexture target(32, 32);
  Fill(target, kGreen);
  Texture part;
  // The rectangle asks for 24 to 40 on both axes, but the target ends at 32, so 8 by 8 pixels
  // remain.
  ASSERT_TRUE(device().ReadPixels(&target, RectInt{24, 24, 16, 16}, part));
  EXPECT_EQ(part.width(), 8);
  EXPECT_EQ(part.height(), 8);
  EXPECT_COLOR_NEAR(part.GetPixel(7, 7), kGreen);
  sftest::LogCapture log;
  // Starting at x = 40 leaves nothing after clamping to a width of 32, which is a failure with a
  // logged error, not an empty image.
  EXPECT_FALSE(device().ReadPixels(&target, RectInt{40, 0, 8, 8}, part));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "lies outside"));
}

TEST_P(TargetTest, ScreenshotIsAnOpaquePngWithTheTopRowFirst) {
  // Alpha 0 is cleared on purpose, so that the opaque alpha checked below can't come from the
  // framebuffer.
  device().Clear(true, true, {0, 0, 0, 0});
  Material colour(MustParse(sftest::kColorShader));
  colour.SetColor("_Color", kRed);
  device().DrawMesh(*sftest::ClipQuad(-1, -1, 0, 0), 0, colour, 0, Matrix4x4::identity());  // lower-left
  sftest::TempDir dir;
  // The test does not create the "shots" folder, so saving has to.
  ASSERT_TRUE(device().SaveScreenshotPNG(dir / "shots/frame.png"));
  std::ifstream file(dir / "shots/frame.png", std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
  int w = 0, h = 0, n = 0;
  // The final 4 asks stb_image for RGBA whatever the file holds, which is why the lookup below
  // steps by 4 bytes per pixel.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  // Rows count from the top of the picture, unlike GetPixel above. Row 60 is 3 pixels above the
  // bottom edge and inside the marker, while row 4 lies above it.
  auto at = [&](int x, int row) { return pixels + (size_t(row) * 64 + size_t(x)) * 4; };
  EXPECT_EQ(at(4, 60)[0], 255);  // bottom-left in the last rows
  EXPECT_EQ(at(4, 4)[0], 0);
  EXPECT_EQ(at(60, 4)[3], 255);  // cleared to transparent, saved opaque
  stbi_image_free(pixels);
}

}  // namespace
