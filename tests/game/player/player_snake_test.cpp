// The snake's body chain: insertion and its trail points, the merge rule as a table of chains (runs of 3,
// 4 and 5, cascades, the highest type, levels and unlocks), the clear prop, death and revival.
#include <gtest/gtest.h>

#include "game/data/user_data.h"
#include "tests/game/player/player_fixture.h"

namespace playertest {
namespace {

using Common::GameEventID;
using engine::LogLevel;
using engine::Vector3;

// The members are built before the constructor's body: first `start`, then the snake that uses it,
// then the event log, and the food field last. The field must exist before a merge, because its
// count decides which type is the highest.
class PlayerSnakeTest : public PlayerTest {
 protected:
  PlayerSnakeTest() { MakeFoodField(10); }

  // Food nodes `types` between the head marker and the two tail pieces, on a straight trail along -z.
  void SetChain(const std::vector<int>& types) {
    std::vector<int> all{-1};
    all.insert(all.end(), types.begin(), types.end());
    all.push_back(-2);
    all.push_back(-3);
    // Writes the chain directly, without AddNodeToBody, so it raises no events and schedules no
    // merge check. A ready run of three stays as it is until a test inserts a node or calls a
    // check.
    snake->bodyNodeData.clear();
    for (size_t i = 0; i < all.size(); ++i) {
      SnakeNodeData node;
      node.position = start + Vector3(0, 0, -0.2f * static_cast<float>(i));
      node.nodeType = all[i];
      snake->bodyNodeData.push_back(node);
    }
  }
  // Cuts one node off the front and two off the back, so it needs the head marker and both tail
  // pieces. For a chain cut down to [-1, -3] use Types instead; the range here would run
  // backwards.
  std::vector<int> Food() const {
    std::vector<int> types = Types(*snake);
    return std::vector<int>(types.begin() + 1, types.end() - 2);
  }
  float Score() const { return snake->GetPropertyValue(PropertyType::Score); }
  float Level() const { return snake->GetPropertyValue(PropertyType::Level); }

