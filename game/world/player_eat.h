#pragma once
// PlayerEat: the snake head's contact handler. It sits on the head's object beside the player component
// and the head's trigger, and tells contacts apart by the other object's tag:
//   "Food"       eats the item: its node type goes into the chain right behind the head, the item leaves
//                the floor, "Eat.mp3" plays;
//   "Hurt"       a hazard: 1 HP per contact;
//   "SnakeNode"  the snake's own body: 1 HP from the fourth node on (chain index 3), at most once a second;
//   "OutMap"     the map edge: the whole maximum HP.
// Every frame the head's trigger is also tested against the other snakes' bodies (body_contact.h): one
// met anywhere hurts as the own body does, with the same once-a-second guard, and the hurt is noted as
// that snake's (for the kill).
// Every hurt and the map edge flash the head's material white -> red -> white -> red -> white in four
// half-flashes of 1/8 s (its "_MainColor", "_Smoothness" and "_Alpha"). A hurt also raises Hurt on the
// bus, plays "Error.mp3" and shows the hurt effect on the head.
//
// The flashed material is the first shared material of the mesh renderer on the head's first child, so
// every renderer sharing it flashes too.
#include <memory>

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Collider;
class Material;
}  // namespace engine

class PlayerSnake;

class PlayerEat : public engine::Component {
  SF_COMPONENT(PlayerEat)
 public:
  // Paths of what a contact plays and shows.
  static constexpr const char* kEatSound = "BundleRes/Audio/Eat.mp3";
  static constexpr const char* kHurtSound = "BundleRes/Audio/Error.mp3";
  static constexpr const char* kOutMapSound = "BundleRes/Audio/Over.mp3";
  static constexpr const char* kHurtEffect = "BundleRes/Effect/Effect_Hurt.prefab";

  // The head's snake, or nullptr (no bridge, not a snake, or the entity has ended).
  PlayerSnake* player() const;

  float hurtTime = 0;                          // game time until which body contact does no harm
  std::shared_ptr<engine::Material> material;  // the flashed material; none leaves the flash unseen
  engine::Color color0{1, 1, 1, 1};            // flash colour at rest
  engine::Color color1{1, 0, 0, 1};            // flash colour at full strength
  float twinkleTime = 0;                       // flash strength, 0 ... 1
  int twinkleCount = 0;                        // half-flashes still to run; 0: no flash
  int direction = 1;                           // +1 rising, -1 falling
  float alpha = -0.16f;                        // "_Alpha" at rest

  // Starts (or restarts) a flash from white.
  void Twinkle();

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  // One hit point off, the Hurt event, the flash, the sound and the effect.
  void Hurt(PlayerSnake& snake);
  void MeetOtherBodies();
  void ApplyFlash();
};
