// The snake's body as a player reads it at three phone sizes: every bead of a 20-node snake wide enough on
// screen to tell its picture (at least 24 pixels at 540 x 960, as much more as the screen is larger), a
// level tag beside every bead, the newest node clear of the head, and as much of the field to either side
// on a tall phone as at 9:16.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/math/mathf.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/screens/ui_play.h"
#include "game/ui/ui_page.h"
#include "game/world/camera_motion.h"
#include "game/world/instance_render.h"
#include "game/world/player_snake_body.h"
#include "game/world/snake_body_node.h"
#include "tests/e2e/look/look_fixture.h"

namespace looktest {
namespace {

using engine::Vector3;

// Types 0 … 9 twice: twenty nodes, never three alike in a row.
std::vector<int> TwentyNodes() {
  std::vector<int> types;
  for (int k = 0; k < 20; ++k)
    types.push_back(k % 10);
  return types;
}

// The on-screen width, in pixels, of a world-space span `width` centred on `at`, across the view.
float ScreenWidth(const Vector3& at, float width) {
  engine::Camera* camera = engine::Camera::main();
  Vector3 right = camera->transform()->right() * (width / 2);
  return (OnScreen(at + right) - OnScreen(at - right)).magnitude();
}

struct Screen {
  int width, height;
};

class BodyLookTest : public LookTest, public testing::WithParamInterface<Screen> {};

TEST_P(BodyLookTest, EveryNodeOfATwentyNodeSnakeIsWideEnoughToRead) {
  const Screen screen = GetParam();
  Start(screen.width, screen.height);
  // Pixels scale with the screen's shorter side against the 540 x 960 phone.
  const float scale = std::min(screen.width / 540.0f, screen.height / 960.0f);
  PlayerSnake* snake = Play();
  ASSERT_TRUE(snake && snake->sceneObject);
  SetBody(*snake, TwentyNodes());
  Steer(0, 1, 90);  // straight on for three seconds: the body lies out behind the head
  Shot("body_twenty");

  auto* body = snake->sceneObject->GetComponent<PlayerSnakeBody>();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->renderBodyNode && body->renderBodyNode->data && body->renderBodyNode->data->mesh);
  ASSERT_TRUE(body->renderFood && body->renderFood->data && body->renderFood->data->mesh);
  const float bead = body->renderBodyNode->data->mesh->bounds().extents.x * 2;
  const float quad = body->renderFood->data->mesh->bounds().extents.x * 2;
  const auto& pictures = body->renderFood->items();
  // Twenty food nodes (and what the snake ate on its way) before the two tail pieces.
  ASSERT_GE(body->bodyNodes.size(), 22u);
  for (size_t k = 0; k + 2 < body->bodyNodes.size(); ++k) {
    SCOPED_TRACE(k);
    const SnakeBodyNode& node = *body->bodyNodes[k];
    const Vector3 at = node.transform()->position();
    EXPECT_GE(ScreenWidth(at, bead * node.transform()->localScale().x), 24 * scale) << "bead";
    ASSERT_TRUE(pictures.contains(node.nodeIndex));
    const float picture = quad * pictures.at(node.nodeIndex).transform.lossyScale().x;
    EXPECT_GE(ScreenWidth(at, picture), 24 * scale) << "picture";
    EXPECT_LE(picture, bead * node.transform()->localScale().x + 1e-4f) << "the picture stays in its bead";
  }
  // The newest node stands clear of the head: its bead's near edge lies behind the head's back.
  const engine::Transform& head = snake->sceneObject->transform();
  float headBack = 0;
  for (auto* renderer : snake->sceneObject->GetComponentsInChildren<engine::MeshRenderer>()) {
    const auto* filter = renderer->gameObject()->GetComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh || renderer->gameObject()->name() != "Head") continue;
    const engine::Bounds b = filter->sharedMesh->bounds();
    headBack = -(renderer->transform()->localPosition().z + b.center.z - b.extents.z);
  }
  ASSERT_GT(headBack, 0);
  const Vector3 newest = body->bodyNodes[0]->transform()->position();
  const float behind = Vector3::Dot(head.position() - newest, head.forward());
  EXPECT_GE(behind - bead / 2, headBack - 0.02f) << "the newest node hides under the head";
  // Every food node on screen has its level tag beside it: the newest shows 0 (a cherry, type 0, as the
  // HUD's food strip labels it "L.0").
  auto* hud = Common::UIPage::Instance()->getView<UIPlay>(false);
  ASSERT_NE(hud, nullptr);
  int onScreen = 0;
  for (size_t k = 0; k + 2 < body->bodyNodes.size(); ++k) {
    Vector3 p = OnScreen(body->bodyNodes[k]->transform()->position());
    onScreen += p.x >= 0 && p.x < screen.width && p.y >= 0 && p.y < screen.height;
  }
  EXPECT_GE(hud->bodyTags.shown(), onScreen);
  EXPECT_GE(onScreen, 10);
  bool newestTagged = false;
  const Vector3 newestOnScreen = OnScreen(newest);
  for (const auto& weak : hud->bodyTags.tags()) {
    const engine::Text* tag = weak.get();
    if (!tag || !tag->gameObject()->activeInHierarchy() || tag->text() != "0") continue;
    const engine::Rect r = tag->gameObject()->GetComponent<engine::RectTransform>()->pixelRect();
    const Vector3 centre(r.x + r.width / 2, r.y + r.height / 2, 0);
    newestTagged |= (centre - Vector3(newestOnScreen.x, newestOnScreen.y, 0)).magnitude() < 40 * scale;
  }
  EXPECT_TRUE(newestTagged);

  // A tall phone sees as much of the field to either side as a 9:16 one.
  engine::Camera* camera = engine::Camera::main();
  auto* follow = camera->gameObject()->GetComponent<CameraMotion>();
  ASSERT_NE(follow, nullptr);
  const float halfWidth = std::tan(camera->fieldOfView * 0.5f * engine::Mathf::Deg2Rad) * camera->aspect();
  const float halfWidthAt916 =
      std::tan(follow->referenceFieldOfView * 0.5f * engine::Mathf::Deg2Rad) * 9 / 16;
  EXPECT_GE(halfWidth, halfWidthAt916 - 1e-3f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A new game's snake drops from where it is made onto the ground and waits there for the first steer;
// its body is drawn lying behind it on the ground, not floating where it was laid out.
TEST_F(LookTest, AWaitingSnakesBodyLiesOnTheGroundWithItsHead) {
  Start(540, 960);
  PlayerSnake* snake = Play();
  ASSERT_TRUE(snake && snake->sceneObject);
  app->RunFrames(30);
  auto* body = snake->sceneObject->GetComponent<PlayerSnakeBody>();
  ASSERT_TRUE(body && body->bodyNodes.size() == 2u);
  const float head = snake->sceneObject->transform().position().y;
  EXPECT_LT(head, 0.9f) << "the head dropped onto the ground";
  for (const auto& node : body->bodyNodes)
    EXPECT_NEAR(node->drawnPosition().y, head, 0.08f);  // the tail tip sits a little along its slant
}

INSTANTIATE_TEST_SUITE_P(Phones, BodyLookTest,
                         testing::Values(Screen{540, 960}, Screen{1080, 1920}, Screen{1080, 2400}),
                         [](const testing::TestParamInfo<Screen>& param) {
                           return std::to_string(param.param.width) + "x" +
                                  std::to_string(param.param.height);
                         });

}  // namespace
}  // namespace looktest
