#pragma once
// RivalSnake: a computer-driven snake of a versus game. It is a full snake of the player registry (its own
// player row, its own chain, hit points and skills, the same contact and merge rules) with a rival row
// (Config_Rival, same id) for its name, colours and temper. Its merges count for itself only, never toward
// the player's saved progress, and it is heard only near the own snake.
//
// RivalBodies: the two instanced renderers that every rival's body shares, shells tinted per rival, so
// the rivals add no draw call however many there are. Each rival's items lie in a range of their own
// (slot × kSlotStride + chain index). The versus match adds it to its own object.
//
//   auto* rival = PlayerManager::Ins().CreatePlayer<RivalSnake>(10001, position);
//   rival->displayName   // "小红"
#include <string>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/core/config_rows.h"
#include "game/player/player_snake.h"

class InstanceRenderBodyNode;
class InstanceRenderFood;

class RivalSnake : public PlayerSnake {
 public:
  // A rival is heard within this distance of the own snake's head (about the width of the view).
  static constexpr float kEarshot = 7;

  // Reads the rival row of `configID` (look and temper) before the snake is built, then builds it. A
  // missing rival row leaves the defaults (white, the bot's temper) and is logged by the lookup.
  bool Init(uint32_t uid, int configID, const engine::Vector3& position) override;
  bool SavesProgress() const override { return false; }
  bool Heard() const override;

  const Common::Config_Rival* rival = nullptr;
  int slot = 0;                           // its place among the rival rows, 0 ...
  std::string displayName;                // shown over its head
  engine::Vector4 skin{1, 1, 1, 1};       // the body's tint
  engine::Vector4 headColor{1, 1, 1, 1};  // the head's tint

  // Gives the head its own skin material in its colour: the flash of a hurt then shows on this head only.
  void PaintHead();
};

class RivalBodies : public engine::Component {
  SF_COMPONENT(RivalBodies)
 public:
  static constexpr int kSlotStride = 100000;

  // The one in the scene, or nullptr.
  static RivalBodies* Instance() { return instance_.get(); }
  static int Base(int slot) { return slot * kSlotStride; }

  engine::WeakPtr<InstanceRenderFood> pictures;
  engine::WeakPtr<InstanceRenderBodyNode> shells;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::WeakPtr<RivalBodies> instance_;
};

// "r|g|b" cells as a colour; white for a cell that is short.
engine::Vector4 RivalColour(const std::vector<float>& rgb);
