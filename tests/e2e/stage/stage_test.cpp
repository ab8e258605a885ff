// The play and menu scenes as the program runs them, from the built bundles: they load without an error, the
// play scene makes the snake with its controller, trigger and flashing head, and a few hundred frames of
// keyboard steering drive the head over the island without it sinking into the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine/animation/animator.h"
#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/content/assets_manager.h"
#include "game/core/game_event.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/ui/ui_assets.h"
#include "game/world/custom_terrain.h"
#include "game/world/food_manager.h"
#include "game/world/game_main_player_effect.h"
#include "game/world/mount_food.h"
#include "game/world/player_move.h"
#include "tests/support/composed_program.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::KeyCode;
using engine::Vector3;
using sftest::OwnSnake;

// The head's origin stands this far above the ground it rests on.
constexpr float kHeadAboveGround = 0.175f;

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts the hurts and deaths the bus reports.
class ContactLog : public Common::ListenerOwner {
 public:
  ContactLog() {
    Common::GameEvent::AddListener(Common::GameEventID::Hurt, this, &ContactLog::OnHurt);
    Common::GameEvent::AddListener(Common::GameEventID::PlayerDie, this, &ContactLog::OnDie);
  }
  void OnHurt(const Common::IEventData&) { ++hurts; }
  void OnDie(const Common::IEventData&) { ++deaths; }
  int hurts = 0;
  int deaths = 0;
};

class StageTest : public ::testing::Test {
 protected:
  // `gpu`: the headless GPU renderer (falling back to the null one where there is none); else null.
  void Start(bool gpu) {
    // These games are not a player's first: the controls page stays shut.
    render = sftest::StartProgram(app, dataDir.path(), {.width = 270, .height = 480, .gpu = gpu});
    ASSERT_TRUE(render);
    // Page layouts are the screens' content, checked with their pages: the shipped one where it exists,
    // else a bare element, so the scenes are judged on their own.
    Common::UIAssets::Ins().SetLayoutSource([](const std::string& path) -> std::optional<std::string> {
      if (auto shipped = ReadFile(sftest::AssetRoot() / path)) return shipped;
      std::string name = std::filesystem::path(path).stem().string();
      return R"({"root": {"name": ")" + name +
             R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}]}})";
    });
  }
  ~StageTest() override { sftest::EndProgram(render, app); }

  bool Load(const std::string& scene) {
    bool loaded = app->scenes().LoadSceneNow(scene);
    app->RunFrame();  // the entries start
    return loaded;
  }

  std::string Errors() const {
    std::string text;
    for (const auto& line : log.Lines())
      if (line.level == engine::LogLevel::Error) text += line.text + "\n";
    return text;
  }

  CustomTerrain* Terrain() const { return app->scenes().active().FindObjectOfType<CustomTerrain>(); }

  // Puts the head down on the ground at (x, z), heading along +z, its trail gathered behind it.
  void PlaceHead(PlayerSnake& snake, float x, float z) {
    CustomTerrain* terrain = Terrain();
    Vector3 at(x, terrain->SampleHeight({x, 0, z}) + terrain->transform()->position().y + kHeadAboveGround,
               z);
    snake.sceneObject->transform().SetPositionAndRotation(at, engine::Quaternion::identity());
    for (SnakeNodeData& node : snake.bodyNodeData)
      node.position = at;
  }

  sftest::LogCapture log;
  sftest::TempDir dataDir;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::RenderSystem> render;
};