  // Must stay above `snake`, whose initialiser reads it.
  Vector3 start{0, 1, 0};
  PlayerSnake* snake = MakeSnake(10000, start);
  EventLog events;
};

TEST_F(PlayerSnakeTest, ANewSnakeHasTheHeadMarkerAndTwoTailPiecesBehindTheHead) {
  ASSERT_EQ(Types(*snake), (std::vector<int>{-1, -2, -3}));
  EXPECT_EQ(snake->bodyNodeData[0].position, start);
  EXPECT_NEAR(snake->bodyNodeData[1].position.z, -0.2f, 1e-6);
  EXPECT_NEAR(snake->bodyNodeData[2].position.z, -0.4f, 1e-6);
  for (const SnakeNodeData& node : snake->bodyNodeData) {
    EXPECT_TRUE(node.active);
    EXPECT_EQ(node.splitCount, 3);
  }
  EXPECT_EQ(snake->startPosition, start);
}

TEST_F(PlayerSnakeTest, ASnakeWithoutModelLaysItsChainOutBehindItsStart) {
  // Only later loads are affected; the fixture's own snake already has its model.
  models.erase("BundleRes/Prefab/Snake.prefab");
  PlayerSnake* blind = MakeSnake(10000, {5, 0, 5});
  ASSERT_NE(blind, nullptr);
  EXPECT_FALSE(blind->sceneObject);
  EXPECT_EQ(Types(*blind), (std::vector<int>{-1, -2, -3}));
  // Without a head to follow, the points are laid out from the start position: 5 - 0.2 = 4.8 and 5
  // - 0.4 = 4.6.
  EXPECT_NEAR(blind->bodyNodeData[1].position.z, 4.8f, 1e-5);
  EXPECT_NEAR(blind->bodyNodeData[2].position.z, 4.6f, 1e-5);
  EXPECT_EQ(blind->HeadPosition(), Vector3(5, 0, 5));
  blind->AddNodeToBody(0, 1, false);  // the chain works as data all the same
  blind->UseGoods(10000, 1);          // and a missing head shows no effect
  EXPECT_EQ(Types(*blind), (std::vector<int>{-1, 0, -2, -3}));
}

// Trail points belong to places in the chain, not to nodes. The 7 takes the point at -0.2, each
// node behind it moves one point back, and the tail tip gets a new point at -1.0.
TEST_F(PlayerSnakeTest, AnInsertedNodeTakesTheDisplacedPointAndTheTrailGrowsPastTheTail) {
  SetChain({4, 5});  // trail points z = 0, -0.2, ..., -0.8 (y 1)
  snake->AddNodeToBody(7, 1, false);
  ASSERT_EQ(Types(*snake), (std::vector<int>{-1, 7, 4, 5, -2, -3}));
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(snake->bodyNodeData[i].position.z, -0.2f * i, 1e-5) << i;
  // An inserted node starts inactive, unlike the nodes a new snake is built with.
  EXPECT_FALSE(snake->bodyNodeData[1].active);

  // Removal: the nodes behind the gap move forward, the tail's last points are dropped.
  std::vector<Vector3> before;
  // Has to be copied before the erase: UpdateNodePosition deals the old points out again by index,
  // and the erase would take two of them away.
  for (const SnakeNodeData& node : snake->bodyNodeData)
    before.push_back(node.position);
  // Takes out the 7 and the 4. The four nodes left get the first four old points, 0 to -0.6, so no
  // gap opens in the trail.
  snake->bodyNodeData.erase(snake->bodyNodeData.begin() + 1, snake->bodyNodeData.begin() + 3);
  snake->UpdateNodePosition(before);
  ASSERT_EQ(Types(*snake), (std::vector<int>{-1, 5, -2, -3}));
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(snake->bodyNodeData[i].position.z, -0.2f * i, 1e-5) << i;
}

// The new tail point follows the direction of the last two points. When they coincide there is no
// direction, and the point must repeat the last one instead of becoming an invalid number.
TEST_F(PlayerSnakeTest, ATrailWithTwoPointsOnTopOfEachOtherGrowsInPlace) {
  snake->bodyNodeData[2].position = snake->bodyNodeData[1].position;
  snake->AddNodeToBody(0, 1, false);
  EXPECT_EQ(snake->bodyNodeData[3].position, snake->bodyNodeData[2].position);
}

TEST_F(PlayerSnakeTest, EveryInsertionRaisesEatFoodAndRefreshEatFood) {
  snake->AddNodeToBody(3, 1, false);
  app.RunFrame();
  EXPECT_EQ(events.ids, (std::vector<GameEventID>{GameEventID::EatFood, GameEventID::RefreshEatFood}));
}

// An index must lie from 1 to size - 1, so that nothing gets in front of the head marker or behind
// the tail tip. For a chain of three, 0, 3 and -1 all fall outside.
TEST_F(PlayerSnakeTest, InsertingOutsideTheFoodNodesIsRefused) {
  for (int at : {0, 3, -1}) {
    snake->AddNodeToBody(0, at, false);
    EXPECT_EQ(Types(*snake), (std::vector<int>{-1, -2, -3})) << at;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 3);
  snake->AddNodeToBody(0, 2, false);  // right before the tail tip is allowed
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, -2, 0, -3}));
}

// The merge rule, from a chain of food nodes (between the head marker and the tail pieces) and the foods
// eaten one after another, at Level 1 and saved unlock level 0, with ten food types.
struct MergeCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits only.
  const char* name;
  std::vector<int> chain;
  // Each one goes in at index 1, right behind the head marker, so the last one eaten stands first:
  // eating 0, 0, 1 leaves 1 0 0.
  std::vector<int> eaten;
  std::vector<int> result;
  // One point for each node that merges: a run of four gives 4, a cascade of two runs of three
  // gives 6.
  float score;
  float level;
  // How far the saved unlock level rises during the case, not its final value.
  int unlock;
  int merges;
};

// googletest finds this by its name and prints the case name in failures instead of the struct's
// bytes.
void PrintTo(const MergeCase& c, std::ostream* out) {
  *out << c.name;
}

class PlayerMergeTest : public PlayerSnakeTest, public testing::WithParamInterface<MergeCase> {};

