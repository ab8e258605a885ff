// The menu's parade as a player sees it at 540 x 960: at unlock levels 0, 20, 60 and 200 the whole snake
// stays in the open middle of the menu, between its top bar and its task panel, from its first frame to
// the end of its walk; a new player's parade shows a few foods.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "game/data/user_data.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/ui_page.h"
#include "game/world/game_main_player_effect.h"
#include "game/world/player_snake_body.h"
#include "tests/e2e/look/look_fixture.h"

namespace looktest {
namespace {

using engine::Vector3;

class ParadeLookTest : public LookTest, public testing::WithParamInterface<int> {
 protected:
  // Every node of the parading snake on screen, below the menu's top bar and above its task panel.
  void ExpectInTheOpen(const char* when) {
    SCOPED_TRACE(when);
    auto* menu = Common::UIPage::Instance()->getView<UIMain>(false);
    ASSERT_TRUE(menu && menu->view);
    auto rect = [&](const char* path) {
      return menu->view->transform()
          .Find(path)
          ->gameObject()
          ->GetComponent<engine::RectTransform>()
          ->pixelRect();
    };
    const engine::Rect top = rect("Top"), task = rect("Task");
    const float below = top.y, above = task.y + task.height;
    const auto& drawn = parade->snake()->sceneObject->GetComponent<PlayerSnakeBody>()->drawnPositions();
    ASSERT_GE(drawn.size(), 3u);
    for (size_t i = 0; i < drawn.size(); ++i) {
      Vector3 p = OnScreen(drawn[i]);
      EXPECT_TRUE(p.x > 0 && p.x < width_ && p.y > above && p.y < below)
          << "node " << i << " at (" << p.x << ", " << p.y << "), the open band " << above << " to " << below;
    }
  }
  GameMainPlayerEffect* parade = nullptr;
};

TEST_P(ParadeLookTest, TheWholeParadeStaysInTheOpenMiddleOfTheMenu) {
  const int level = GetParam();
  Start(540, 960);
  UserData::Instance().AddUnlockLevel(level);
  ASSERT_TRUE(app->scenes().LoadSceneNow("Main"));
  app->RunFrames(2);
  parade = app->scenes().active().FindObjectOfType<GameMainPlayerEffect>();
  ASSERT_TRUE(parade && parade->snake() && parade->snake()->sceneObject);
  int food = 0;
  for (const SnakeNodeData& node : parade->snake()->bodyNodeData)
    food += node.nodeType >= 0;
  EXPECT_EQ(food, std::max(std::min(level, 99) + 1, GameMainPlayerEffect::kMinParadeNodes));
  ExpectInTheOpen("at the start");
  Shot("parade_start_" + std::to_string(level));
  for (int i = 0; i < 900 && parade->moveIndex < static_cast<int>(parade->allPoints.size()); ++i)
    app->RunFrame();
  app->RunFrames(30);
  EXPECT_GE(parade->moveIndex, static_cast<int>(parade->allPoints.size())) << "the walk ends";
  ExpectInTheOpen("at the end");
  Shot("parade_end_" + std::to_string(level));
}

INSTANTIATE_TEST_SUITE_P(UnlockLevels, ParadeLookTest, testing::Values(0, 20, 60, 200),
                         [](const testing::TestParamInfo<int>& param) {
                           return "Level" + std::to_string(param.param);
                         });

}  // namespace
}  // namespace looktest
