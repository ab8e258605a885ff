// The play field without rendering: one simulated frame with a 300-node snake gliding over a full food
// field (trail step, 300 display nodes into two renderers, their rebuilds, the food refill check, the
// physics step with every trigger), and one refill of an empty field.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/core/config_manager.h"
#include "game/data/data_links.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/custom_terrain.h"
#include "game/world/field_components.h"
#include "game/world/food_manager.h"
#include "game/world/instance_render.h"
#include "game/world/mount_food.h"
#include "game/world/player_snake_body.h"

namespace {

// Runs the play field on in-memory content, with no asset files. Table and Model stand in for the
// config tables and prefabs, and Bench installs them as loaders before it creates the ground, the
// food field and the snake, because creating the player draws on both. SetChain then gives the
// snake its body data and Steer moves its head before each simulated frame. One benchmark times
// such frames once the body and food are complete; the other empties the food field with the clock
// stopped and times only the refill.
std::optional<std::string> Table(const std::string& path) {
  if (path == "BundleRes/Config/Config_Player.csv")
    return "Players\nid,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),"
           "goods(int[]),killEffect(int[]),component(int[]),des(string)\n"
           "10000,Snake,10000|10002|10003|10008,1|0|5|5,20001,0,0,0,1|2,snake\n";
  if (path == "BundleRes/Config/Config_Player_Property.csv")
    return "Properties\nid,growUp(float),des(string)\n10000,0,l\n10002,0,s\n10003,0,h\n10008,0,m\n";
  if (path == "BundleRes/Config/Config_Player_Component.csv")
    return "Parts\nid,component(string),des(string)\n1,PlayerEat,eat\n2,PlayerSnakeBody,body\n";
  if (path == "BundleRes/Config/Config_Player_Skill.csv")
    return "Skills\nid,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des("
           "string)\n20001,0,1,0,Attack,0.5,attack\n";
  if (path == "BundleRes/Config/Config_Food.csv") {
    std::string text = "Food\nid,resName(string),nodeType(int),splitCount(int),des(string)\n";
    // Thirty rows, ids 10000 to 10029 with node types 0 to 29: the same range of types that
    // SetChain deals out to the body.
    for (int k = 0; k < 30; ++k)
      text += std::to_string(10000 + k) + ",Food," + std::to_string(k) + ",3,food\n";
    return text;
  }
  return std::nullopt;
}

std::shared_ptr<engine::Prefab> Model(const std::string& path) {
  const char* text = nullptr;
  if (path == "BundleRes/Prefab/Snake.prefab")
    text =
        R"({"root": {"name": "Snake", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.2}]}})";
  else if (path == "BundleRes/Prefab/snakeNode.prefab")
    text = R"({"root": {"name": "snakeNode", "tag": "SnakeNode",
               "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.08}]}})";
  else if (path == "BundleRes/Prefab/Food.prefab")
    text = R"({"root": {"name": "Food", "tag": "Food",
               "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.3}]}})";
  // A path not listed above has no model, and the caller gets null.
  if (!text) return nullptr;
  std::string error;
  return engine::Prefab::FromDocument(text, path, error);
}

// A fresh app with a 30 x 30 flat floor, its food field, and the own snake at the floor's height.
class Bench {
 public:
  Bench() {
    engine::Log::SetStderrLevel(engine::LogLevel::Error);
    // The prefabs name their components by type string, so the types are registered before any
    // prefab is built.
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    RegisterCustomTerrain();
    RegisterInstanceRenderComponents();
    game::RegisterWorldFieldComponents();
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(&Table);
    PlayerLinks::SetPrefabLoader(&Model);
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    material->enableInstancing = true;
    // Both loaders ignore the requested name and return the one shared triangle and material,
    // which is why the model below can call its mesh and material just "m". They capture this, so
    // they must not outlive the Bench.
    engine::RenderAssets::SetLoaders({.mesh = [this](std::string_view) { return mesh; },
                                      .material = [this](std::string_view) { return material; }});
    InstanceRender::SetModelLoader([](const std::string& path) {
      std::string error;
      return engine::Prefab::FromDocument(
          R"({"root": {"name": "model", "components": [{"type": "MeshFilter", "mesh": "m"},
              {"type": "MeshRenderer", "materials": ["m"]}]}})",
          path, error);
    });
    engine::GameObject* ground = engine::GameObject::Create("Terrain");
    terrain = ground->AddComponent<CustomTerrain>();
    // A single sample of height 0 makes the ground flat.
    terrain->SetHeightMap({.width = 1, .height = 1, .values = {0.0f}, .spacing = {1, 1}});
    field = engine::GameObject::Create("FoodManager")->AddComponent<FoodManager>();
    field->terrain = terrain;
    // 10000 is the one row in the player table. Its component list 1|2 leads to PlayerEat and
    // PlayerSnakeBody, and BM_FieldFrame later fetches the latter from the scene object.
    snake = PlayerManager::Ins().CreatePlayer<PlayerSnake>(10000, {0, 0.5f, 0});
    uint32_t id = snake->uID;
    // The id is captured by value, so the link depends neither on the local variable nor on the
    // snake object.
    DataLinks::SetSelfPlayerId([id] { return id; });
  }
  ~Bench() {
    // The destructor body runs before the members are destroyed, so the loaders that use mesh and
    // material are gone before those are released.
    InstanceRender::SetModelLoader(nullptr);
    engine::RenderAssets::SetLoaders({});
    Common::ConfigManager::Dispose();
  }

  // The chain [-1, <foods> ..., -2, -3] of `length` entries, trailing behind the head.
  void SetChain(int length) {
    snake->bodyNodeData.clear();
    for (int i = 0; i < length; ++i) {
      SnakeNodeData node;
      node.position = {0, 0.5f, -0.2f * static_cast<float>(i)};
      // The head test comes first, then the two tail markers. With length 301, entry 0 is -1,
      // entry 299 is -2 and entry 300 is -3; those between cycle through all 30 food types, as
      // entry 1 gives 7 and entry 5 gives 35 % 30 = 5.
      node.nodeType = i == 0 ? -1 : i == length - 2 ? -2 : i == length - 1 ? -3 : (i * 7) % 30;
      snake->bodyNodeData.push_back(node);
    }
  }
  // The head runs round a circle of radius 10 at 2 units a second, above the food: a 300-node body (60
  // units) never reaches round to it.
  void Steer() {
    // Speed over frame rate over radius gives the angle per frame: 2 / 60 / 10 = 1/300 radian, an
    // arc of 1/30 unit. The 60 has to match the app's fixedDelta, and the 10 the radius used
    // below.
    angle += 2.0f / 60 / 10;
    snake->sceneObject->transform().SetPosition({10 * std::sin(angle), 3, 10 * std::cos(angle)});
  }

  // Declared first, so the app is built before the other members and destroyed after them.
  engine::App app{engine::AppOptions{.fixedDelta = 1.0 / 60}};
  std::shared_ptr<engine::Mesh> mesh = std::make_shared<engine::Mesh>("tri");
  std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
  CustomTerrain* terrain = nullptr;
  FoodManager* field = nullptr;
  PlayerSnake* snake = nullptr;
  float angle = 0;
};

