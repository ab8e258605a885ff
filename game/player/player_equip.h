#pragma once
// PlayerEquip: the equipment a player holds and wears, at most one item per slot, with the worn items'
// effects applied. Held counts and worn items are not saved; WearSaved takes the saved equipment
// inventory and puts on the best piece of each slot (a game does so at its start). Main thread only.
//
// A piece's level is its place among the pieces of its slot in the equipment table, 1 the first: the steel
// sword is Lv.1, the amethyst one Lv.2.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Player;

// The equipment slots; the equipment table's `type` column holds one of them.
enum class EquipType : int32_t {
  Weapon = 0,
  Armor = 1,
  Shoe = 2,
  Helmet = 3,
};

class PlayerEquip {
 public:
  explicit PlayerEquip(Player& owner) : player(&owner) {}

  // Adds `count` to the number held.
  void Add(int equipID, int count);
  // Takes `count` away; taking all of them (or more) drops the entry and takes the item off if it is worn.
  void Remove(int equipID, int count);
  // Wears a held item in its slot: whatever the slot held comes off (its effects taken back), then the
  // item's effects go on. Wearing the worn item again takes it off and puts it on. Nothing is used up.
  void Use(int equipID);
  // Holds every piece of the saved inventory (UserData) and wears, in each slot, the held piece of the
  // highest level.
  void WearSaved();

  // The piece's level (see above); 0 for an id that names no piece to wear.
  static int LevelOf(int equipID);
  // The piece that WearSaved puts on in the piece's slot, from the saved inventory; 0 when none is held.
  static int BestSavedFor(int equipID);
  // What the piece adds to its wearer, as the effect table words it ("攻击伤害+1"), one text an effect.
  static std::vector<std::string> EffectTexts(int equipID);

  Player* player;
  // Equipment id -> number held.
  std::map<int, int> equipDic;
  // Slot -> id of the item worn there; 0 once the slot was emptied.
  std::map<EquipType, int> currEquip;

 private:
  int HeldCount(int equipID) const;
};
