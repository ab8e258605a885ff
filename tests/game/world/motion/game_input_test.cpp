// The keyboard and game-pad source: GameInput over the engine's named axes and buttons.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/world/game_input.h"
#include "tests/game/world/motion/motion_fixture.h"

using Common::GameEventID;
using engine::GameObject;
using motiontest::BusLog;
using motiontest::MotionTest;

namespace {

TEST_F(MotionTest, GameInputSendsTheSticksEveryFrameAndEachFreshPressOnceInOrder) {
  selfId = 7;
  GameObject::Create("[Input]")->AddComponent<GameInput>();
  BusLog bus;
  engine::Input::InjectAxis(engine::GamepadAxis::LeftX, 1);
  engine::Input::InjectAxis(engine::GamepadAxis::LeftY, -1);
  // Escape, the back key, is the scene's to answer (it pauses only when nothing is open to close).
  for (engine::KeyCode key : {engine::KeyCode::K, engine::KeyCode::J, engine::KeyCode::Escape,
                              engine::KeyCode::P, engine::KeyCode::Return, engine::KeyCode::Space})
    engine::Input::InjectKey(key, true);
  app.RunFrames(2);  // raised in the first frame, dispatched in the second
  const std::vector<GameEventID> firstFrame = {GameEventID::InputMove,   GameEventID::InputJump,
                                               GameEventID::InputSubmit, GameEventID::InputPause,
                                               GameEventID::InputFire,   GameEventID::InputFire};
  ASSERT_GE(bus.ids.size(), firstFrame.size());
  EXPECT_EQ(std::vector<GameEventID>(bus.ids.begin(), bus.ids.begin() + 6), firstFrame);
  EXPECT_EQ(bus.moves[0].playerID, 7u);
  EXPECT_FLOAT_EQ(bus.moves[0].Horizontal, 1);
  EXPECT_FLOAT_EQ(bus.moves[0].Vertical, -1);
  EXPECT_EQ(bus.jumps, std::vector<uint32_t>{7});
  ASSERT_EQ(bus.fires.size(), 2u);
  EXPECT_EQ(bus.fires[0].skillIndex, 0);
  EXPECT_EQ(bus.fires[1].skillIndex, 1);
  EXPECT_EQ(bus.fires[0].attackPlayerID, 7u);
  EXPECT_EQ(bus.fires[1].attackPlayerID, 7u);

  // Held buttons don't fire again; the stick goes on every frame, also at rest.
  engine::Input::InjectAxis(engine::GamepadAxis::LeftX, 0);
  engine::Input::InjectAxis(engine::GamepadAxis::LeftY, 0);
  bus.Clear();
  app.RunFrames(3);
  EXPECT_EQ(bus.ids, std::vector<GameEventID>(3, GameEventID::InputMove));
  EXPECT_FLOAT_EQ(bus.moves.back().Horizontal, 0);
  EXPECT_FLOAT_EQ(bus.moves.back().Vertical, 0);
}

TEST_F(MotionTest, GameInputSteersTheSnakeFromTheKeyboard) {
  Floor();
  // Snake() also sets selfId to the new snake's id, so the key events address it.
  PlayerSnake* snake = Snake();
  GameObject::Create("[Input]")->AddComponent<GameInput>();
  engine::Input::InjectKey(engine::KeyCode::RightArrow, true);
  app.RunFrames(6);
  // Even at the smallest limit of 5 degrees a frame, the five frames after the first dispatch
  // allow 25.
  EXPECT_GT(Yaw(snake), 10);
  engine::Input::InjectKey(engine::KeyCode::RightArrow, false);
  engine::Input::InjectKey(engine::KeyCode::Space, true);
  // One frame raises the jump and the next delivers it; Space stays held, yet counts once.
  app.RunFrames(2);
  EXPECT_EQ(Move(snake)->currJumpCount, 1);
}

}  // namespace