TEST_F(StageTest, ThePlayAndMenuScenesLoadFromTheBundlesWithoutAnError) {
  Start(true);
  ASSERT_TRUE(Load("GamePlay"));
  app->RunFrames(30);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors();
  ASSERT_NE(Terrain(), nullptr);
  EXPECT_TRUE(Terrain()->gameObject()->GetComponent<engine::MeshCollider>()->mesh())
      << "the terrain collides with the surface it draws";

  log.Clear();
  ASSERT_TRUE(Load("Main"));
  // The parade's snake walks its path behind the menu.
  auto* parade = app->scenes().active().FindObjectOfType<GameMainPlayerEffect>();
  ASSERT_NE(parade, nullptr);
  PlayerSnake* snake = parade->snake();
  ASSERT_NE(snake, nullptr);
  ASSERT_TRUE(snake->sceneObject);
  Vector3 before = snake->sceneObject->transform().position();
  app->RunFrames(30);
  Vector3 after = snake->sceneObject->transform().position();
  EXPECT_GT(Vector3::Distance(before, after), 1.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors();
}

TEST_F(StageTest, ThePlaySceneMakesTheSnakeWithItsControllerTriggerFlashingHeadAndBite) {
  Start(false);
  ASSERT_TRUE(Load("GamePlay"));
  PlayerSnake* snake = OwnSnake();
  ASSERT_NE(snake, nullptr);
  engine::GameObject* head = snake->sceneObject.get();
  ASSERT_NE(head, nullptr);
  EXPECT_NE(head->GetComponent<PlayerMove>(), nullptr);

  auto* controller = head->GetComponent<engine::CharacterController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(controller->isTrigger);
  engine::Collider* trigger = nullptr;
  for (auto* collider : head->GetComponents<engine::Collider>())
    if (collider->isTrigger && collider->takesPart()) trigger = collider;
  ASSERT_NE(trigger, nullptr) << "the head's contacts come through an enabled trigger on the head itself";

  // The flash drives the first material of the head's first child.
  ASSERT_GT(head->transform().childCount(), 0);
  auto* renderer = head->transform().GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  std::shared_ptr<engine::Material> skin = renderer->sharedMaterial();
  ASSERT_NE(skin, nullptr);
  ASSERT_NE(skin->shader(), nullptr);
  for (const char* property : {"_MainColor", "_Smoothness", "_Alpha"})
    EXPECT_TRUE(skin->HasProperty(property)) << property;

  // The attack key bites: the first combo step plays and reaches its attack frame; the evasion key rolls.
  auto* animator = head->GetComponent<engine::Animator>();
  ASSERT_NE(animator, nullptr);
  engine::Input::InjectKey(KeyCode::J, true);
  app->RunFrames(2);
  engine::Input::InjectKey(KeyCode::J, false);
  EXPECT_TRUE(animator->IsPlaying("Attack1"));
  app->RunFrames(6);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "AnimFarmEvent_Attack:0"));
  app->RunFrames(10);
  engine::Input::InjectKey(KeyCode::K, true);
  app->RunFrames(2);
  engine::Input::InjectKey(KeyCode::K, false);
  EXPECT_TRUE(animator->IsPlaying("Evasion"));
  app->RunFrames(15);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors();
}

