#pragma once
// PlayerGoods: the player's use of props. Props are counted in the saved inventory, not here; using one
// takes it from there and applies the prop's effect rows. Main thread only.
class Player;

class PlayerGoods {
 public:
  explicit PlayerGoods(Player& owner) : player(&owner) {}

  // Takes `count` props from the saved inventory and applies the prop's effects `count` times. False, with
  // no change, when the inventory holds fewer (logged there) or `count` is not positive.
  bool Use(int goodsID, int count);
  // Adds props to the saved inventory.
  void Add(int goodsID, int count);
  // Takes props out of the saved inventory (never below 0), without taking any effects back.
  void Remove(int goodsID, int count);

  Player* player;
};
