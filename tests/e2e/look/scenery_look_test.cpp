// The scenery over the snake as a player sees it: a crown between the camera and the snake turns
// see-through while the snake is under it, and whole again once it has left; crowns elsewhere stay whole.
#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "game/world/custom_terrain.h"
#include "game/world/tree.h"
#include "tests/e2e/look/look_fixture.h"

namespace looktest {
namespace {

using engine::Vector3;

TEST_F(LookTest, ACrownOverTheSnakeTurnsSeeThroughUntilTheSnakeLeaves) {
  Start(540, 960);
  PlayerSnake* snake = Play();
  ASSERT_TRUE(snake && snake->sceneObject);
  SetBody(*snake, {0, 1, 2, 3});
  auto trees = app->scenes().active().FindObjectsOfType<Tree>();
  ASSERT_GE(trees.size(), 2u);
  Tree* over = trees[0];
  auto* terrain = app->scenes().active().FindObjectOfType<CustomTerrain>();
  ASSERT_NE(terrain, nullptr);
  // The head on the ground just behind the trunk, where the crown hangs between it and the camera.
  auto place = [&](float x, float z) {
    Vector3 at(x, terrain->SampleHeight({x, 0, z}) + terrain->transform()->position().y + 0.2f, z);
    snake->sceneObject->transform().SetPosition(at);
    for (SnakeNodeData& node : snake->bodyNodeData)
      node.position = at;
  };
  const Vector3 trunk = over->transform()->position();
  place(trunk.x + 0.4f, trunk.z + 0.9f);
  app->RunFrames(20);  // the snake waits for its first steer: it stands there
  EXPECT_TRUE(over->HidesOwnSnake());
  EXPECT_FLOAT_EQ(over->fade(), over->seeThrough);
  for (Tree* other : trees) {
    if (other != over) {
      EXPECT_FLOAT_EQ(other->fade(), 1) << other->gameObject()->name();
    }
  }
  Shot("tree_over_snake");

  // Beside the tree, and well away from it: whole again.
  for (Vector3 away : {Vector3(2.2f, 0, 0.8f), Vector3(6, 0, 6)}) {
    place(trunk.x + away.x, trunk.z + away.z);
    app->RunFrames(20);
    EXPECT_FALSE(over->HidesOwnSnake()) << away.x;
    EXPECT_FLOAT_EQ(over->fade(), 1) << away.x;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace looktest
