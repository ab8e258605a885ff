#pragma once
// PlayerProperty: a player's numeric properties (level, experience, score, hit points, ...), their starting
// values and growth bases, all from the player's table row.
//
// Two paths change a value. The unchecked one (AddPropertyValue, SetPropertyValue) only stores. The checked
// one (ChangeProperty) also runs CheckExp after an Exp change, which may raise the level and regrow every
// growing property, and CheckHp after an Hp change, which clamps to MaxHp and kills the player at 0.
// Merges take the unchecked path, effects the checked one; hurt adds unchecked and then calls CheckHp.
//
// A property the row does not list does not exist for the player: reads give -1, adds give 0 and change
// nothing. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "game/player/property_type.h"

class Player;

class PlayerProperty {
 public:
  // Reads the owner's row: propertyType[i] starts at propertyDefault[i] and grows with the growUp of its
  // property row. nullptr (with *error set) when the row's property data is broken: a property without a
  // property row, fewer defaults than properties, or a property listed twice.
  static std::unique_ptr<PlayerProperty> Create(Player& player, std::string* error);

  // The current value, or -1 when the player lacks the property.
  float GetPropertyValue(PropertyType propertyType) const;
  // The starting value, or -1 when the player lacks the property.
  float GetPropertyConfig(PropertyType propertyType) const;
  bool HasProperty(PropertyType propertyType) const { return propertyDic.count(Key(propertyType)) != 0; }

  // Unchecked add: the new value, or 0 (and no change) when the player lacks the property.
  float AddPropertyValue(PropertyType propertyType, float add);
  // Unchecked set; nothing when the player lacks the property.
  void SetPropertyValue(PropertyType propertyType, float value);
  // Checked add: AddPropertyValue, then CheckExp for Exp or CheckHp for Hp.
  void ChangeProperty(PropertyType propertyType, float addValue);

  // `hp` is the value just stored: above MaxHp it is cut to MaxHp; at or below 0 it becomes 0 and the
  // owner dies.
  void CheckHp(float hp);
  // Raises Level to the level `exp` has reached (level k from 3^(k-1) - 1 experience) and regrows the
  // properties. Experience never lowers the level.
  void CheckExp(float exp);
  // Every growing property becomes (1 + growth base)^level x its starting value, damage taken included.
  void GrowUp(float level);

  Player* player;
  // Property id -> current value, starting value, growth base (0: does not grow). Same keys in all three.
  std::map<int, float> propertyDic;
  std::map<int, float> propertyConfigDic;
  std::map<int, float> growUpDic;

 private:
  explicit PlayerProperty(Player& owner) : player(&owner) {}
  static int Key(PropertyType type) { return static_cast<int>(type); }
};
