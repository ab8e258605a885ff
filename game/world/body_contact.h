#pragma once
// Contacts with snake bodies found by geometry rather than by the physics world. A body whose display
// nodes carry no collider (the rivals' bodies, so that many long bodies cost the collision world nothing)
// is still touched, bitten and run into: every other snake's display nodes are tested against a capsule
// (a head's trigger, a bite's weapon) as spheres of their collider's radius and their scale.
//
// Each snake's body is boxed once a frame (the first question of a frame does it), so a capsule far from a
// body costs one box test.
//
//   for (PlayerSnake* other : bodycontact::SnakesTouching(range, self->uID)) ...
//
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "game/player/player_skin.h"

class PlayerSnake;
class PlayerSnakeBody;

namespace bodycontact {

// A live snake's body as it stands this frame: the box around its shown nodes (grown by their radius).
struct BodyBox {
  PlayerSnake* snake = nullptr;
  const PlayerSnakeBody* body = nullptr;
  engine::Vector3 lo, hi;
  bool empty = true;  // no node shown
};
// This frame's boxes, one per live snake with a body.
const std::vector<BodyBox>& BodyBoxes();
// Whether a point lies within `margin` of a box.
bool Near(const BodyBox& box, const engine::Vector3& p, float margin);

// The snakes other than `except` whose shown body nodes (chain index 1 on) overlap `range`.
std::vector<PlayerSnake*> SnakesTouching(const CapsuleRange& range, uint32_t except);

// Connects the bite's weapon to these contacts (PlayerLinks::SetBodyQuery); the world's registration does
// it.
void ConnectBites();

}  // namespace bodycontact
