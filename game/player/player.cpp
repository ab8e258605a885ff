// Player: building an entity from its table row, its disposal and its level arithmetic; the bridge part
// and the behaviour parts it attaches.
#include "game/player/player.h"

#include <cmath>
#include <limits>

#include "engine/math/quaternion.h"
#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "game/core/class_registry.h"
#include "game/core/config_manager.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"

Player::~Player() = default;

bool Player::Init(uint32_t uid, int configID, const engine::Vector3& position) {
  uID = uid;
  config = Common::ConfigManager::Instance().GetConfigByID<Common::Config_Player>(configID);
  if (!config) {
    engine::Log::Error(engine::Cat("player ", uid, ": no player row ", configID, ", nothing is created"));
    return false;
  }
  // The property data is checked before anything is put into the scene, so a player that can't be built
  // leaves nothing behind.
  std::string error;
  std::unique_ptr<PlayerProperty> property = PlayerProperty::Create(*this, &error);
  if (!property) {
    engine::Log::Error(engine::Cat("player row ", configID, ": ", error, "; the player can't be built"));
    return false;
  }

  std::shared_ptr<engine::Prefab> model =
      PlayerLinks::LoadPrefab(engine::Cat("BundleRes/Prefab/", config->resName(), ".prefab"));
  if (model) {
    engine::GameObject* object = engine::Instantiate(*model, position, engine::Quaternion::identity());
    sceneObject = object;
    auto* bridge = object->AddComponent<PlayerComponent>();
    playerComponent = bridge;
    bridge->Init(*this);
  } else {
    engine::Log::Error("加载玩家模型失败");
  }

  Property = std::move(property);
  Skill = std::make_unique<PlayerSkill>(*this);
  Equip = std::make_unique<PlayerEquip>(*this);
  Goods = std::make_unique<PlayerGoods>(*this);
  Effect = std::make_unique<PlayerEffect>(*this);
  return true;
}

void Player::Dispose() {
  if (disposed_) return;
  disposed_ = true;
  if (PlayerComponent* bridge = playerComponent.get()) bridge->player = nullptr;
  if (engine::GameObject* object = sceneObject.get()) engine::Destroy(object);
}

void Player::Die() {
  PlayerManager::Ins().DestoryPlayer(uID);
}

void Player::UseGoods(int goodsID, int count) {
  Goods->Use(goodsID, count);
}

int64_t Player::GetNextLevelExp() const {
  float power = std::pow(3.0f, GetPropertyValue(PropertyType::Level));
  // 2^63 is the first float past the int64 range; infinity lands here too.
  if (!(power < 9.2233720368547758e18f)) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(power) - 1;
}

std::string Player::LogName() const {
  if (const engine::GameObject* object = sceneObject.get()) return object->name();
  return config ? config->resName() : std::string();
}

void PlayerComponent::Init(Player& owner) {
  player = &owner;
  if (!owner.config) return;
  auto& configs = Common::ConfigManager::Instance();
  const auto& behaviours = Common::ClassRegistry<engine::Component>::Instance();
  for (int32_t id : owner.config->component()) {
    const auto* row = configs.GetConfigByID<Common::Config_Player_Component>(id);
    if (!row) continue;  // the table lookup has logged the id
    std::string name = row->component();
    std::unique_ptr<engine::Component> part = behaviours.Create(name);
    if (!part) {
      engine::Log::Error(engine::Cat("player behaviour \"", name, "\" (component row ", id,
                                     ") is not a registered class; it is not attached"));
      continue;
    }
    gameObject()->AddComponent(std::move(part));
  }
}
