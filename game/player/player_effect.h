#pragma once
// Effects: rows of the effect table, each changing one property by an absolute amount or by a fraction of
// the property's starting value. Skills, equipment, props and kill rewards name lists of them; PlayerEffect
// turns such a list into checked property changes on its player. Main thread only.
#include <cstdint>
#include <vector>

#include "game/player/property_type.h"

class Player;

// One resolved effect row.
struct EffectValue {
  PropertyType property{};
  float value = 0;       // the row's buff
  int32_t buffType = 0;  // 0: value is an absolute amount; else a fraction of the starting value
};

class PlayerEffect {
 public:
  explicit PlayerEffect(Player& owner) : player(&owner) {}

  // One entry per id, in order; an id without a row is left out (the table lookup logs it).
  std::vector<EffectValue> GetEffect(const std::vector<int32_t>& effects) const;
  // Applies each effect `count` times through ChangeProperty, so Exp and Hp get their checks; a negative
  // count takes effects back. Each amount is truncated toward zero to a whole number, so 0.5 applied once
  // changes nothing; an amount that is not a finite int32 becomes -2147483648.
  void Apply(const std::vector<int32_t>& effects, int count);

  Player* player;
};
