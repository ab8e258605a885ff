#pragma once
// The ids of a player's numeric properties. They are also the row ids of the property table, which gives
// each one its growth base.
#include <cstdint>

enum class PropertyType : int32_t {
  Level = 10000,      // food types below it are laid in the field; raised by merges and by experience
  Exp = 10001,        // experience; a checked change may raise Level
  Score = 10002,      // nodes merged in this game
  Hp = 10003,         // hit points, clamped to MaxHp; the player dies at 0
  Hurt = 10004,       // damage that the player's skill hits deal
  Armor = 10005,      // subtracted from damage taken
  TimeScale = 10006,  // not read
  CdRate = 10007,     // multiplies skill cool-downs
  MaxHp = 10008,      // upper bound of Hp; revival refills Hp to it
};