void BM_FieldFrame(benchmark::State& state) {
  Bench bench;
  int nodes = static_cast<int>(state.range(0));
  bench.SetChain(nodes + 1);       // the head marker plus one display node per entry behind it
  for (int i = 0; i < 120; ++i) {  // the field fills and the body settles into the circle
    bench.Steer();
    bench.app.RunFrame();
  }
  PlayerSnakeBody* body = bench.snake->sceneObject->GetComponent<PlayerSnakeBody>();
  // A body still growing or a field still filling would make the frames cheaper than the case
  // meant here. SkipWithError ahead of the loop keeps the timed part from running at all.
  if (static_cast<int>(body->bodyNodes.size()) != nodes) state.SkipWithError("the body is not fully shown");
  if (static_cast<int>(bench.field->idleCellIndex.size()) != bench.field->idleCellCount)
    state.SkipWithError("the food field is not full");
  for (auto _ : state) {
    bench.Steer();
    bench.app.RunFrame();
  }
  state.counters["food"] = static_cast<double>(bench.field->renderFood->items().size());
  state.counters["nodes"] = static_cast<double>(body->bodyNodes.size());
}
BENCHMARK(BM_FieldFrame)->Arg(300)->Unit(benchmark::kMicrosecond);

// Filling the 68 empty cells of a 15 x 15 field (the items pooled, so placing reuses them).
void BM_FieldRefill(benchmark::State& state) {
  Bench bench;
  // Lifts the snake 50 units, well clear of the items on the floor, before the frame that first
  // fills the field.
  bench.snake->sceneObject->transform().SetPosition({0, 50, 0});
  bench.app.RunFrame();
  std::vector<MountFood*> items;
  for (auto _ : state) {
    state.PauseTiming();
    items.clear();
    // Items are gathered first and cleared afterwards, so ClearFood is not called while the scene
    // is being walked. The activeSelf test leaves out those that are switched off.
    engine::DefaultScene().ForEachObject([&](engine::GameObject* object) {
      if (auto* item = object->GetComponent<MountFood>(); item && object->activeSelf()) items.push_back(item);
    });
    for (MountFood* item : items)
      bench.field->ClearFood(*item);
    state.ResumeTiming();
    bench.field->RefreshFood();
  }
  // The list is rebuilt in each iteration, so this is the number of active items found at the
  // start of the last one, not a total over the run.
  state.counters["placed"] = static_cast<double>(items.size());
}
BENCHMARK(BM_FieldRefill)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
