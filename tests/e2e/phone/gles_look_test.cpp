// The phone draws through OpenGL ES 3.0: the play scene's look (outline, pixel blocks, terrain colour,
// water, the UI over it) must come out of an ES 3.0 context as it does out of GL 3.3 core. Both pictures
// are drawn from the same seeded start on the same clock; they may differ only by rounding: at most 2 of
// 255 on average over the picture, and no more than 0.5 % of the pixels by over 8 of 255 in a channel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "tests/support/composed_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The play scene's frame 40 from a fresh start, drawn through GL 3.3 core or GL ES 3.0; null without a GPU.
std::shared_ptr<engine::Texture> PlayScene(bool gles, const fs::path& dir) {
  std::shared_ptr<engine::Texture> picture;
  sftest::TempDir data;
  std::unique_ptr<engine::App> app;
  auto render = sftest::StartProgram(app, data.path(), {.gpu = true, .gles = gles, .controlsSeen = false});
  if (render && render->device().backend() == engine::DeviceBackend::Headless &&
      app->scenes().LoadSceneNow("GamePlay")) {
    app->RunFrames(39);
    const fs::path file = dir / (gles ? "gles.png" : "gl.png");
    render->RequestScreenshot(file);
    app->RunFrame();
    const std::string bytes = sftest::ReadWholeFile(file);
    picture = engine::Texture::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  }
  sftest::EndProgram(render, app);
  return picture;
}

TEST(GlesLook, ThePlaySceneLooksTheSameThroughGlEsAsThroughDesktopGl) {
  sftest::TempDir dir;
  auto gl = PlayScene(false, dir.path());
  auto gles = PlayScene(true, dir.path());
  if (!gl || !gles) GTEST_SKIP() << "no headless GPU (GL 3.3 core and GL ES 3.0) here";
  ASSERT_EQ(gl->width(), gles->width());
  ASSERT_EQ(gl->height(), gles->height());
  double sum = 0;
  long far = 0;
  for (int y = 0; y < gl->height(); ++y)
    for (int x = 0; x < gl->width(); ++x) {
      engine::Color a = gl->GetPixel(x, y), b = gles->GetPixel(x, y);
      const float d[3] = {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)};
      sum += d[0] + d[1] + d[2];
      if (std::max({d[0], d[1], d[2]}) > 8 / 255.0f) ++far;
    }
  const double pixels = double(gl->width()) * gl->height();
  EXPECT_LE(sum / (3 * pixels), 2 / 255.0) << "mean difference per channel";
  EXPECT_LE(far / pixels, 0.005) << far << " pixels differ by more than 8 of 255";
}

}  // namespace
