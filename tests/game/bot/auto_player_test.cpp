// The bot on a real little field: physics colliders with the game's tags, the snake's real movement fed by
// GameInput from the bot's injected stick and keys, a camera turned off the world axes, and the flow's
// death, revive and home.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "game/bot/auto_player.h"
#include "game/bot/game_command.h"
#include "game/player/game_manager.h"
#include "game/world/game_input.h"
#include "tests/game/world/motion/motion_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// What the head ran into. Food goes away when touched, as eating takes it off the floor.
class ContactProbe final : public engine::Component {
  SF_COMPONENT(ContactProbe)
 public:
  void OnTriggerEnter(engine::Collider& other) override {
    GameObject* o = other.gameObject();
    if (o->CompareTag("Food")) {
      ++food;
      o->SetActive(false);
    } else if (o->CompareTag("Hurt")) {
      ++hurt;
    } else if (o->CompareTag("OutMap")) {
      ++edge;
    }
  }
  int food = 0, hurt = 0, edge = 0;
};

class BotField : public motiontest::MotionTest {
 protected:
  BotField() : MotionTest(1.0 / 30) {
    // Every scene is an empty document; the test builds the play field itself.
    app.scenes().SetSceneSource(
        [](const std::string&) { return std::optional<std::string>(R"({"objects": []})"); });
    app.scenes().LoadSceneNow(GameManager::kPlayScene);
    GameManager::Ins();
    GameObject::Create("[Input]")->AddComponent<GameInput>();
  }

  template <class C>
  static C* Thing(const char* tag, Vector3 at, Vector3 euler = {}) {
    GameObject* o = GameObject::Create(tag);
    o->SetTag(tag);
    o->transform().SetPositionAndRotation(at, engine::Quaternion::Euler(euler.x, euler.y, euler.z));
    C* c = o->AddComponent<C>();
    c->isTrigger = true;
    return c;
  }
  static void Food(float x, float z) { Thing<engine::SphereCollider>("Food", {x, 0.5f, z})->radius = 0.3f; }
  // An arena of side 2 x half with its edge on every side.
  static void Arena(float half) {
    for (int side = 0; side < 4; ++side) {
      float along = side < 2 ? 0 : (side == 2 ? half : -half);
      float across = side < 2 ? (side == 0 ? half : -half) : 0;
      auto* wall = Thing<engine::BoxCollider>("OutMap", {along, 1, across});
      wall->size = side < 2 ? Vector3{2 * half, 2, 1} : Vector3{1, 2, 2 * half};
    }
  }
  // The own snake with the probe on its head; the bot's view of it is the flow's own player.
  PlayerSnake* OwnSnake(Vector3 at = {0, 0.6f, 0}) {
    PlayerSnake* snake = Snake(at);
    GameManager::Ins().playerIDSelf = snake->uID;
    probe = snake->sceneObject->AddComponent<ContactProbe>();
    return snake;
  }

  ContactProbe* probe = nullptr;
};

TEST_F(BotField, EatsItsWayAroundHazardsAndNeverTouchesTheEdge) {
  Floor();
  Camera(45, 35, {0, 10, -10});
  Arena(8);
  // Hazards of every outline the scan knows: a box, a turned box, a post, a lying log.
  Thing<engine::BoxCollider>("Hurt", {0, 0.5f, 3})->size = {3, 1, 0.6f};
  Thing<engine::BoxCollider>("Hurt", {-4, 0.5f, -3}, {0, 40, 0})->size = {2.5f, 1, 0.5f};
  Thing<engine::SphereCollider>("Hurt", {4, 0.5f, -2})->radius = 0.6f;
  auto* log = Thing<engine::CapsuleCollider>("Hurt", {3.5f, 0.4f, 4.5f}, {0, 0, 90});
  log->radius = 0.3f;
  log->height = 3;
  // A tree: solid, harmless, but in the way; and a low step the head just climbs.
  {
    GameObject* tree = GameObject::Create("Tree");
    tree->transform().SetPosition({-3, 1, 3});
    tree->AddComponent<engine::CapsuleCollider>()->radius = 0.4f;
    GameObject* step = GameObject::Create("Step");
    step->transform().SetPosition({0, 0.05f, -3.5f});
    step->AddComponent<engine::BoxCollider>()->size = {2, 0.1f, 2};
  }
  // A kill plane far under the field walls nothing off.
  Thing<engine::BoxCollider>("OutMap", {0, -20, 0})->size = {100, 1, 100};
  const std::vector<std::pair<float, float>> foods = {{0, 5},     {0, 4.2f}, {-5, 5},  {5, 6},   {-6, 0},
                                                      {6, 1},     {-2, -5},  {3, -5},  {-4, -1}, {2, 1.5f},
                                                      {-1, 6.5f}, {6, -6},   {-6, -6}, {1, -2}};
  for (auto [x, z] : foods)
    Food(x, z);
  PlayerSnake* snake = OwnSnake();
  bot::AutoPlayer bot(app, {.seed = 3});
  float lowest = 1e9f;
  for (int frame = 0; frame < 1200; ++frame) {
    app.RunFrame();
    lowest = std::min(lowest, Head(snake).position().y);
  }
  EXPECT_GE(probe->food, 9) << "of " << foods.size();
  EXPECT_EQ(probe->hurt, 0);
  EXPECT_EQ(probe->edge, 0);
  EXPECT_GT(lowest, 0.2f);  // it stayed on the floor, inside the arena
  EXPECT_LT(std::fabs(Head(snake).position().x), 8);
  EXPECT_LT(std::fabs(Head(snake).position().z), 8);
}

