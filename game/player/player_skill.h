#pragma once
// PlayerSkill: a player's skills (slot 0 attack, slot 1 evasion), the time each was last used, and skill
// hits between two players. A use succeeds once the skill's cool-down for the combo step, scaled by the
// CdRate property, has passed on the game clock. A hit boosts the hitter with the skill's effects for the
// skill's time, deals its Hurt property less the victim's Armor, and gives the killer the victim's kill
// effects. Main thread only.
#include <cstdint>
#include <vector>

#include "game/core/config_rows.h"

class Player;

class PlayerSkill {
 public:
  // Reads the owner's skill ids; a slot whose skill row is missing stays empty (and is logged).
  explicit PlayerSkill(Player& owner);

  // The effect ids of skill `index` (empty for an unknown slot).
  std::vector<int32_t> GetEffect(int index) const;
  // How long the skill's hit effects last: 0 undoes them at once, a negative time never.
  float GetSkillTime(int index) const;
  // Tries to use skill `index` at combo step `animIndex`: true, and the use time renewed, once the
  // cool-down has passed; else logs "技能还在冷却中" and returns false.
  bool Use(int index, int animIndex);
  // Seconds of cool-down left at that combo step, 0 when ready.
  float CDTime(int index, int animIndex) const;
  // This player's skill `index` lands; returns the damage (its Hurt, boosted by the skill's effects).
  float Hit(int index, uint32_t otherPlayer);
  // This player is hit by skill `index` of player `otherPlayer`.
  void Got(int index, uint32_t otherPlayer);

  Player* player;
  std::vector<const Common::Config_Player_Skill*> skillList;  // nullptr for a missing row
  std::vector<std::vector<float>> cdList;                     // each skill's cool-down per combo step
  std::vector<float> skillTime;                               // game time of each skill's last use

 private:
  // Skill `index` or nullptr (logged) when there is no such slot.
  const Common::Config_Player_Skill* SkillAt(int index) const;
  // Copied from the rows at creation, so a hit parses nothing.
  std::vector<std::vector<int32_t>> effectList_;
  std::vector<float> timeList_;
};
