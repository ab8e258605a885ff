// The body display: the trail step, gliding and turning display nodes, sizes by node type, the pool after
// a merge, the pulses, a missing node model, and the shipped bead and picture sizes against the step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/math/mathf.h"
#include "engine/render/obj_format.h"
#include "engine/scene/scene.h"
#include "game/world/food_atlas.h"
#include "tests/game/world/field/field_fixture.h"
#include "tests/support/temp_dir.h"

using engine::Vector3;
using engine::Vector4;

namespace {

// Checks how the shown body follows the head: first the trail arithmetic on bare chains, then a
// real snake whose head is moved or fed and whose display nodes are read after the next frame.
// Chain entry 0 is the head marker and display node i stands for entry i, so a body shows one node
// fewer than its chain has entries. Moving the head shifts the trail by whole steps, and the
// fraction left over places the nodes between trail points. Shown nodes, pooled nodes and the two
// instanced renderers are all compared with what that chain calls for.
std::vector<SnakeNodeData> Chain(std::initializer_list<Vector3> points) {
  std::vector<SnakeNodeData> chain;
  for (const Vector3& p : points)
    chain.push_back(SnakeNodeData{.position = p});
  return chain;
}

void ExpectNear(const Vector3& got, const Vector3& want, const std::string& label, float tolerance = 1e-4f) {
  EXPECT_NEAR((got - want).magnitude(), 0, tolerance)
      << label << ": (" << got.x << ", " << got.y << ", " << got.z << ")";
}

}  // namespace

TEST(BodyTrail, AHeadThreeAndAHalfStepsAheadShiftsTheTrailThreeTimes) {
  auto chain = Chain({{0, 0, 0}, {0, 0, -0.2f}, {0, 0, -0.4f}, {0, 0, -0.6f}});
  const Vector3 head{0, 0, 0.7f};
  EXPECT_EQ(bodytrail::AdvanceTrail(chain, head, 0.2f), 3);
  ExpectNear(chain[0].position, {0, 0, 0.6f}, "marker");
  ExpectNear(chain[1].position, {0, 0, 0.4f}, "1");
  ExpectNear(chain[2].position, {0, 0, 0.2f}, "2");
  ExpectNear(chain[3].position, {0, 0, 0}, "3");
  EXPECT_NEAR(bodytrail::TrailProgress(chain, head, 0.2f), 0.5f, 1e-4);
  // Standing still changes nothing.
  EXPECT_EQ(bodytrail::AdvanceTrail(chain, head, 0.2f), 0);
  EXPECT_NEAR(bodytrail::TrailProgress(chain, head, 0.2f), 0.5f, 1e-4);
}

TEST(BodyTrail, AFarJumpEndsWhereStepByStepWouldWithoutTheWait) {
  auto chain = Chain({{0, 0, 0}, {0, 0, -0.2f}, {0, 0, -0.4f}});
  const Vector3 head{300, 0, 400};  // 500 units: 2500 steps
  int steps = bodytrail::AdvanceTrail(chain, head, 0.2f);
  // 500 / 0.2 is 2500, with one step of leeway for float rounding.
  EXPECT_NEAR(steps, 2500, 1);
  const Vector3 along = head.normalized();
  EXPECT_LT((head - chain[0].position).magnitude(), 0.2f + 1e-3f);
  // Measured from the marker, not from the head, because the marker may rest anywhere within the
  // last step.
  ExpectNear(chain[1].position, chain[0].position - along * 0.2f, "1", 1e-3f);
  ExpectNear(chain[2].position, chain[0].position - along * 0.4f, "2", 1e-3f);
}

TEST(BodyTrail, DegenerateStepsNeverHang) {
  auto chain = Chain({{0, 0, 0}, {0, 0, -1}});
  // A zero or negative step could never close the distance, so nothing is shifted; an empty chain
  // has no marker to move and also gives 0.
  EXPECT_EQ(bodytrail::AdvanceTrail(chain, {0, 0, 5}, 0), 0);
  EXPECT_EQ(bodytrail::AdvanceTrail(chain, {0, 0, 5}, -1), 0);
  // Steps too short for the marker to move toward the head: the loop still ends.
  EXPECT_LE(bodytrail::AdvanceTrail(chain, {0, 0, 0.000005f}, 0.000001f), 5);
  std::vector<SnakeNodeData> empty;
  EXPECT_EQ(bodytrail::AdvanceTrail(empty, {0, 0, 5}, 0.2f), 0);
}

