// The skills as a player sees them in the shipped play scene: a jump lifts the head away from a shadow
// that stays on the ground and lands in a puff; the bite lunges the head forward with claw marks before
// the mouth; the dodge darts the snake ahead with a streak behind it, once per cool-down.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/scene.h"
#include "game/world/custom_terrain.h"
#include "tests/e2e/look/look_fixture.h"

namespace looktest {
namespace {

using engine::KeyCode;
using engine::Vector3;

// Whether the head holds a child (or the scene an object) whose name starts with `name`.
bool Shows(PlayerSnake& snake, engine::Scene& scene, const std::string& name) {
  bool found = false;
  scene.ForEachObject(
      [&](engine::GameObject* o) { found |= o->name().rfind(name, 0) == 0 && o->activeInHierarchy(); });
  (void)snake;
  return found;
}

class SkillsLookTest : public LookTest {
 protected:
  void SetUp() override {
    Start(540, 960);
    snake = Play();
    ASSERT_TRUE(snake && snake->sceneObject);
    SetBody(*snake, {0, 1, 2, 3, 4});
    Steer(0, 1, 20);
  }
  // A tap of `key`: down for a frame, then up; its event reaches the snake by the second frame.
  void Press(KeyCode key) {
    engine::Input::InjectKey(key, true);
    Steer(0, 1, 1);
    engine::Input::InjectKey(key, false);
    Steer(0, 1, 1);
  }
  engine::Transform& Head() { return snake->sceneObject->transform(); }
  engine::Scene& Scene() { return app->scenes().active(); }
  PlayerSnake* snake = nullptr;
};

TEST_F(SkillsLookTest, AJumpLiftsTheHeadFromAShadowThatStaysOnTheGroundAndLandsInAPuff) {
  engine::Transform* shadow = Head().Find("Shadow");
  ASSERT_NE(shadow, nullptr);
  auto* terrain = Scene().FindObjectOfType<CustomTerrain>();
  ASSERT_NE(terrain, nullptr);
  auto groundAt = [&](const Vector3& p) {
    return terrain->SampleHeight(p) + terrain->transform()->position().y;
  };
  const float rest = Head().position().y - groundAt(Head().position());
  Press(KeyCode::Space);
  float highest = 0, shadowHeight = 1, smallestShadow = 1e9f;
  bool shot = false;
  for (int i = 0; i < 30; ++i) {
    Steer(0, 1, 1);
    float above = Head().position().y - groundAt(Head().position());
    if (above > highest) highest = above;
    shadowHeight = std::min(shadowHeight, std::fabs(shadow->position().y - groundAt(shadow->position())));
    smallestShadow = std::min(smallestShadow, shadow->lossyScale().x);
    if (!shot && above > rest + 0.35f) {
      Shot("jump_high");
      shot = true;
    }
    if (Shows(*snake, Scene(), "Effect_Land")) break;
  }
  EXPECT_GT(highest - rest, 0.4f) << "the head rises";
  EXPECT_LT(shadowHeight, 0.05f) << "the shadow stays on the ground";
  EXPECT_LT(smallestShadow, 0.75f) << "and shrinks under the risen head";
  EXPECT_TRUE(Shows(*snake, Scene(), "Effect_Land")) << "the landing puffs";
}

TEST_F(SkillsLookTest, TheBiteLungesTheHeadWithClawMarksBeforeTheMouth) {
  engine::Transform* head = Head().Find("Head");
  ASSERT_NE(head, nullptr);
  const float rest = head->localPosition().z;
  Press(KeyCode::J);
  EXPECT_TRUE(Shows(*snake, Scene(), "Effect_Bite"));
  float reach = rest;
  for (int i = 0; i < 12; ++i) {
    Steer(0, 1, 1);
    reach = std::max(reach, head->localPosition().z);
    if (i == 3) Shot("bite");
  }
  EXPECT_GT(reach - rest, 0.12f) << "the head lunges";
  EXPECT_NEAR(head->localPosition().z, rest, 1e-3f) << "and comes back";
}

TEST_F(SkillsLookTest, TheDodgeDartsAheadWithAStreakOncePerCoolDown) {
  auto step = [&] {
    Vector3 before = Head().position();
    Steer(0, 1, 1);
    return Vector3::Distance(before, Head().position());
  };
  Steer(0, 1, 60);  // the game clock past the skill's first cool-down of 2 s
  const float walk = step();
  Press(KeyCode::K);
  EXPECT_TRUE(Shows(*snake, Scene(), "Effect_Dash"));
  Shot("dash");
  EXPECT_GT(step(), walk * 1.8f) << "a dash";
  Steer(0, 1, 12);  // the dash is over
  EXPECT_NEAR(step(), walk, walk * 0.2f);
  Press(KeyCode::K);
  EXPECT_NEAR(step(), walk, walk * 0.2f) << "still cooling down: a roll, no dash";
}

}  // namespace
}  // namespace looktest