TEST_F(StageTest, KeyboardSteeringDrivesTheHeadOverTheTerrainWithoutFallingThrough) {
  Start(false);
  ASSERT_TRUE(Load("GamePlay"));
  PlayerSnake* snake = OwnSnake();
  ASSERT_TRUE(snake && snake->sceneObject);
  engine::Transform& head = snake->sceneObject->transform();
  CustomTerrain* terrain = Terrain();
  ASSERT_NE(terrain, nullptr);
  const float terrainY = terrain->transform()->position().y;

  app->RunFrames(30);  // the head drops from its start onto the ground
  // A lap on the open meadow north of the start: up, right, down, left, each key held a while.
  struct Leg {
    KeyCode key;
    int frames;
  };
  const Leg lap[] = {
      {KeyCode::UpArrow, 45}, {KeyCode::RightArrow, 30}, {KeyCode::DownArrow, 45}, {KeyCode::LeftArrow, 30}};
  float travelled = 0, minX = 1e9f, maxX = -1e9f, worstSink = 0, worstLift = 0;
  Vector3 last = head.position();
  int frames = 0;
  for (int round = 0; round < 2; ++round) {
    for (const Leg& leg : lap) {
      engine::Input::InjectKey(leg.key, true);
      for (int i = 0; i < leg.frames; ++i, ++frames) {
        app->RunFrame();
        Vector3 p = head.position();
        travelled += Vector3::Distance(p, last);
        last = p;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        float ground = terrain->SampleHeight(p) + terrainY;
        float above = p.y - kHeadAboveGround - ground;
        worstSink = std::min(worstSink, above);
        worstLift = std::max(worstLift, above);
      }
      engine::Input::InjectKey(leg.key, false);
    }
  }
  ASSERT_EQ(frames, 300);
  EXPECT_FALSE(snake->isPlayerDie);
  // Always under way at its speed (2 units a second for 10 s), less what turning and sliding cost.
  EXPECT_GT(travelled, 15.0f);
  // The keys turned it both ways.
  EXPECT_GT(maxX - minX, 1.0f);
  // It rode on the ground the whole way: never below it, never floating.
  EXPECT_GT(worstSink, -0.1f);
  EXPECT_LT(worstLift, 0.15f);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors();
}

TEST_F(StageTest, AHazardHurtsOnceTheMapEdgeKillsOnceAndFoodIsEaten) {
  Start(false);
  ASSERT_TRUE(Load("GamePlay"));
  PlayerSnake* snake = OwnSnake();
  ASSERT_TRUE(snake && snake->sceneObject);
  ContactLog contacts;
  const float fullHp = snake->GetPropertyValue(PropertyType::Hp);
  ASSERT_GE(fullHp, 2);
  // The snake waits for the player's first steer; a tap of the up key sets it off, straight ahead.
  engine::Input::InjectKey(KeyCode::UpArrow, true);
  app->RunFrame();
  engine::Input::InjectKey(KeyCode::UpArrow, false);
  app->RunFrame();

  // Running head-on into a hazard costs one hit point: the head's trigger and its controller both meet
  // it, and only one of them may count.
  engine::GameObject* hazard = nullptr;
  app->scenes().active().ForEachObject([&](engine::GameObject* o) {
    if (!hazard && o->CompareTag("Hurt")) hazard = o;
  });
  ASSERT_NE(hazard, nullptr);
  Vector3 h = hazard->transform().position();
  PlaceHead(*snake, h.x, h.z - 1.6f);
  app->RunFrames(45);
  EXPECT_EQ(contacts.hurts, 1);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), fullHp - 1);

  // Food under the head goes into the body, right behind the head.
  FoodManager* field = FoodManager::Instance();
  ASSERT_NE(field, nullptr);
  MountFood* food = nullptr;
  for (MountFood* item : app->scenes().active().FindObjectsOfType<MountFood>())
    if (!food && item->nodeType == 0) food = item;
  ASSERT_NE(food, nullptr) << "the field lays food of the first type";
  const size_t chain = snake->bodyNodeData.size();
  Vector3 f = food->transform()->position();
  PlaceHead(*snake, f.x, f.z);
  app->RunFrames(2);
  EXPECT_FALSE(food->gameObject()->activeSelf()) << "the eaten item went back to the pool";
  ASSERT_EQ(snake->bodyNodeData.size(), chain + 1);
  EXPECT_EQ(snake->bodyNodeData[1].nodeType, 0);

  // Heading out to sea, the map's edge ends the game, once.
  PlaceHead(*snake, 0, 11.5f);
  app->RunFrames(45);
  EXPECT_EQ(contacts.deaths, 1);
  EXPECT_TRUE(snake->isPlayerDie);
  EXPECT_EQ(snake->GetPropertyValue(PropertyType::Hp), 0);
  EXPECT_GT(snake->sceneObject->transform().position().z, 12.5f) << "it died at the water, not before";
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors();
}

}  // namespace