namespace {

// Gives each test its own snake at height 50 and reads the body through its display nodes, its
// renderers' keys and the objects left in the scene.
class SnakeBodyTest : public fieldtest::FieldTest {
 protected:
  void SetUp() override { snake = Snake({0, 50, 0}); }
  // The pointers are borrowed from the body. A list taken earlier stays usable while its nodes sit
  // in the pool, but not after the node objects are destroyed.
  std::vector<SnakeBodyNode*> Shown() {
    std::vector<SnakeBodyNode*> nodes;
    for (auto& node : Body(snake)->bodyNodes)
      nodes.push_back(node.get());
    return nodes;
  }
  static std::vector<int> Keys(const std::map<int, engine::Matrix4x4>& items) {
    std::vector<int> keys;
    for (const auto& [key, value] : items)
      keys.push_back(key);
    return keys;
  }
  std::vector<int> PictureKeys() {
    std::vector<int> keys;
    for (const auto& [key, value] : Body(snake)->renderFood->items())
      keys.push_back(key);
    return keys;
  }
  // Counts shown and pooled nodes alike, of every snake in the scene, and leaves out those already
  // marked for destruction.
  static int NodeObjects() {
    int count = 0;
    engine::DefaultScene().ForEachObject([&](engine::GameObject* object) {
      if (object->GetComponent<SnakeBodyNode>() && !object->pendingDestroy()) ++count;
    });
    return count;
  }
  void MoveHead(const Vector3& by) { Head(snake).SetPosition(Head(snake).position() + by); }

  PlayerSnake* snake = nullptr;
};

}  // namespace

TEST_F(SnakeBodyTest, AFreshSnakeShowsItsTwoTailPieces) {
  std::vector<SnakeBodyNode*> nodes = Shown();
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0]->nodeIndex, 1);
  EXPECT_EQ(nodes[1]->nodeIndex, 2);
  EXPECT_FLOAT_EQ(nodes[0]->transform()->localScale().x, 0.75f);
  EXPECT_FLOAT_EQ(nodes[1]->transform()->localScale().x, 0.4f);
  EXPECT_TRUE(nodes[0]->gameObject()->CompareTag("SnakeNode"));
  ExpectNear(nodes[0]->transform()->position(), {0, 50, -0.2f}, "tail piece");
  // Entry 2 lies at -0.4; the 0.06 push toward the head brings the tip to -0.34.
  ExpectNear(nodes[1]->transform()->position(), {0, 50, -0.4f + 0.06f}, "tail tip, pushed along its forward");
  EXPECT_EQ(nodes[0]->uvData, FoodAtlasCell(-2));
  EXPECT_EQ(Keys(Body(snake)->renderBodyNode->transforms()), (std::vector<int>{1, 2}));
  EXPECT_EQ(PictureKeys(), (std::vector<int>{1, 2}));
  // The picture is a fifth of the node.
  EXPECT_NEAR(Body(snake)->renderFood->items().at(2).transform.lossyScale().x, 0.08f, 1e-5);
  EXPECT_NEAR(Body(snake)->renderBodyNode->transforms().at(1).lossyScale().x, 0.75f, 1e-5);
}

TEST_F(SnakeBodyTest, EatingShowsTheFoodNodeFirstAndPulsesIt) {
  snake->AddNodeToBody(23, 1, false);
  app.RunFrame();
  std::vector<SnakeBodyNode*> nodes = Shown();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0]->uvData, FoodAtlasCell(23));
  EXPECT_EQ(nodes[1]->uvData, FoodAtlasCell(-2));
  EXPECT_EQ(nodes[2]->uvData, FoodAtlasCell(-3));
  EXPECT_EQ(nodes[0]->twinkleCount, 2) << "the eat pulse runs on the node just behind the head";
  float peak = 0;
  // The pulse goes from 1 to 1.3 and back in two legs. Its top is caught by sampling once a frame,
  // which can miss it by a little, hence the wider tolerance.
  for (int i = 0; i < 40; ++i) {
    app.RunFrame();
    peak = std::max(peak, nodes[0]->transform()->localScale().x);
  }
  EXPECT_NEAR(peak, 1.3f, 0.01);
  EXPECT_EQ(nodes[0]->twinkleCount, 0);
  EXPECT_FLOAT_EQ(nodes[0]->transform()->localScale().x, 1);
  EXPECT_FLOAT_EQ(nodes[1]->transform()->localScale().x, 0.75f) << "tail pieces keep their sizes";
}

