#pragma once
// The shared set-up of the food field, eating and body display tests: a fresh app on a 1/64 s clock (so a
// flash's half-swing is exactly eight frames), fixture tables whose snake row attaches PlayerEat and
// PlayerSnakeBody, the models as small prefab documents with real trigger colliders, renderer models
// built from a one-triangle mesh, a flat terrain, and a log of the bus events these parts raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_assets.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/core/config_manager.h"
#include "game/core/game_event.h"
#include "game/data/data_links.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/custom_terrain.h"
#include "game/world/field_components.h"
#include "game/world/food_manager.h"
#include "game/world/instance_render.h"
#include "game/world/mount_food.h"
#include "game/world/player_eat.h"
#include "game/world/player_snake_body.h"
#include "game/world/snake_body_node.h"
#include "tests/support/log_capture.h"
#include "tests/support/text_table.h"

namespace fieldtest {

// The snake: level 1, 5 of 5 HP; it attaches PlayerEat (component row 1) and PlayerSnakeBody (row 2).
inline const char* const kPlayerTable =
    "Players\n"
    "id,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),goods(int[]),"
    "killEffect(int[]),component(int[]),des(string)\n"
    "10000,Snake,10000|10002|10003|10008,1|0|5|5,20001,0,0,30001,1|2,snake\n";
inline const char* const kPropertyTable =
    "Properties\nid,growUp(float),des(string)\n10000,0,level\n10002,0,score\n10003,0,hp\n10008,0,max hp\n";
inline const char* const kSkillTable =
    "Skills\n"
    "id,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des(string)\n"
    "20001,30001,1,0,Attack1,0.5,attack\n";
inline const char* const kEffectTable =
    "Effects\nid,propertyType(int),buff(float),buffType(int),des(string)\n30001,10003,1,0,hp +1\n";
inline const char* const kComponentTable =
    "Components\nid,component(string),des(string)\n1,PlayerEat,eat\n2,PlayerSnakeBody,body\n";

inline std::string FoodTable(int types) {
  std::string text = "Food\nid,resName(string),nodeType(int),splitCount(int),des(string)\n";
  for (int k = 0; k < types; ++k)
    text += std::to_string(10000 + k) + ",Food," + std::to_string(k) + ",3,food\n";
  return text;
}

// The head carries a small trigger; display nodes and food items carry their own triggers and tags.
inline const char* const kSnakeModel =
    R"({"root": {"name": "Snake", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.2}]}})";
inline const char* const kNodeModel =
    R"({"root": {"name": "snakeNode", "tag": "SnakeNode",
        "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.05}]}})";
inline const char* const kFoodModel =
    R"({"root": {"name": "Food", "tag": "Food",
        "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.3}]}})";
inline const char* const kHurtEffect = R"({"root": {"name": "Effect_Hurt"}})";
// What the instanced renderers take their mesh and material from.
inline const char* const kRendererModel =
    R"({"root": {"name": "model", "components": [{"type": "MeshFilter", "mesh": "Fixture/tri.obj"},
        {"type": "MeshRenderer", "materials": ["Fixture/instanced.mat"]}]}})";

// The events the eater and the body display raise or react to, in the order dispatched.
class BusLog : public Common::ListenerOwner {
 public:
  BusLog() {
    using Common::GameEventID;
    for (GameEventID id : {GameEventID::Hurt, GameEventID::EatFood, GameEventID::PlayerDie})
      Common::GameEvent::AddListener(id, Common::EventCallback(this, &BusLog::On));
  }
  void On(const Common::IEventData& evt) { ids.push_back(evt.GetType()); }
  int Count(Common::GameEventID id) const { return int(std::count(ids.begin(), ids.end(), id)); }
  std::vector<Common::GameEventID> ids;
};

class FieldTest : public ::testing::Test {
 protected:
  FieldTest() : app(engine::AppOptions{.fixedDelta = 1.0 / 64}) {
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    RegisterCustomTerrain();
    RegisterInstanceRenderComponents();
    game::RegisterWorldFieldComponents();
    Common::ConfigManager::Dispose();
    tables["BundleRes/Config/Config_Player.csv"] = kPlayerTable;
    tables["BundleRes/Config/Config_Player_Property.csv"] = kPropertyTable;
    tables["BundleRes/Config/Config_Player_Skill.csv"] = kSkillTable;
    tables["BundleRes/Config/Config_Player_Effect.csv"] = kEffectTable;
    tables["BundleRes/Config/Config_Player_Component.csv"] = kComponentTable;
    tables["BundleRes/Config/Config_Food.csv"] = FoodTable(30);
    Common::ConfigManager::Instance().SetTextSource(sftest::TextsFrom(tables));
    models["BundleRes/Prefab/Snake.prefab"] = kSnakeModel;
    models["BundleRes/Prefab/snakeNode.prefab"] = kNodeModel;
    models["BundleRes/Prefab/Food.prefab"] = kFoodModel;
    models["BundleRes/Effect/Effect_Hurt.prefab"] = kHurtEffect;
    PlayerLinks::SetPrefabLoader([this](const std::string& path) { return Model(path); });
    // Both instanced renderers draw a one-triangle mesh with an instancing material.
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh->SetTriangles({0, 1, 2});
    instanced->enableInstancing = true;
    engine::RenderAssets::SetLoaders({.mesh = [this](std::string_view) { return mesh; },
                                      .material = [this](std::string_view) { return instanced; }});
    InstanceRender::SetModelLoader([](const std::string& path) -> std::shared_ptr<engine::Prefab> {
      std::string error;
      return engine::Prefab::FromDocument(kRendererModel, path, error);
    });
    DataLinks::SetSelfPlayerId([this] { return selfId; });
  }
  ~FieldTest() override {
    InstanceRender::SetModelLoader(nullptr);
    engine::RenderAssets::SetLoaders({});
    Common::ConfigManager::Dispose();
  }