TEST_P(PlayerMergeTest, MergesRunsAtTheCheckedIndex) {
  const MergeCase& c = GetParam();
  SetChain(c.chain);
  // Unlock levels are saved user data, so the test compares the rise from this value and doesn't
  // rely on where it begins.
  int unlock = UserData::Instance().GetUnlockLevel();
  for (int type : c.eaten) {
    snake->AddNodeToBody(type, 1, false);
    // Each merge of a cascade waits 0.15 s after the one before. A full second leaves room for
    // LongCascade's four and for the frame that delivers the last events.
    RunFor(1);
  }
  EXPECT_EQ(Food(), c.result);
  EXPECT_EQ(Score(), c.score);
  EXPECT_EQ(Level(), c.level);
  EXPECT_EQ(UserData::Instance().GetUnlockLevel() - unlock, c.unlock);
  EXPECT_EQ(static_cast<int>(events.merges.size()), c.merges);
  EXPECT_EQ(snake->newUnlock, c.unlock > 0);
  // A merge-raised level regrows nothing.
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), 3);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hurt), 10);
}

INSTANTIATE_TEST_SUITE_P(
    Chains, PlayerMergeTest,
    testing::Values(MergeCase{"WorkedExample", {0, 0}, {0}, {1}, 3, 1, 1, 1},
                    MergeCase{"TwoEqualThenADifferentOneNeverMerge", {}, {0, 0, 1}, {1, 0, 0}, 0, 1, 0, 0},
                    // The check at 1 finds a 2 alone there, so the whole chain is looked over.
                    MergeCase{"ARunBehindTheCheckedIndexMergesOnceTheCheckFindsNothing",
                              {1, 0, 0, 0},
                              {2},
                              {2, 1, 1},
                              3,
                              1,
                              1,
                              1},
                    MergeCase{"ARunOfFourMergesWhole", {0, 0, 0}, {0}, {1}, 4, 1, 1, 1},
                    MergeCase{"ARunOfFiveMergesWhole", {0, 0, 0, 0}, {0}, {1}, 5, 1, 1, 1},
                    MergeCase{"TheRunEndsAtAnotherType", {0, 0, 2, 0}, {0}, {1, 2, 0}, 3, 1, 1, 1},
                    MergeCase{"Cascade", {0, 0, 1, 1}, {0}, {2}, 6, 2, 2, 2},
                    MergeCase{"LongCascade", {0, 0, 1, 1, 2, 2, 3, 3, 5}, {0}, {4, 5}, 12, 4, 4, 4},
                    MergeCase{"TheHighestTypeMergesAway", {9, 9, 4}, {9}, {4}, 3, 1, 0, 1},
                    MergeCase{"ALevelRisesByOneAtMost", {6, 6}, {6}, {7}, 3, 2, 1, 1},
                    MergeCase{"OnlyTheFirstMergeOfATypeUnlocks", {}, {0, 0, 0, 0, 0, 0}, {1, 1}, 6, 1, 1, 2},
                    MergeCase{"EatingThreeOfEachType", {}, {0, 0, 0, 1, 1, 0, 0, 0}, {1, 2}, 9, 2, 2, 3}),
    [](const testing::TestParamInfo<MergeCase>& param) { return param.param.name; });

// Follows one merge from insertion to events. The payload carries a removed node of type 0, not
// the new 1. Type 0 lies below level 1, so isUnlock is off, while it stands at the saved unlock
// level 0, so isNewUnlock is on. The new node goes in like an eaten one and raises the two eating
// events again after the merge.
TEST_F(PlayerSnakeTest, TheWorkedExampleRaisesTheMergeWithTheRemovedNode) {
  SetChain({0, 0});
  snake->AddNodeToBody(0, 1, false);
  RunFor(0.1f);
  EXPECT_EQ(Food(), (std::vector<int>{0, 0, 0}));  // the merge waits 0.15 s
  RunFor(0.1f);
  EXPECT_EQ(Food(), (std::vector<int>{1}));
  EXPECT_EQ(Score(), 3);
  app.RunFrame();  // the events of the merge reach their listeners
  ASSERT_EQ(events.merges.size(), 1u);
  const Common::EventData_MergeNode& merge = events.merges[0];
  EXPECT_EQ(merge.playerID, snake->uID);
  EXPECT_EQ(merge.node.nodeType, 0);
  EXPECT_FALSE(merge.isUnlock);
  EXPECT_TRUE(merge.isNewUnlock);
  EXPECT_TRUE(snake->newUnlock);
  EXPECT_EQ(events.ids, (std::vector<GameEventID>{GameEventID::EatFood, GameEventID::RefreshEatFood,
                                                  GameEventID::MergeNode, GameEventID::EatFood,
                                                  GameEventID::RefreshEatFood}));
}