TEST_F(BotField, SteersWithTheArrowKeysWhenNoStickIsMapped) {
  engine::InputMapping keysOnly = engine::InputMapping::Defaults();
  for (engine::AxisMapping& axis : keysOnly.axes)
    axis.hasGamepadAxis = false;
  engine::Input::SetMapping(keysOnly);
  std::vector<engine::InputEvent> sent;
  int observer =
      engine::Input::AddEventObserver([&](const engine::InputEvent& e, int) { sent.push_back(e); });
  Floor();
  Food(4, 0.5f);  // off to the right
  PlayerSnake* snake = OwnSnake();
  bot::AutoPlayer bot(app, {.seed = 1});
  app.RunFrames(30);
  engine::Input::RemoveEventObserver(observer);
  EXPECT_NE(std::find(sent.begin(), sent.end(), engine::InputEvent::Key(engine::KeyCode::RightArrow, true)),
            sent.end());
  for (const engine::InputEvent& e : sent)
    EXPECT_NE(e.type, engine::InputEvent::Type::GamepadAxis);
  EXPECT_GT(Head(snake).position().x, 0.5f);
}

TEST_F(BotField, ItsAttentionLapsesOnlyOnceTiredAndTheStickThenStays) {
  Floor();
  Food(0, 6);
  OwnSnake();
  bot::AutoPlayer bot(app, {.seed = 2, .focusTime = 2, .lapseEvery = 0.5f, .lapseMin = 1, .lapseMax = 1});
  std::vector<engine::InputEvent> sent;
  int observer =
      engine::Input::AddEventObserver([&](const engine::InputEvent& e, int) { sent.push_back(e); });
  app.RunFrames(55);  // still fresh
  EXPECT_EQ(bot.lapses(), 0);
  int guard = 0;
  while (!bot.lapsing() && ++guard < 300)
    app.RunFrame();
  ASSERT_TRUE(bot.lapsing());
  EXPECT_EQ(bot.lapses(), 1);
  app.RunFrame();  // what the lapse's first step sent is processed now
  sent.clear();
  app.RunFrames(20);  // the thumb stays put
  EXPECT_TRUE(sent.empty());
  engine::Input::RemoveEventObserver(observer);
}

TEST_F(BotField, JumpsWhenEveryWayIsShut) {
  Floor();
  for (int i = 0; i < 10; ++i) {
    float a = float(i) * 36 * engine::Mathf::Deg2Rad;
    Thing<engine::SphereCollider>("Hurt", {1.15f * std::sin(a), 0.5f, 1.15f * std::cos(a)})->radius = 0.3f;
  }
  PlayerSnake* snake = OwnSnake();
  float start = Head(snake).position().y, highest = start;
  bot::AutoPlayer bot(app, {.seed = 1});
  for (int frame = 0; frame < 20; ++frame) {
    app.RunFrame();
    highest = std::max(highest, Head(snake).position().y);
  }
  EXPECT_GE(bot.jumps(), 1);
  EXPECT_GE(Move(snake)->currJumpCount, 1);
  EXPECT_GT(highest, start + 0.2f);
}

TEST_F(BotField, RevivesWhileItHasRevivesThenGoesHomeAndStartsTheNextGame) {
  Floor();
  PlayerSnake* snake = OwnSnake();
  UserData& data = UserData::Instance();
  ASSERT_TRUE(data.isInit());
  data.AddGoods(bot::AutoPlayer::kReviveGoodsId, 1);
  std::vector<std::string> commands;
  int observer =
      bot::GameCommand::AddObserver([&](const bot::GameCommand& c) { commands.push_back(c.Encode()); });
  // No pages here: the bot performs the buttons' operations itself, at once.
  bot::AutoPlayer bot(app, {.seed = 1, .menuWait = 0.5f, .overWait = 1, .buttonGrace = 0});

  snake->Die();
  app.RunFrames(20);  // 0.67 s: the bot waits as the over page does
  EXPECT_TRUE(commands.empty());
  app.RunFrames(20);
  EXPECT_EQ(commands, std::vector<std::string>{"GameRevive"});
  EXPECT_EQ(data.GetGoodsCount(bot::AutoPlayer::kReviveGoodsId), 0);
  app.RunFrames(30);  // alive again after 0.5 s, and off it goes
  EXPECT_FALSE(snake->isPlayerDie);

  snake->Die();
  app.RunFrames(40);
  EXPECT_EQ(commands, (std::vector<std::string>{"GameRevive", "GameOver"}));
  ASSERT_TRUE(app.scenes().active().name() == GameManager::kMainScene);
  app.RunFrames(20);  // half a second in the menu, then start
  EXPECT_EQ(commands, (std::vector<std::string>{"GameRevive", "GameOver", "GamePlay"}));
  app.RunFrames(2);
  EXPECT_EQ(app.scenes().active().name(), GameManager::kPlayScene);
  EXPECT_EQ(data.GetGoodsCount(bot::AutoPlayer::kEnergyGoodsId), 9);
  EXPECT_EQ(bot.revives(), 1);
  EXPECT_EQ(bot.homes(), 1);
  EXPECT_EQ(bot.gamesStarted(), 1);
  bot::GameCommand::RemoveObserver(observer);
}

}  // namespace
