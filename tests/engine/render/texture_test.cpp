// CPU-side textures: sampling, wrapping, float storage, PNG encoding and decoding.
#include "engine/render/texture.h"

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace engine;

// Exercises textures purely on the CPU, from single texels and filtered samples to PNG data and
// back. The same out-of-range coordinate gives different results by wrap mode, so the first test
// switches modes on one texture. Byte textures round what is stored, so their checks use a
// tolerance unless the value is exact in eight bits or has been rounded already. Failing input
// must log an error and leave the texture unchanged.
TEST(TextureTest, BilinearSamplingUsesTexelCentresAndTheWrapMode) {
  Texture heights(2, 1, TextureFormat::R32F);
  heights.SetPixel(0, 0, {0.0f, 0, 0, 1});
  heights.SetPixel(1, 0, {1.0f, 0, 0, 1});
  heights.SetWrapMode(WrapMode::Clamp);
  EXPECT_EQ(heights.GetPixel(1, 0), (Color{1, 0, 0, 1}));          // one float channel reads as (v, 0, 0, 1)
  EXPECT_FLOAT_EQ(heights.GetPixelBilinear(0.25f, 0.5f).r, 0.0f);  // centre of texel 0
  // With two texels, u = 0.5 lies at 0.5 * 2 - 0.5 = 0.5 in texel steps, halfway between the
  // centres, so the result is the mean of 0 and 1.
  EXPECT_FLOAT_EQ(heights.GetPixelBilinear(0.5f, 0.5f).r, 0.5f);
  EXPECT_FLOAT_EQ(heights.GetPixelBilinear(0.75f, 0.5f).r, 1.0f);
  EXPECT_FLOAT_EQ(heights.GetPixelBilinear(1.0f, 0.5f).r, 1.0f);  // clamped past the last centre
  EXPECT_FLOAT_EQ(heights.GetPixelBilinear(-7.0f, 0.5f).r, 0.0f);
  // Clamping works per axis: (5, -3) becomes (1, 0).
  EXPECT_FLOAT_EQ(heights.GetPixel(5, -3).r, 1.0f);
  heights.SetWrapMode(WrapMode::Repeat);
  EXPECT_FLOAT_EQ(heights.GetPixelBilinear(1.0f, 0.5f).r, 0.5f);  // halfway back to texel 0
  // Under Repeat, -1 wraps to the last column, texel 1.
  EXPECT_FLOAT_EQ(heights.GetPixel(-1, 0).r, 1.0f);
  float far = heights.GetPixelBilinear(-1e30f, 0.5f).r;  // reduced first, so no overflowing conversion
  EXPECT_TRUE(far >= 0.0f && far <= 1.0f) << far;
}

TEST(TextureTest, ColourChannelsAreClampedToBytes) {
  Texture texture(2, 2);
  texture.SetPixel(0, 0, {2.0f, -1.0f, 0.5f, 1.0f});
  texture.SetPixel(9, 9, {1, 1, 1, 1});  // ignored
  Color c = texture.GetPixel(0, 0);
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 0.0f);
  // 0.5 * 255 is 127.5, which no byte can hold, so the value read back is off by up to one step.
  EXPECT_NEAR(c.b, 0.5f, 1.0f / 255);
  // Had the write to (9, 9) been clamped or wrapped, it would have landed on this texel.
  EXPECT_EQ(texture.GetPixel(1, 1), Color::clear());
  sftest::LogCapture log;
  texture.SetPixels(std::vector<Color>(3));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SetPixels got 3 colours for 2x2"));
  // Bad sizes are brought into range and not refused: -5 rises to 1 and 20000 drops to the
  // maximum.
  Texture tooBig(-5, 20000);
  EXPECT_EQ(tooBig.width(), 1);
  EXPECT_EQ(tooBig.height(), Texture::kMaxSize);
}