TEST_F(PlayerSnakeTest, AMergeAtTheLevelRaisesItAndFlagsTheUnlock) {
  SetChain({1, 1});
  // Lifts the saved unlock level above type 1, which separates the two flags: the player's level
  // still rises, but the type isn't new.
  UserData::Instance().AddUnlockLevel(5);
  snake->AddNodeToBody(1, 1, false);
  RunFor(0.5f);
  EXPECT_EQ(Level(), 2);
  ASSERT_EQ(events.merges.size(), 1u);
  EXPECT_TRUE(events.merges[0].isUnlock);
  EXPECT_FALSE(events.merges[0].isNewUnlock);  // 1 is below the saved unlock level
  EXPECT_FALSE(snake->newUnlock);
}

TEST_F(PlayerSnakeTest, MergingTheHighestTypeRaisesTheMergeWithBothFlagsOff) {
  SetChain({9, 9});
  // At level 0 a merge of 9s would raise the level if the usual rule applied; it stays 0 because
  // the highest type has nothing to grow into.
  snake->Property->SetPropertyValue(PropertyType::Level, 0);
  snake->AddNodeToBody(9, 1, false);
  RunFor(0.5f);
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, -2, -3}));
  ASSERT_EQ(events.merges.size(), 1u);
  EXPECT_FALSE(events.merges[0].isUnlock);
  EXPECT_FALSE(events.merges[0].isNewUnlock);
  EXPECT_EQ(Level(), 0);
}

TEST_F(PlayerSnakeTest, WithoutAFoodFieldTheFoodTableCountsTheTypes) {
  engine::Destroy(FoodManager::Instance()->gameObject());
  // Destruction takes effect in the frame, and only then does Instance return null.
  app.RunFrame();
  ASSERT_EQ(FoodManager::Instance(), nullptr);
  // Replaced in time: the food field has supplied the count so far, so the food table hasn't been
  // read yet.
  tables["BundleRes/Config/Config_Food.csv"] = FoodTable(3);
  SetChain({2, 2, 1, 1});
  snake->AddNodeToBody(1, 3, false);  // 1 1 1 merge into a 2, and 2 2 2 is the highest type
  RunFor(0.2f);
  EXPECT_EQ(Food(), (std::vector<int>{2, 2, 2}));
  // Checks at index 1, where the run of 2s begins. With three types, 2 is the highest, so the
  // whole run vanishes without leaving a node.
  snake->MergeCheck(1, false);
  EXPECT_EQ(Food(), (std::vector<int>{}));
}

TEST_F(PlayerSnakeTest, ANodeFromAPropsMergeIsCheckedOneFurtherOnThenTheWholeChain) {
  SetChain({0, 0, 0, 1, 1});
  EXPECT_TRUE(snake->MergeCheck(1, true));  // the new 1 at index 1 is checked at 2, where two 1s stand
  EXPECT_EQ(Food(), (std::vector<int>{1, 1, 1}));
  RunFor(0.3f);  // that check finds too few, so the whole chain is looked over: 1 1 1 from index 1
  EXPECT_EQ(Food(), (std::vector<int>{2}));
  EXPECT_EQ(events.merges.size(), 2u);
}

TEST_F(PlayerSnakeTest, MergeChecksAtTheEdgesOfTheChainFindNothing) {
  SetChain({0, 0, 0});
  // In this chain of six, 0 is the head marker, 4 and 5 are the tail pieces, and -1 and 9 lie
  // outside. Each has to return false without reading past the ends.
  for (int at : {0, -1, 4, 5, 9})
    EXPECT_FALSE(snake->MergeCheck(at, false)) << at;
  EXPECT_EQ(Food(), (std::vector<int>{0, 0, 0}));
  SetChain({});
  snake->bodyNodeData.erase(snake->bodyNodeData.begin() + 1);  // [-1, -3]
  snake->MergeCheckAll();                                      // the first check runs on a chain of two
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, -3}));
}

