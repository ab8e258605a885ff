// The snake head's frame: steering and the controller's move over a hilly 96 x 96-quad terrain strewn
// with food triggers, alone (MoveCtrl) and as a whole frame of the app with the snake built from its row
// (bus dispatch of the stick, PlayerMove, collision sync and trigger contacts).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "engine/app/app.h"
#include "engine/math/quaternion.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/player_move.h"

using namespace engine;

namespace {

// Times the head on one hilly scene at two depths: BM_MoveCtrl calls the controller code directly,
// while BM_SnakeFrame sends stick events and runs whole frames. Both construct their App first,
// let World fill the scene, and steer with StickAt. Hills shapes the terrain mesh and also sets
// the food heights, so the two must keep using the same function. BM_SnakeFrame also sets
// process-wide config, prefab and player state, and disposes of both managers when it ends.
float Hills(float x, float z) {
  return 1.5f * std::sin(x * 0.4f) * std::cos(z * 0.3f) + 0.3f * std::sin(z * 1.7f) + 1.0f;
}

// The terrain, 225 food triggers on it and a main camera looking down at 45 degrees.
void World() {
  GameObject* terrain = GameObject::Create("terrain");
  terrain->SetLayer(Layers::Terrain);
  // The grid starts at -15 and spans 30 units on both axes, so a quad is 30 / 96 = 0.3125 units
  // wide.
  terrain->AddComponent<MeshCollider>()->SetMesh(
      std::make_shared<CollisionMesh>(CollisionMesh::HeightGrid(96, 96, -15, -15, 30, 30, Hills)));
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 15; ++j) {
      // Positions run from -14 to 14 in steps of 2, which keeps the outermost items 1 unit inside
      // the terrain's edge.
      float x = -14 + 2 * float(i), z = -14 + 2 * float(j);
      GameObject* item = GameObject::Create("food");
      item->SetTag("Food");
      // The lift equals the sphere's radius, so a trigger rests on the surface instead of being
      // half buried.
      item->transform().SetPosition({x, Hills(x, z) + 0.3f, z});
      auto* s = item->AddComponent<SphereCollider>();
      s->radius = 0.3f;
      s->isTrigger = true;
    }
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  camera->transform().SetPositionAndRotation({0, 10, -10}, Quaternion::Euler(45, 0, 0));
}

// A stick sweeping slowly round, so the head keeps turning and crosses the terrain in circles.
Vector3 StickAt(int frame) {
  // At 0.01 radians a frame a full turn takes about 628 frames, and the stick vector keeps length
  // 1 throughout.
  float a = float(frame) * 0.01f;
  return {std::cos(a), 0, std::sin(a)};
}

void BM_MoveCtrl(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  App app(AppOptions{.fixedDelta = 1.0 / 60});
  World();
  GameObject* head = GameObject::Create("head");
  head->transform().SetPosition({8, 5, 0});
  auto* cc = head->AddComponent<CharacterController>();
  cc->height = 1;
  auto* move = head->AddComponent<PlayerMove>();
  move->controller = cc;
  move->SetEnabled(false);  // no player behind it: MoveCtrl is driven here, not by the frame
  app.RunFrame();
  int frame = 0;
  for (auto _ : state) {
    // The unit stick is doubled, so the vector passed has length 2 whatever its direction.
    move->MoveCtrl(2 * StickAt(frame), -15);
    // Every 1024th call leaves the timed region to run a frame; without it the queued events would
    // pile up over a long run. The frame count carries on, so the heading doesn't jump.
    if (++frame % 1024 == 0) {
      state.PauseTiming();
      app.RunFrame();  // drains the PlayerWalk events
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(head->transform().position());
}
BENCHMARK(BM_MoveCtrl);

// Config texts keyed by the path they are asked for under, built once. Each has a title line, a
// header line and then rows, with | between the items of an array. The ids must agree across
// tables: player 10000 names skill 20001, whose effect is 30001, and component 10000, which is
// PlayerMove.
const std::map<std::string, std::string>& Tables() {
  static const std::map<std::string, std::string> tables = {
      {"BundleRes/Config/Config_Player.csv",
       "Players\nid,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),"
       "goods(int[]),killEffect(int[]),component(int[]),des(string)\n"
       "10000,Snake,10000|10003|10008,1|5|5,20001,0,0,30001,10000,snake\n"},
      {"BundleRes/Config/Config_Player_Property.csv",
       "Properties\nid,growUp(float),des(string)\n10000,0,level\n10003,0,hp\n10008,0,max hp\n"},
      {"BundleRes/Config/Config_Player_Skill.csv",
       "Skills\nid,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),"
       "des(string)\n20001,30001,1,0,Attack1,0.5,attack\n"},
      {"BundleRes/Config/Config_Player_Effect.csv",
       "Effects\nid,propertyType(int),buff(float),buffType(int),des(string)\n30001,10003,1,0,hp +1\n"},
      {"BundleRes/Config/Config_Player_Component.csv",
       "Components\nid,component(string),des(string)\n10000,PlayerMove,move\n"},
      {"BundleRes/Config/Config_Food.csv",
       "Food\nid,resName(string),nodeType(int),splitCount(int),des(string)\n10000,Food0,0,3,food\n"},
  };
  return tables;
}

void BM_SnakeFrame(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  App app(AppOptions{.fixedDelta = 1.0 / 60});
  RegisterPhysicsComponents();
  game::RegisterWorldMotionComponents();
  // Drops config left by an earlier run, since the library may call this function several times
  // while it settles on an iteration count.
  Common::ConfigManager::Dispose();
  // A path outside the tables gives nullopt, so nothing is read from disk here.
  Common::ConfigManager::Instance().SetTextSource([](const std::string& path) -> std::optional<std::string> {
    auto it = Tables().find(path);
    if (it == Tables().end()) return std::nullopt;
    return it->second;
  });
  // Whatever path is asked for, the answer is the same one-object snake. The loader has to be in
  // place before CreatePlayer, as do the component registrations above.
  PlayerLinks::SetPrefabLoader([](const std::string& path) -> std::shared_ptr<Prefab> {
    std::string error;
    return Prefab::FromDocument(
        R"({"root": {"name": "Snake", "components": [{"type": "CharacterController", "height": 1}]}})", path,
        error);
  });
  World();
  PlayerSnake* snake = PlayerManager::Ins().CreatePlayer<PlayerSnake>(10000, {8, 5, 0});
  // The id is copied into the lambda, so the link doesn't hold on to the snake itself.
  DataLinks::SetSelfPlayerId([id = snake->uID] { return id; });
  app.RunFrame();
  int frame = 0;
  for (auto _ : state) {
    Vector3 stick = StickAt(frame++);
    // Sent before RunFrame so that the frame timed with it handles this stick position; y is left
    // out because it is 0.
    Common::GameEvent::TriggerEvent(Common::GameEventID::InputMove,
                                    Common::EventData_InputMove{snake->uID, stick.x, stick.z});
    app.RunFrame();
  }
  benchmark::DoNotOptimize(snake->sceneObject->transform().position());
  // Players go before the config they were built from, and both go while the App is still alive,
  // as it is destroyed on return.
  PlayerManager::Dispose();
  Common::ConfigManager::Dispose();
}
BENCHMARK(BM_SnakeFrame);

}  // namespace

BENCHMARK_MAIN();
