#pragma once
// Player: one entity of the game, tying together a row of the player table, the scene object built from
// the row's model, and five logic parts: properties, skills, equipment, props and effects.
// PlayerComponent: the bridge on that scene object back to the entity; it attaches the behaviour parts
// the row lists, and those parts find their player through it.
//
// Players are made, numbered and found by PlayerManager (player_manager.h), which owns them; everything
// else keeps a player's id, or a pointer only for the span of a call. Main thread only.
//
//   Player* snake = PlayerManager::Ins().GetPlayer<Player>(id);
//   float hp = snake->GetPropertyValue(PropertyType::Hp);
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/core/config_rows.h"
#include "game/player/player_effect.h"
#include "game/player/player_equip.h"
#include "game/player/player_goods.h"
#include "game/player/player_property.h"
#include "game/player/player_skill.h"
#include "game/player/property_type.h"

class PlayerComponent;

class Player : public std::enable_shared_from_this<Player> {
 public:
  Player() = default;
  virtual ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Destroys the scene object and unhooks the bridge; the entity is finished from then on. Idempotent.
  virtual void Dispose();
  // Builds the entity from player row `configID`: its model instanced at `position` (with the row's
  // behaviour parts attached), then the property, skill, equipment, prop and effect parts. A model that
  // can't be loaded is logged ("加载玩家模型失败") and leaves the entity without a scene object. False
  // (logged) when the row is missing or its property data is broken: such a player can't be built.
  virtual bool Init(uint32_t uid, int configID, const engine::Vector3& position);
  // The base player leaves the registry; the snake overrides this.
  virtual void Die();
  // Uses props through Goods; the snake overrides this.
  virtual void UseGoods(int goodsID, int count);

  // The Exp value at which the next level is reached: 3^Level - 1 (largest int64 when out of range).
  int64_t GetNextLevelExp() const;
  float GetPropertyValue(PropertyType property) const { return Property->GetPropertyValue(property); }
  float GetPropertyConfig(PropertyType property) const { return Property->GetPropertyConfig(property); }
  // A checked change (see PlayerProperty::ChangeProperty).
  void AddPropertyValue(PropertyType propertyType, float value) {
    Property->ChangeProperty(propertyType, value);
  }
  bool UseSkill(int skillIndex, int animIndex) { return Skill->Use(skillIndex, animIndex); }
  float HitSkill(int skillIndex, uint32_t otherPlayer) { return Skill->Hit(skillIndex, otherPlayer); }
  void GotSkill(int skillIndex, uint32_t otherPlayer) { Skill->Got(skillIndex, otherPlayer); }
  void UseEffect(const std::vector<int32_t>& effects, int count) { Effect->Apply(effects, count); }
  void UseEquip(int equipID) { Equip->Use(equipID); }
  void AddEquip(int equipID) { Equip->Add(equipID, 1); }
  void RemoveEquip(int equipID) { Equip->Remove(equipID, 1); }
  void AddGoods(int goodsID, int count) { Goods->Add(goodsID, count); }
  void RemoveGoods(int goodsID, int count) { Goods->Remove(goodsID, count); }

  // True once Dispose() ran. Delayed work that outlives a call checks it before touching the player.
  bool disposed() const { return disposed_; }
  // The name for log lines: the scene object's, else the row's model name.
  std::string LogName() const;

  // Readable by every part; set by Init.
  engine::WeakPtr<engine::GameObject> sceneObject;  // empty if the model couldn't be loaded
  engine::WeakPtr<PlayerComponent> playerComponent;
  uint32_t uID = 0;
  const Common::Config_Player* config = nullptr;
  std::unique_ptr<PlayerProperty> Property;
  std::unique_ptr<PlayerSkill> Skill;
  std::unique_ptr<PlayerEquip> Equip;
  std::unique_ptr<PlayerGoods> Goods;
  std::unique_ptr<PlayerEffect> Effect;
  // Game-clock time until which the player darts ahead (an evasion's dash); movement reads it.
  float dashUntil = -1;

  // Fights between players. What hurt this player last (a bite, or running into another's body) and whose
  // it was (0: nobody's), read when it dies to credit the killer; the players it has killed; and the game
  // time until which bites miss it (an evasion's dash).
  enum class HurtKind { None, Bite, Body };
  HurtKind lastHurtKind = HurtKind::None;
  uint32_t lastHurtBy = 0;
  int kills = 0;
  float dodgeUntil = -1;
  // Notes the hurt that is about to land: `by` 0 for hazards and the map edge.
  void NoteHurt(HurtKind kind, uint32_t by) {
    lastHurtKind = kind;
    lastHurtBy = by;
  }

 private:
  bool disposed_ = false;
};

// The bridge from the player's scene object to the entity. Behaviour parts read `player` in their Start,
// by which time the player is registered and its logic parts exist. `player` reads null once the entity
// was disposed.
class PlayerComponent final : public engine::Component {
  SF_COMPONENT(PlayerComponent)
 public:
  // Attaches one behaviour part per id of the row's `component` list, in order, each resolved by class
  // name through Common::ClassRegistry<engine::Component>. A row that is missing or names no registered
  // class is logged as an error and skipped; the other parts are still attached.
  void Init(Player& owner);

  Player* player = nullptr;
};
