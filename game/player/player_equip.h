#pragma once
// PlayerEquip: the equipment a player holds and wears, at most one item per slot, with the worn items'
// effects applied. Held counts and worn items are not saved; the saved equipment inventory is separate.
// Main thread only.
#include <cstdint>
#include <map>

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

  Player* player;
  // Equipment id -> number held.
  std::map<int, int> equipDic;
  // Slot -> id of the item worn there; 0 once the slot was emptied.
  std::map<EquipType, int> currEquip;

 private:
  int HeldCount(int equipID) const;
};