  // A model by path from `models`; nullptr (as the asset loader gives) for one that is not there.
  std::shared_ptr<engine::Prefab> Model(const std::string& path) {
    auto it = models.find(path);
    if (it == models.end()) return nullptr;
    std::string error;
    auto prefab = engine::Prefab::FromDocument(it->second, path, error);
    EXPECT_TRUE(prefab) << path << ": " << error;
    return prefab;
  }

  // A terrain at `position` over `mapSize`, flat at local height 0 unless given a height map.
  static CustomTerrain* Terrain(engine::Vector3 position = {}, engine::Vector2 mapSize = {30, 30},
                                std::optional<CustomTerrain::HeightMap> map = std::nullopt) {
    engine::GameObject* object = engine::GameObject::Create("Terrain");
    object->transform().SetPosition(position);
    auto* terrain = object->AddComponent<CustomTerrain>();
    terrain->mapSize = mapSize;
    terrain->SetHeightMap(map.value_or(CustomTerrain::HeightMap{.width = 1,
                                                                .height = 1,
                                                                .values = {0.0f},
                                                                .origin = {},
                                                                .spacing = {1, 1},
                                                                .bottom = 0,
                                                                .range = 0}));
    return terrain;
  }
  // The food field over `terrain`; it starts in the next frame.
  static FoodManager* Field(CustomTerrain* terrain, float cellSize = 2) {
    auto* field = engine::GameObject::Create("FoodManager")->AddComponent<FoodManager>();
    field->terrain = terrain;
    field->cellSize = cellSize;
    return field;
  }
  // The own snake at `position`, its parts started (one frame run; `beforeStart` runs before it).
  PlayerSnake* Snake(engine::Vector3 position = {0, 0.5f, 0},
                     const std::function<void(PlayerSnake*)>& beforeStart = nullptr) {
    PlayerSnake* snake = PlayerManager::Ins().CreatePlayer<PlayerSnake>(10000, position);
    EXPECT_TRUE(snake && snake->sceneObject);
    selfId = snake->uID;
    if (beforeStart) beforeStart(snake);
    app.RunFrame();
    return snake;
  }
  static engine::Transform& Head(PlayerSnake* snake) { return snake->sceneObject->transform(); }
  static PlayerEat* Eat(PlayerSnake* snake) { return snake->sceneObject->GetComponent<PlayerEat>(); }
  static PlayerSnakeBody* Body(PlayerSnake* snake) {
    return snake->sceneObject->GetComponent<PlayerSnakeBody>();
  }
  static float Hp(PlayerSnake* snake) { return snake->GetPropertyValue(PropertyType::Hp); }
  static std::vector<int> Types(const PlayerSnake& snake) {
    std::vector<int> types;
    for (const SnakeNodeData& node : snake.bodyNodeData)
      types.push_back(node.nodeType);
    return types;
  }
  // A scene object with a trigger of `radius`, tagged `tag`, at `position`.
  static engine::GameObject* Contact(const std::string& tag, engine::Vector3 position, float radius = 0.2f) {
    engine::GameObject* object = engine::GameObject::Create(tag);
    object->SetTag(tag);
    object->transform().SetPosition(position);
    auto* trigger = object->AddComponent<engine::SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = radius;
    return object;
  }
  void RunFor(float seconds) {
    int frames = static_cast<int>(seconds * 64 + 0.5f);
    for (int i = 0; i < frames; ++i)
      app.RunFrame();
  }

  // Declared first: built first, gone last.
  engine::App app;
  std::map<std::string, std::string> tables;
  std::map<std::string, std::string> models;
  std::shared_ptr<engine::Mesh> mesh = std::make_shared<engine::Mesh>("tri");
  std::shared_ptr<engine::Material> instanced = std::make_shared<engine::Material>();
  uint32_t selfId = 0;
  sftest::LogCapture log;
};

}  // namespace fieldtest