TEST(TextureTest, PngRoundTripKeepsPixelsAndOrientation) {
  Texture image(3, 2);
  image.SetPixel(0, 0, Color::red());    // bottom-left
  image.SetPixel(2, 1, Color::green());  // top-right
  image.SetPixel(1, 1, {0, 0, 1, 0.5f});
  sftest::TempDir dir;
  // The test does not create the folder a, so saving has to do it.
  ASSERT_TRUE(image.SavePNG(dir / "a/b.png"));
  std::vector<uint8_t> png = image.EncodeToPNG();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  auto back = Texture::Decode(png, "back");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->width(), 3);
  EXPECT_EQ(back->height(), 2);
  // Exact equality holds because the colours were rounded to bytes when set and PNG is lossless.
  // The image differs along both axes, so a flip on only one side of the round trip would show.
  EXPECT_EQ(back->GetPixels(), image.GetPixels());
}

TEST(TextureTest, BrokenImagesLeaveTheTextureAsItWas) {
  Texture texture(2, 2);
  texture.SetPixel(0, 0, Color::red());
  std::vector<uint8_t> png = texture.EncodeToPNG();
  // A 16-bit greyscale PGM: the image library's PNM reader converted its 16-bit samples as 8-bit ones and
  // read past its buffer; the formats the game never ships are not decoded at all.
  const std::string pgm16 = "P5\n2 2\n65535\n\x01\x02\x03\x04\x05\x06\x07\x08";
  for (auto bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3, 4, 5},
                     std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)),
                     std::vector<uint8_t>(pgm16.begin(), pgm16.end())}) {
    sftest::LogCapture log;
    EXPECT_FALSE(texture.LoadImage(bytes));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.GetPixel(0, 0), Color::red());
  }
  EXPECT_EQ(Texture::Decode(std::vector<uint8_t>{0x89, 'P', 'N', 'G'}), nullptr);
}

TEST(TextureTest, AGpuOnlyTextureFromAReaderDecodesOnlyWhenADeviceWantsItsPixels) {
  Texture image(3, 2);
  image.SetPixel(2, 1, Color::red());
  const std::vector<uint8_t> png = image.EncodeToPNG();
  int reads = 0;
  auto texture = Texture::DecodeGpuOnly(
      [&]() -> std::optional<std::vector<uint8_t>> {
        ++reads;
        return png;
      },
      "picture");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_FALSE(texture->hasPixels()) << "nothing decoded before a device needs it";
  EXPECT_EQ(reads, 1);
  std::span<const uint8_t> pixels = texture->PixelsForUpload();
  EXPECT_EQ(reads, 2);
  ASSERT_EQ(pixels.size(), size_t(3 * 2 * 4));
  EXPECT_EQ(texture->GetPixel(2, 1), Color::red());
  texture->Uploaded();
  EXPECT_FALSE(texture->hasPixels());
  // Broken bytes are refused at once, a truncated PNG among them.
  sftest::LogCapture log;
  const std::vector<uint8_t> half(png.begin(), png.begin() + long(png.size() / 2));
  EXPECT_EQ(Texture::DecodeGpuOnly([&] { return std::optional(half); }, "half"), nullptr);
  EXPECT_EQ(Texture::DecodeGpuOnly([] { return std::optional<std::vector<uint8_t>>(); }, "gone"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a missing file is its reader's to report";
}

TEST(TextureTest, FloatTexturesEncodeAsGrey) {
  Texture heights(1, 1, TextureFormat::R32F);
  heights.SetPixel(0, 0, {0.5f, 0, 0, 1});
  auto back = Texture::Decode(heights.EncodeToPNG());
  ASSERT_NE(back, nullptr);
  // Green reads 0 in the float texture but 0.5 here, since the one channel is written as grey. The
  // tolerance covers the rounding to bytes.
  EXPECT_NEAR(back->GetPixel(0, 0).g, 0.5f, 1.0f / 255);
  EXPECT_EQ(back->GetPixel(0, 0).a, 1.0f);
}

}  // namespace