// Food eaten while a cascade's check waits pushes the cascade's run of three away from index 1: the check
// finds the food node there, and the whole chain is looked over before the wait is over.
TEST_F(PlayerSnakeTest, AFoodEatenDuringACascadesWaitLeavesNoRunOfThree) {
  SetChain({1, 1, 2, 2});
  snake->AddNodeToBody(1, 1, false);
  RunFor(0.2f);  // the 1s merged at 0.15 s; the new 2 makes 2 2 2, checked at 0.3 s
  ASSERT_EQ(Food(), (std::vector<int>{2, 2, 2}));
  snake->AddNodeToBody(0, 1, false);
  EXPECT_FALSE(snake->ChainSettled());
  RunFor(1);
  EXPECT_EQ(Food(), (std::vector<int>{0, 3}));
  EXPECT_EQ(Score(), 6);
  EXPECT_EQ(Level(), 3);
  EXPECT_TRUE(snake->ChainSettled());
}

// A check that finds nothing merges the run nearest the head and leaves the rest to the new node's own
// check. The highest type merges away and leaves no node, so what closes up where its run stood is looked
// over 0.15 s later, as that node would have been.
TEST_F(PlayerSnakeTest, ARunThatClosesUpWhereTheHighestTypeMergedAwayMergesToo) {
  SetChain({0, 0, 0, 3, 9, 9, 9, 3, 3});
  snake->AddNodeToBody(2, 1, false);
  RunFor(0.2f);  // the check at 1 found the 2: the 0s merged into a 1, checked at 0.3 s
  ASSERT_EQ(Food(), (std::vector<int>{2, 1, 3, 9, 9, 9, 3, 3}));
  RunFor(0.15f);  // that check found the 1 alone: the 9s merged away and the 3s closed up
  ASSERT_EQ(Food(), (std::vector<int>{2, 1, 3, 3, 3}));
  EXPECT_FALSE(snake->ChainSettled());
  RunFor(1);
  EXPECT_EQ(Food(), (std::vector<int>{2, 1, 4}));
  EXPECT_EQ(Score(), 9);
  EXPECT_TRUE(snake->ChainSettled());
}

// Any order of eating, at any pace, settles to a chain without a run of three once nothing is pending: of
// the lowest types, and of the highest, which merge away.
TEST_F(PlayerSnakeTest, EverySettledChainIsFreeOfRunsOfThree) {
  engine::Rng random(11);
  for (int round = 0; round < 80; ++round) {
    SCOPED_TRACE(round);
    const int lowest = round % 2 == 0 ? 0 : 6;
    SetChain({});
    for (int meal = 0; meal < 30; ++meal) {
      snake->AddNodeToBody(random.Range(lowest, lowest + 4), 1, false);
      RunFor(0.1f * static_cast<float>(random.Range(0, 3)));  // 0 to 0.2 s between meals
    }
    RunFor(3);
    ASSERT_TRUE(snake->ChainSettled());
    std::vector<int> food = Food();
    for (size_t i = 0; i + 2 < food.size(); ++i)
      ASSERT_FALSE(food[i] == food[i + 1] && food[i] == food[i + 2]) << "a run of three at " << i + 1;
  }
}

// The first pass merges three 0s and four 1s for 3 + 4 points. That brings the new 2 next to the
// two old ones, and the second pass adds 3, which makes 10.
TEST_F(PlayerSnakeTest, MergeCheckAllMergesRunsAnywhereAndRepeatsWhileTheyMerge) {
  SetChain({3, 0, 0, 0, 4, 1, 1, 1, 1, 2, 2});
  snake->MergeCheckAll();
  EXPECT_EQ(Food(), (std::vector<int>{3, 1, 4, 2, 2, 2}));  // both runs in one pass
  RunFor(0.2f);
  EXPECT_EQ(Food(), (std::vector<int>{3, 1, 4, 3}));  // the 2 2 2 that closed up, a pass later
  EXPECT_EQ(Score(), 10);
}

