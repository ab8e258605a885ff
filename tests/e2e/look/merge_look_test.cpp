// A merge as a player sees it in the shipped play scene: a cascade's every step pulls its run together,
// pops the node it made and floats its score up from the snake, one step after the other.
#include <gtest/gtest.h>

#include "game/ui/screens/ui_play.h"
#include "game/ui/ui_page.h"
#include "game/world/player_snake_body.h"
#include "tests/e2e/look/look_fixture.h"

namespace looktest {
namespace {

TEST_F(LookTest, EveryStepOfACascadeShowsItsPullPopAndScore) {
  Start(540, 960);
  PlayerSnake* snake = Play();
  ASSERT_TRUE(snake && snake->sceneObject);
  SetBody(*snake, {0, 0, 1, 1, 4, 5, 6});
  Steer(0.4f, 1, 45);  // a gentle curve, the body laid out behind
  auto* body = snake->sceneObject->GetComponent<PlayerSnakeBody>();
  auto* hud = Common::UIPage::Instance()->getView<UIPlay>(false);
  ASSERT_TRUE(body && hud);

  snake->AddNodeToBody(0, 1, false);  // 0 0 0 merge into a 1, and 1 1 1 into a 2
  int pulls = body->pullsStarted(), floats = 0;
  bool floating = false;
  for (int frame = 0; frame < 45; ++frame) {
    Steer(0.4f, 1, 1);
    if (body->pullsStarted() > pulls) {
      pulls = body->pullsStarted();
      Shot("merge_pull_" + std::to_string(pulls));
    }
    if (hud->mergeFloats.rising() > 0 && !floating) {
      ++floats;
      Shot("merge_float_" + std::to_string(floats));
    }
    floating = hud->mergeFloats.rising() > 0;
  }
  std::vector<int> food;
  for (const SnakeNodeData& node : snake->bodyNodeData)
    if (node.nodeType >= 0) food.push_back(node.nodeType);
  EXPECT_EQ(food, (std::vector<int>{2, 4, 5, 6}));
  EXPECT_EQ(pulls, 2) << "each step of the cascade pulls its run together";
  EXPECT_GE(floats, 1) << "the score rises from the snake";
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Score), 6);
}

}  // namespace
}  // namespace looktest
