// The self-steering snakes' choice of heading on plain geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/steering_planner.h"

namespace {

using engine::Vector2;
using planner::ChoosePath;
using planner::FieldView;
using planner::Obstacle;
using planner::PlannerSettings;

// A head at the origin running along +y (world +z) at 2 units/s, turning 10 degrees a frame.
FieldView Open() {
  FieldView v;
  v.head = {0, 0};
  v.forward = {0, 1};
  v.speed = 2;
  v.turnLimit = 10;
  v.frameTime = 1.0f / 30;
  return v;
}

TEST(SteeringGeometry, TurnsClockwiseAndMeasuresSignedYaw) {
  Vector2 right = planner::Turn({0, 1}, 90);
  EXPECT_NEAR(right.x, 1, 1e-5f);
  EXPECT_NEAR(right.y, 0, 1e-5f);
  EXPECT_NEAR(planner::SignedYaw({0, 1}, {1, 0}), 90, 1e-4f);
  EXPECT_NEAR(planner::SignedYaw({0, 1}, {-1, 0}), -90, 1e-4f);
  EXPECT_NEAR(planner::SignedYaw({0, 1}, {0, -1}), 180,
              1e-4f);  // straight behind turns clockwise, as movement does
}

TEST(SteeringGeometry, DistancesToShapes) {
  // A box turned 45 degrees: its corner points along +x.
  Obstacle box = Obstacle::Box({0, 0}, {1, 1}, {1, 1});
  EXPECT_NEAR(box.Distance({std::sqrt(2.0f) + 0.5f, 0}), 0.5f, 1e-4f);
  EXPECT_EQ(box.Distance({0.2f, 0.2f}), 0);  // inside
  EXPECT_NEAR(Obstacle::Circle({3, 0}, 1).Distance({0, 0}), 2, 1e-5f);
  Obstacle seg = Obstacle::Segment({-1, 2}, {1, 2}, 0.5f);
  EXPECT_NEAR(seg.Distance({0, 0}), 1.5f, 1e-5f);
  EXPECT_NEAR(seg.Distance({3, 2}), 1.5f, 1e-5f);
}

TEST(SteeringPlanner, HeadsForFoodAndEatsWhatLiesAhead) {
  FieldView v = Open();
  v.food = {{0, 1.5f}, {-6, 6}};
  planner::Plan plan = ChoosePath(v, PlannerSettings{});
  EXPECT_EQ(plan.food, 0);
  EXPECT_NEAR(plan.offset, 0, 10.5f);

  // Food off to the right, out of the horizon: the plan turns right, toward it.
  v.food = {{8, 3}};
  plan = ChoosePath(v, PlannerSettings{});
  EXPECT_EQ(plan.food, -1);
  EXPECT_EQ(plan.target, 0);
  EXPECT_GT(plan.offset, 20);
}

TEST(SteeringPlanner, PassesOverFoodInsideTheTurningCircle) {
  FieldView v = Open();
  v.turnLimit = 5;                   // radius = 2 / (150 deg/s) = 0.76
  v.food = {{0.7f, 0.1f}, {-5, 5}};  // the first sits inside the right-hand circle
  planner::Plan plan = ChoosePath(v, PlannerSettings{});
  EXPECT_EQ(plan.target, 1);
}

TEST(SteeringPlanner, TurnsAwayFromAWallAndTheEdgeAhead) {
  for (bool edge : {false, true}) {
    FieldView v = Open();
    Obstacle wall = Obstacle::Box({0, 2}, {1, 0}, {20, 0.25f});  // across the way, 1.75 ahead
    wall.edge = edge;
    v.obstacles = {wall};
    v.food = {{0, 5}};  // behind the wall: not worth the hit
    planner::Plan plan = ChoosePath(v, PlannerSettings{});
    EXPECT_FALSE(std::isfinite(plan.hitTime)) << edge;
    EXPECT_GT(std::fabs(plan.offset), 60) << edge;
    EXPECT_FALSE(plan.jump) << edge;
  }
}

TEST(SteeringPlanner, PrefersTheSideWithRoom) {
  FieldView v = Open();
  // A wall ahead, and a hazard crowding the left-hand way out.
  v.obstacles = {Obstacle::Box({0, 1.6f}, {1, 0}, {20, 0.2f}), Obstacle::Circle({-1.2f, 0.5f}, 0.4f)};
  planner::Plan plan = ChoosePath(v, PlannerSettings{});
  EXPECT_FALSE(std::isfinite(plan.hitTime));
  EXPECT_GT(plan.offset, 0);  // clockwise: to the right
}

TEST(SteeringPlanner, KeepsClearOfItsOwnBody) {
  FieldView v = Open();
  // The body lies across the way ahead, with food just beyond it.
  for (float x = -3; x <= 3; x += 0.2f)
    v.body.push_back({x, 1.2f});
  v.food = {{0, 2}};
  planner::Plan plan = ChoosePath(v, PlannerSettings{});
  EXPECT_FALSE(std::isfinite(plan.hitTime));
  EXPECT_EQ(plan.food, -1);
}

TEST(SteeringPlanner, WhatTheHeadStandsWithinBlocksOnlyPathsClosingIn) {
  FieldView v = Open();
  // The neck: trail points right behind the head, closer than the room the body needs.
  for (float z = -0.3f; z >= -3; z -= 0.2f)
    v.body.push_back({0, z});
  v.food = {{0, 3}};
  planner::Plan plan = ChoosePath(v, PlannerSettings{});
  EXPECT_FALSE(std::isfinite(plan.hitTime));
  EXPECT_NEAR(plan.offset, 0, 10.5f);
  // Brushing a wall on the left: straight on and away are fine, into it is not.
  v.body.clear();
  v.obstacles = {Obstacle::Box({-0.5f, 0}, {1, 0}, {0.1f, 20})};
  v.food = {{-3, 1}};  // beyond the wall
  plan = ChoosePath(v, PlannerSettings{});
  EXPECT_FALSE(std::isfinite(plan.hitTime));
  EXPECT_GE(plan.offset, 0);
}

TEST(SteeringPlanner, JumpsOnlyWhenEveryWayCollidesSoon) {
  FieldView v = Open();
  v.obstacles = {Obstacle::Circle({0, 0.9f}, 0.3f),       Obstacle::Circle({0.9f, 0}, 0.3f),
                 Obstacle::Circle({-0.9f, 0}, 0.3f),      Obstacle::Circle({0, -0.9f}, 0.3f),
                 Obstacle::Circle({0.64f, 0.64f}, 0.3f),  Obstacle::Circle({-0.64f, 0.64f}, 0.3f),
                 Obstacle::Circle({0.64f, -0.64f}, 0.3f), Obstacle::Circle({-0.64f, -0.64f}, 0.3f)};
  EXPECT_TRUE(ChoosePath(v, PlannerSettings{}).jump);
  v.obstacles = {Obstacle::Circle({0, 1.6f}, 0.3f)};  // one post ahead: steer around it
  planner::Plan plan = ChoosePath(v, PlannerSettings{});
  EXPECT_FALSE(plan.jump);
  EXPECT_FALSE(std::isfinite(plan.hitTime));
}

TEST(SteeringPlanner, ReusesThePreviousCourseOnATie) {
  FieldView v = Open();  // nothing at all around: any heading is as good
  Vector2 previous = planner::Turn({0, 1}, 25);
  EXPECT_EQ(ChoosePath(v, PlannerSettings{}, &previous).offset, 25);
  EXPECT_EQ(ChoosePath(v, PlannerSettings{}).offset, 0);
}

}  // namespace