TEST_F(PlayerSnakeTest, TheClearPropRemovesNodeOnesTypeEverywhereThenMergesWhatClosedUp) {
  UserData::Instance().AddGoods(10003, 1);
  int pulses = 0;
  snake->clearNodeAction = [&pulses] { ++pulses; };
  // Node 1 is a 2, so all three 2s are to go, wherever they stand.
  SetChain({2, 0, 0, 2, 0, 1, 2, 1});
  snake->UseGoods(10003, 1);
  EXPECT_EQ(UserData::Instance().GetGoodsCount(10003), 0);
  // The effect shows at once, well before the nodes disappear.
  ASSERT_NE(snake->sceneObject->transform().Find("Effect_Clear"), nullptr);
  RunFor(0.3f);
  EXPECT_EQ(Food(), (std::vector<int>{2, 0, 0, 2, 0, 1, 2, 1}));  // the clear waits 0.4 s
  events.ids.clear();
  RunFor(0.1f);
  EXPECT_EQ(Food(), (std::vector<int>{0, 0, 0, 1, 1}));
  EXPECT_EQ(pulses, 1);
  app.RunFrame();
  // Clearing isn't eating, so only the refresh is raised.
  EXPECT_EQ(events.ids, (std::vector<GameEventID>{GameEventID::RefreshEatFood}));
  // The frame run for the events above counts as well, so two steps have passed since the clear,
  // enough for the 0.15 s wait.
  RunFor(0.1f);
  EXPECT_EQ(Food(), (std::vector<int>{1, 1, 1}));  // 0.15 s later the 0 0 0 that closed up merged
  RunFor(0.2f);
  EXPECT_EQ(Food(), (std::vector<int>{2}));  // and the check after that the 1 1 1 it made
  // Two merges of three nodes each; the cleared 2s earn nothing.
  EXPECT_EQ(Score(), 6);
}

// Without food, node 1 is the tail piece -2, and it is taken like any other type. Only -3 is
// spared, so the chain can shrink to two nodes.
TEST_F(PlayerSnakeTest, TheClearPropOnAFreshSnakeTakesTheFirstTailPiece) {
  UserData::Instance().AddGoods(10003, 2);
  snake->UseGoods(10003, 1);
  RunFor(0.5f);
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, -3}));
  snake->UseGoods(10003, 1);  // head marker and tail tip only: the prop is taken, nothing is removed
  RunFor(0.5f);
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, -3}));
  EXPECT_EQ(UserData::Instance().GetGoodsCount(10003), 0);
}

TEST_F(PlayerSnakeTest, TheClearPropNeverTakesTheTailTip) {
  UserData::Instance().AddGoods(10003, 1);
  SetChain({});
  snake->bodyNodeData.erase(snake->bodyNodeData.begin() + 1);  // [-1, -3]: node 1 is the tail tip
  snake->UseGoods(10003, 1);
  snake->AddNodeToBody(4, 1, false);  // the chain grows before the clear runs
  snake->AddNodeToBody(4, 1, false);
  RunFor(0.5f);
  // Node 1 was the tail tip when the prop was used. The 4s that arrive during the 0.4 s wait must
  // not be cleared in its place.
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, 4, 4, -3}));
}

TEST_F(PlayerSnakeTest, AMissingPropOpensQuickBuyAndLeavesTheChainAlone) {
  SetChain({0, 0});
  float hp = snake->GetPropertyValue(PropertyType::Hp);
  snake->UseGoods(10003, 1);
  snake->UseGoods(10000, 1);
  // Longer than the 0.4 s wait of the clear, so a clear started without stock would show up here.
  RunFor(1);
  EXPECT_EQ(quickBuys, (std::vector<int>{10003, 10000}));
  EXPECT_EQ(Food(), (std::vector<int>{0, 0}));
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), hp);
}

TEST_F(PlayerSnakeTest, TheLifePropAppliesItsEffectsAndShowsItsEffectOnTheHead) {
  UserData::Instance().AddGoods(10000, 1);
  snake->Property->SetPropertyValue(PropertyType::Hp, 1);
  snake->UseGoods(10000, 1);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), 3);
  engine::Transform* effect = snake->sceneObject->transform().Find("Effect_Life");
  ASSERT_NE(effect, nullptr);
  // Half a unit above the head.
  EXPECT_EQ(effect->position(), start + Vector3(0, 0.5f, 0));
  EXPECT_TRUE(quickBuys.empty());
}

TEST_F(PlayerSnakeTest, TheScoreEffectAppearsAtTheRunsFirstNodeOnTheNextTimerStep) {
  SetChain({0, 0, 0});
  // The head has moved half a step ahead of its marker: the run's first node is drawn halfway forward.
  snake->sceneObject->transform().SetPosition(start + Vector3(0, 0, 0.1f));
  snake->MergeCheck(1, false);
  engine::Transform& head = snake->sceneObject->transform();
  // A timer creates the effect, so there is nothing to find until a frame has run.
  EXPECT_EQ(head.Find("Effect_Score"), nullptr);
  app.RunFrame();
  engine::Transform* effect = head.Find("Effect_Score");
  ASSERT_NE(effect, nullptr);
  EXPECT_NEAR(effect->position().z, -0.1f, 1e-5);
  EXPECT_NEAR(effect->position().y, 1.1f, 1e-5);
}

