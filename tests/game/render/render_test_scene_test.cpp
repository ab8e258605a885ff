// The shipped render test scene: it loads from the source content, renders through every feature with no
// error, and shows the world it is meant to show.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "game/render/render_test_showcase.h"
#include "game/world/instance_render.h"
#include "tests/support/log_capture.h"
#include "tools/look/look_content.h"

namespace {

using namespace engine;

TEST(RenderTestSceneTest, RendersTheDressedWorldWithoutErrors) {
  App app(AppOptions{.headless = true, .fixedDelta = 1.0 / 30});
  sftest::LogCapture log;
  ASSERT_GE(look::InstallFileContent(app), 11);
  auto render = look::MakeRenderSystem(app, 270, 480);
  if (!render) GTEST_SKIP() << "EGL surfaceless rendering cannot start on this machine";
  ASSERT_TRUE(app.scenes().LoadSceneNow("RenderTest"));
  app.RunFrames(3);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  for (const auto& line : log.Lines())
    if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;

  auto* showcase = app.scenes().active().FindObjectOfType<RenderTestShowcase>();
  ASSERT_NE(showcase, nullptr);
  ASSERT_NE(showcase->floorFood(), nullptr);
  EXPECT_EQ(showcase->floorFood()->items().size(), 200u);
  EXPECT_EQ(showcase->bodyShells()->transforms().size(), showcase->bodyTypes.size());

  Texture screen;
  ASSERT_TRUE(render->device().ReadPixels(nullptr, screen));
  // Water across the top, grass below the middle, and a picture with plenty going on.
  const Color top = screen.GetPixel(135, 470), middle = screen.GetPixel(40, 160);
  EXPECT_GT(top.b, top.r + 0.2f);
  EXPECT_GT(middle.g, middle.r + 0.1f);
  EXPECT_GT(middle.g, middle.b + 0.1f);
  std::set<uint32_t> colours;
  for (int y = 0; y < screen.height(); y += 2)
    for (int x = 0; x < screen.width(); x += 2) {
      Color c = screen.GetPixel(x, y);
      colours.insert(uint32_t(c.r * 31) << 10 | uint32_t(c.g * 31) << 5 | uint32_t(c.b * 31));
    }
  EXPECT_GT(colours.size(), 300u);
  // The features ran: the outline's blend and the final copy through the pixel shader are the frame's
  // full-screen passes, and the ground was captured once, in the first frame.
  std::vector<std::string> passes;
  for (const PassStats& pass : render->passStats())
    if (pass.fullScreen > 0) passes.push_back(pass.name);
  EXPECT_EQ(passes, (std::vector<std::string>{"NoramlOutline", "FinalBlit"}));
}

}  // namespace