TEST_F(SnakeBodyTest, AMergeSendsTheSurplusNodesToThePoolAndGrowthTakesThemBack) {
  for (int i = 0; i < 3; ++i)
    snake->AddNodeToBody(0, 1, false);
  app.RunFrame();
  ASSERT_EQ(Shown().size(), 5u);
  std::vector<SnakeBodyNode*> before = Shown();
  RunFor(0.2f);  // the merge: [-1, 1, -2, -3]
  ASSERT_EQ(Types(*snake), (std::vector<int>{-1, 1, -2, -3}));
  RunFor(0.2f);  // and its run has pulled together
  EXPECT_EQ(Shown().size(), 3u);
  EXPECT_EQ(Body(snake)->nodePool.size(), 2u);
  for (auto& pooled : Body(snake)->nodePool)
    EXPECT_FALSE(pooled->gameObject()->activeSelf());
  EXPECT_EQ(Keys(Body(snake)->renderBodyNode->transforms()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(PictureKeys(), (std::vector<int>{1, 2, 3}));
  for (size_t k = 0; k < Shown().size(); ++k)
    EXPECT_EQ(Shown()[k]->nodeIndex, int(k) + 1);

  snake->AddNodeToBody(4, 1, false);
  app.RunFrame();
  EXPECT_EQ(Shown().size(), 4u);
  EXPECT_EQ(Shown()[3], before[3]) << "the node pooled last comes back first";
  EXPECT_EQ(Body(snake)->nodePool.size(), 1u);
  EXPECT_EQ(NodeObjects(), 5) << "nothing new was made";
}

// A merge shows: the run's three beads leave the chain but stay drawn, pulling into the place of the node
// they make (which waits hidden) and shrinking; once they arrive they are gone and the new node pops up
// past its size and settles; meanwhile the nodes behind glide forward rather than jump.
TEST_F(SnakeBodyTest, AMergingRunPullsIntoTheNodeItMakesWhichThenPops) {
  for (int type : {5, 2, 2})
    snake->AddNodeToBody(type, 1, false);
  RunFor(0.5f);
  ASSERT_EQ(Types(*snake), (std::vector<int>{-1, 2, 2, 5, -2, -3}));
  PlayerSnakeBody* body = Body(snake);
  snake->AddNodeToBody(2, 1, false);  // the third 2: a merge 0.15 s later
  for (int i = 0; i < 30 && snake->bodyNodeData[1].nodeType != 3; ++i)
    app.RunFrame();
  ASSERT_EQ(Types(*snake), (std::vector<int>{-1, 3, 5, -2, -3}));
  app.RunFrame();
  ASSERT_EQ(body->pullsRunning(), 1u);
  std::vector<int> ghosts;
  for (int key : Keys(body->renderBodyNode->transforms()))
    if (key < 0) ghosts.push_back(key);
  EXPECT_EQ(ghosts.size(), 3u) << "the run's three beads, still drawn";
  SnakeBodyNode* made = body->bodyNodes[0].get();
  EXPECT_LT(made->transform()->localScale().x, 0.05f) << "the new node waits for its run";
  // The ghosts close in on it.
  const Vector3 into = body->drawnPositions()[1];
  auto spread = [&] {
    float far = 0;
    for (int key : ghosts)
      far = std::max(far, (body->renderBodyNode->transforms().at(key).GetPosition() - into).magnitude());
    return far;
  };
  const float first = spread();
  app.RunFrame();
  app.RunFrame();
  EXPECT_LT(spread(), first);
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    app.RunFrame();
    peak = std::max(peak, made->transform()->localScale().x);
  }
  EXPECT_EQ(body->pullsRunning(), 0u);
  for (int key : Keys(body->renderBodyNode->transforms()))
    EXPECT_GE(key, 1) << "the ghosts are gone";
  EXPECT_GT(peak, 1.2f) << "a pop past full size";
  EXPECT_FLOAT_EQ(made->transform()->localScale().x, 1);
}

TEST_F(SnakeBodyTest, ANodeBehindAChangeGlidesToItsNewPlaceWhileItsColliderIsThereAtOnce) {
  for (int type : {1, 2, 3})
    snake->AddNodeToBody(type, 1, false);
  RunFor(0.5f);
  PlayerSnakeBody* body = Body(snake);
  SnakeBodyNode* last = body->bodyNodes[2].get();  // the 1, third behind the head
  const Vector3 drawnBefore = last->drawnPosition();
  snake->AddNodeToBody(4, 1, false);  // every node behind the head moves back one trail point
  app.RunFrame();
  SnakeBodyNode* moved = body->bodyNodes[3].get();  // now showing the 1
  const Vector3 place = moved->transform()->position();
  ExpectNear(moved->drawnPosition(), drawnBefore, "drawn where it was", 1e-3f);
  EXPECT_GT((place - drawnBefore).magnitude(), 0.15f) << "its collider stands in the new place at once";
  RunFor(0.1f);
  const float halfway = (moved->drawnPosition() - place).magnitude();
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 0.1f);
  RunFor(0.2f);
  ExpectNear(moved->drawnPosition(), moved->transform()->position(), "arrived");
}

