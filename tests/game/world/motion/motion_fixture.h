#pragma once
// The shared set-up of the movement, input and camera tests: a fresh app on a fixed clock, the snake built
// from fixture tables with a head that carries a real CharacterController, a flat floor, a main camera,
// the own player's id, and a log of the movement and input events on the bus.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/math/quaternion.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/data/user_data.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/camera_motion.h"
#include "game/world/player_move.h"
#include "tests/support/log_capture.h"
#include "tests/support/text_table.h"

namespace motiontest {

// The snake row attaches PlayerMove (component row 10000); the other tables hold just what it needs.
inline const char* const kPlayerTable =
    "Players\n"
    "id,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),goods(int[]),"
    "killEffect(int[]),component(int[]),des(string)\n"
    "10000,Snake,10000|10003|10008,1|5|5,20001,0,0,30001,10000,snake\n";
inline const char* const kPropertyTable =
    "Properties\nid,growUp(float),des(string)\n10000,0,level\n10003,0,hp\n10008,0,max hp\n";
inline const char* const kSkillTable =
    "Skills\n"
    "id,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des(string)\n"
    "20001,30001,1,0,Attack1,0.5,attack\n";
inline const char* const kEffectTable =
    "Effects\nid,propertyType(int),buff(float),buffType(int),des(string)\n30001,10003,1,0,hp +1\n";
inline const char* const kComponentTable =
    "Components\nid,component(string),des(string)\n10000,PlayerMove,move\n";
inline const char* const kFoodTable =
    "Food\nid,resName(string),nodeType(int),splitCount(int),des(string)\n10000,Food0,0,3,food\n";

// The head: a capsule 1 high, so its centre stands 0.5 (plus the skin) above the ground.
inline const char* const kSnakeModel =
    R"({"root": {"name": "Snake", "components": [{"type": "CharacterController", "height": 1, "radius": 0.5}]}})";

// Every event the movement and the input sources raise, in the order dispatched.
class BusLog : public Common::ListenerOwner {
 public:
  BusLog() {
    using Common::GameEventID;
    for (GameEventID id : {GameEventID::PlayerWalk, GameEventID::InputMove, GameEventID::InputJump,
                           GameEventID::InputSubmit, GameEventID::InputPause, GameEventID::InputFire})
      Common::GameEvent::AddListener(id, Common::EventCallback(this, &BusLog::On));
  }
  void On(const Common::IEventData& evt) {
    ids.push_back(evt.GetType());
    if (auto* walk = evt.Get<float>()) walks.push_back(*walk);
    if (auto* move = evt.Get<Common::EventData_InputMove>()) moves.push_back(*move);
    if (auto* jump = evt.Get<Common::EventData_InputJump>()) jumps.push_back(jump->playerID);
    if (auto* fire = evt.Get<Common::EventData_Fire>()) fires.push_back(*fire);
  }
  int Count(Common::GameEventID id) const { return int(std::count(ids.begin(), ids.end(), id)); }
  void Clear() {
    ids.clear();
    walks.clear();
    moves.clear();
    jumps.clear();
    fires.clear();
  }

  std::vector<Common::GameEventID> ids;
  std::vector<float> walks;
  std::vector<Common::EventData_InputMove> moves;
  std::vector<uint32_t> jumps;
  std::vector<Common::EventData_Fire> fires;
};

class MotionTest : public ::testing::Test {
 protected:
  explicit MotionTest(double fixedDelta = 0.1) : app(engine::AppOptions{.fixedDelta = fixedDelta}) {
    engine::RegisterPhysicsComponents();
    game::RegisterWorldMotionComponents();
    Common::ConfigManager::Dispose();
    tables["BundleRes/Config/Config_Player.csv"] = kPlayerTable;
    tables["BundleRes/Config/Config_Player_Property.csv"] = kPropertyTable;
    tables["BundleRes/Config/Config_Player_Skill.csv"] = kSkillTable;
    tables["BundleRes/Config/Config_Player_Effect.csv"] = kEffectTable;
    tables["BundleRes/Config/Config_Player_Component.csv"] = kComponentTable;
    tables["BundleRes/Config/Config_Food.csv"] = kFoodTable;
    Common::ConfigManager::Instance().SetTextSource(sftest::TextsFrom(tables));
    PlayerLinks::SetPrefabLoader([](const std::string& path) -> std::shared_ptr<engine::Prefab> {
      if (path != "BundleRes/Prefab/Snake.prefab") return nullptr;
      std::string error;
      auto prefab = engine::Prefab::FromDocument(kSnakeModel, path, error);
      EXPECT_TRUE(prefab) << error;
      return prefab;
    });
    DataLinks::SetSelfPlayerId([this] { return selfId; });
  }
  ~MotionTest() override { Common::ConfigManager::Dispose(); }

  // A wide box floor whose top is at y = 0.
  static engine::BoxCollider* Floor() {
    auto* floor = engine::GameObject::Create("Floor")->AddComponent<engine::BoxCollider>();
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->size = {400, 1, 400};
    return floor;
  }
  // The main camera, turned by Euler angles (pitch, yaw).
  static engine::GameObject* Camera(float pitch, float yaw, engine::Vector3 position = {0, 10, -10}) {
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    camera->transform().SetPositionAndRotation(position, engine::Quaternion::Euler(pitch, yaw, 0));
    return camera;
  }
  // The own snake at `position`, its PlayerMove started (one frame run). It sets off at once unless
  // `waitForSteering`, as a game's snake does, has it wait for the first steer.
  PlayerSnake* Snake(engine::Vector3 position = {0, 0.6f, 0}, bool waitForSteering = false) {
    PlayerSnake* snake = PlayerManager::Ins().CreatePlayer<PlayerSnake>(10000, position);
    EXPECT_TRUE(snake && snake->sceneObject);
    if (PlayerMove* move = snake && snake->sceneObject ? Move(snake) : nullptr)
      move->waitForSteering = waitForSteering;
    selfId = snake->uID;
    app.RunFrame();
    EXPECT_TRUE(Move(snake) && Move(snake)->started());
    return snake;
  }
  static PlayerMove* Move(PlayerSnake* snake) { return snake->sceneObject->GetComponent<PlayerMove>(); }
  static engine::Transform& Head(PlayerSnake* snake) { return snake->sceneObject->transform(); }
  // The head's heading in degrees, in (-180, 180]: 0 along +z, 90 along +x.
  static float Yaw(PlayerSnake* snake) {
    float y = Head(snake).eulerAngles().y;
    return y > 180 ? y - 360 : y;
  }
  // Raises a stick state for `player` (the own one by default); dispatched in the next frame.
  void Stick(float horizontal, float vertical, std::optional<uint32_t> player = std::nullopt) {
    Common::GameEvent::TriggerEvent(
        Common::GameEventID::InputMove,
        Common::EventData_InputMove{player.value_or(selfId), horizontal, vertical});
  }
  void Jump(std::optional<uint32_t> player = std::nullopt) {
    Common::GameEvent::TriggerEvent(Common::GameEventID::InputJump,
                                    Common::EventData_InputJump{player.value_or(selfId)});
  }
  // Frames with the same stick held (sent before each frame, as a source does).
  void Hold(float horizontal, float vertical, int frames) {
    for (int i = 0; i < frames; ++i) {
      Stick(horizontal, vertical);
      app.RunFrame();
    }
  }

  // Declared first: built first, gone last.
  engine::App app;
  std::map<std::string, std::string> tables;
  uint32_t selfId = 0;
  sftest::LogCapture log;
};

}  // namespace motiontest