TEST_F(PlayerSnakeTest, AMissingEffectModelStillMerges) {
  models.erase("BundleRes/Effect/Effect_Score.prefab");
  SetChain({0, 0, 0});
  EXPECT_TRUE(snake->MergeCheck(1, false));
  RunFor(0.2f);
  EXPECT_EQ(Food(), (std::vector<int>{1}));
  // A missing effect is only cosmetic and isn't reported as an error, unlike a missing player
  // model.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A base player leaves the registry when it dies. The snake stays, with its scene object, because
// Revive needs both.
TEST_F(PlayerSnakeTest, DeathMarksTheSnakeAndKeepsItRegistered) {
  snake->Die();
  EXPECT_TRUE(snake->isPlayerDie);
  app.RunFrame();
  EXPECT_EQ(events.dead, (std::vector<uint32_t>{snake->uID}));
  EXPECT_EQ(PlayerManager::Ins().GetPlayer<PlayerSnake>(snake->uID), snake);
  EXPECT_TRUE(snake->sceneObject);
}

// Death doesn't cancel checks that are already waiting, so the chain can still change on a dead
// snake.
TEST_F(PlayerSnakeTest, APendingMergeStillRunsAfterDeath) {
  SetChain({0, 0});
  snake->AddNodeToBody(0, 1, false);
  snake->Die();
  RunFor(0.2f);
  EXPECT_EQ(Food(), (std::vector<int>{1}));
}

TEST_F(PlayerSnakeTest, ReviveResetsTheChainAndHitPointsAndHoldsTheSnakeForHalfASecond) {
  SetChain({0, 1, 2, 3});
  engine::Transform& head = snake->sceneObject->transform();
  head.SetPosition({4, 1, 4});
  head.SetRotation(engine::Quaternion::Euler(0, 45, 0));
  // 3 - 10 stops at 0 and kills the snake through the normal hit-point check, not through a direct
  // call of Die.
  snake->Property->ChangeProperty(PropertyType::Hp, -10);
  ASSERT_TRUE(snake->isPlayerDie);

  snake->Revive();
  // The revived chain is shorter than a new one: the -2 piece is missing, and both nodes lie on
  // the start point, so the trail has no length yet.
  EXPECT_EQ(Types(*snake), (std::vector<int>{-1, -3}));
  EXPECT_EQ(snake->bodyNodeData[0].position, start);
  EXPECT_EQ(snake->bodyNodeData[1].position, start);
  EXPECT_EQ(head.position(), start);
  EXPECT_EQ(head.localRotation(), engine::Quaternion::identity());
  // Full MaxHp, not the starting value of 3.
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), 5);
  app.RunFrame();
  EXPECT_EQ(events.Count(GameEventID::PlayerRevive), 1);
  RunFor(0.3f);
  // 0.4 s after the revival the snake still counts as dead; the flag falls at 0.5 s, which the
  // last two frames pass.
  EXPECT_TRUE(snake->isPlayerDie);
  RunFor(0.2f);
  EXPECT_FALSE(snake->isPlayerDie);
}

TEST_F(PlayerSnakeTest, PendingChecksOfAnEndedSnakeAreDropped) {
  SetChain({0, 0});
  snake->AddNodeToBody(0, 1, false);
  // From here on `snake` points to an ended player, so the test looks only at the event log.
  PlayerManager::Dispose();
  RunFor(0.5f);  // the check finds the snake gone and does nothing
  EXPECT_TRUE(events.merges.empty());
}

TEST_F(PlayerSnakeTest, ASceneChangeDropsPendingMerges) {
  SetChain({0, 0});
  snake->AddNodeToBody(0, 1, false);
  app.scenes().LoadScene("GamePlay");
  RunFor(0.5f);
  // The snake itself outlives the scene, so its chain can be read; only the waiting check has
  // gone, and the run of three stays unmerged.
  EXPECT_EQ(Food(), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(events.merges.empty());
}

}  // namespace
}  // namespace playertest