TEST_F(SnakeBodyTest, NodesGlideBetweenTrailPointsAndHoldWhileTheHeadStands) {
  snake->AddNodeToBody(1, 1, false);
  snake->AddNodeToBody(2, 1, false);
  RunFor(0.3f);            // the drawings have glided into their new places
  MoveHead({0, 0, 0.7f});  // 3.5 steps: three shifts, then half way to the next
  app.RunFrame();
  const auto& chain = snake->bodyNodeData;
  EXPECT_NEAR(bodytrail::TrailProgress(chain, Head(snake).position(), 0.2f), 0.5f, 1e-3);
  std::vector<SnakeBodyNode*> nodes = Shown();
  ASSERT_EQ(nodes.size(), chain.size() - 1);
  for (size_t i = 1; i + 1 < chain.size(); ++i)
    ExpectNear(nodes[i - 1]->transform()->position(), (chain[i].position + chain[i - 1].position) * 0.5f,
               "node " + std::to_string(i), 1e-3f);
  std::vector<Vector3> held;
  for (auto* node : nodes)
    held.push_back(node->transform()->position());
  app.RunFrames(5);
  for (size_t k = 0; k < nodes.size(); ++k)
    ExpectNear(nodes[k]->transform()->position(), held[k], "held " + std::to_string(k));
}

TEST_F(SnakeBodyTest, NodesTurnTowardTheNodeAheadWithoutRoll) {
  for (int type : {1, 2, 3})
    snake->AddNodeToBody(type, 1, false);
  app.RunFrame();
  // 120 frames of 0.05 make 6 units, or 30 steps, far more than the chain is long, so the whole
  // body has left its starting line and lies along x.
  for (int i = 0; i < 120; ++i) {  // along +x, 0.05 a frame
    MoveHead({0.05f, 0, 0});
    app.RunFrame();
  }
  for (SnakeBodyNode* node : Shown()) {
    Vector3 forward = node->transform()->forward();
    EXPECT_GT(forward.x, 0.95f) << node->nodeIndex;
    float roll = node->transform()->localEulerAngles().z;
    // Angles wrap, so a roll just under 360 has to count as close to 0.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(roll, 0), 0, 1e-3) << node->nodeIndex;
  }
}

// The first node pulses 0.15 s after the clear and each next one 0.05 s later, so at 0.20 s for
// the second and 0.35 s for the fifth. The earlier checks fall between two turns, to show both who
// has started and who hasn't.
TEST_F(SnakeBodyTest, AClearSendsAPulseWaveFromHeadToTail) {
  for (int type : {1, 2, 3})
    snake->AddNodeToBody(type, 1, false);
  app.RunFrame();
  std::vector<SnakeBodyNode*> nodes = Shown();
  ASSERT_EQ(nodes.size(), 5u);
  app.RunFrames(40);            // the eat pulses are over
  snake->ClearNodeFromProp(9);  // clears nothing, but the chain still calls the wave
  RunFor(0.14f);
  for (SnakeBodyNode* node : nodes)
    EXPECT_EQ(node->twinkleCount, 0);
  RunFor(0.02f);  // 0.16 s
  EXPECT_GT(nodes[0]->twinkleCount, 0);
  EXPECT_EQ(nodes[1]->twinkleCount, 0);
  RunFor(0.05f);  // 0.21 s
  EXPECT_GT(nodes[1]->twinkleCount, 0);
  EXPECT_EQ(nodes[2]->twinkleCount, 0);
  RunFor(0.15f);  // 0.36 s: the tail tip's turn came at 0.35 s
  EXPECT_GT(nodes[4]->twinkleCount, 0);
}

TEST_F(SnakeBodyTest, WithoutTheNodeModelNothingIsShownUntilItLoads) {
  models.erase("BundleRes/Prefab/snakeNode.prefab");
  // The fixture's snake already has its nodes, so a second one is made after the model is removed.
  PlayerSnake* other = PlayerManager::Ins().CreatePlayer<PlayerSnake>(10000, {20, 50, 0});
  other->AddNodeToBody(1, 1, false);
  app.RunFrames(3);
  EXPECT_TRUE(Body(other)->bodyNodes.empty());
  EXPECT_TRUE(Body(other)->renderBodyNode->transforms().empty());
  models["BundleRes/Prefab/snakeNode.prefab"] = fieldtest::kNodeModel;
  // One frame is enough: the body tries the model again after a failed load, then shows the food
  // node and both tail pieces.
  app.RunFrame();
  EXPECT_EQ(Body(other)->bodyNodes.size(), 3u);
}

TEST_F(SnakeBodyTest, TheNodesGoWithTheBodyShownAndPooled) {
  for (int type : {1, 2, 3})
    snake->AddNodeToBody(type, 1, false);
  app.RunFrame();
  ASSERT_EQ(NodeObjects(), 5);
  snake->Revive();  // [head marker, tail tip]: one node shown, four pooled
  app.RunFrame();
  ASSERT_EQ(Shown().size(), 1u);
  ASSERT_EQ(Body(snake)->nodePool.size(), 4u);
  // Taken before the snake is destroyed. One frame later the node can still be read, switched off;
  // after the second frame it is gone and only the scene count may be asked.
  std::vector<SnakeBodyNode*> nodes = Shown();
  PlayerManager::Ins().DestoryPlayer(snake->uID);
  app.RunFrame();  // the head goes at this frame's end; its nodes leave the frame at once
  EXPECT_FALSE(nodes[0]->gameObject()->activeSelf());
  app.RunFrame();
  EXPECT_EQ(NodeObjects(), 0);
}

namespace {

// The width (x extent) of a shipped, generated model; 0 when it can't be read.
float ShippedModelWidth(const std::string& file) {
  const std::filesystem::path path = sftest::BuildRoot() / "generated/BundleRes/Model" / file;
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto mesh = engine::ReadObj(text.str(), file, &error);
  // Extents are half sizes, hence the doubling.
  return mesh ? mesh->bounds().extents.x * 2 : 0;
}

}  // namespace

TEST_F(SnakeBodyTest, ALongSnakeShowsDistinctBeadsOfItsTypesOneTrailStepApart) {
  const float beadWidth = ShippedModelWidth("snake_node.obj");
  const float quadWidth = ShippedModelWidth("food_quad.obj");
  if (beadWidth == 0 || quadWidth == 0) GTEST_SKIP() << "the generated models are not built";
  // Alternating types never merge.
  for (int k = 0; k < 16; ++k)
    snake->AddNodeToBody(k % 2 == 0 ? 3 : 12, 1, false);
  app.RunFrame();
  // 160 frames of 0.05 make 8 units, or 40 steps, more than twice the length of the 18 nodes
  // shown.
  for (int i = 0; i < 160; ++i) {  // straight along +z, a quarter step a frame: the trail lies out straight
    MoveHead({0, 0, 0.05f});
    app.RunFrame();
  }
  const std::vector<SnakeBodyNode*> nodes = Shown();
  const auto& chain = snake->bodyNodeData;
  ASSERT_EQ(nodes.size(), chain.size() - 1);
  const auto& pictures = Body(snake)->renderFood->items();
  for (size_t k = 0; k + 3 < nodes.size(); ++k) {  // the food nodes, before the two tail pieces
    SCOPED_TRACE(k);
    const SnakeBodyNode& node = *nodes[k];
    if (k > 0) {
      const float spacing =
          (node.transform()->position() - nodes[k - 1]->transform()->position()).magnitude();
      EXPECT_NEAR(spacing, snake->nodeStepLength, 1e-3);
    }
    // With a step of 0.2 the bead must be between 0.16 and 0.25 wide at the node's current scale.
    const float bead = beadWidth * node.transform()->localScale().x;
    // Neighbours may just touch; a bead much wider than the step melts the body into one tube.
    EXPECT_LE(bead, 1.25f * snake->nodeStepLength);
    EXPECT_GE(bead, 0.8f * snake->nodeStepLength) << "beads far apart don't read as one body";
    ASSERT_TRUE(pictures.contains(node.nodeIndex));
    const auto& picture = pictures.at(node.nodeIndex);
    EXPECT_LE(quadWidth * picture.transform.lossyScale().x, snake->nodeStepLength + 1e-4f)
        << "food pictures no wider than a step";
    // nodeIndex is also the entry's place in the chain, the marker being entry 0, so each picture
    // is checked against the type of its own entry.
    EXPECT_EQ(picture.uvData, FoodAtlasCell(chain[size_t(node.nodeIndex)].nodeType));
  }
}
