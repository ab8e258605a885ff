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
// RivalHeads: the same for the rivals' heads. It takes over the drawing of every part of a rival's head
// (skin, eyes, jaw, fang, blob shadow): each frame, just before the cameras draw, one instanced draw per
// part and material for all rivals, their skins and shadows coloured per instance. A rival whose head
// flashes from a hurt draws through its own renderers meanwhile (the flash is its own material's).
//
//   auto* rival = PlayerManager::Ins().CreatePlayer<RivalSnake>(10001, position);
//   rival->displayName   // "小红"
#include <memory>
#include <string>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"
#include "engine/render/mesh_renderer.h"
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
  // The skin material every snake's head shares, and this rival's own copy of it (see PaintHead).
  std::shared_ptr<engine::Material> sharedSkin, ownSkin;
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

class RivalHeads : public engine::Component {
  SF_COMPONENT(RivalHeads)
 public:
  // The one in the scene, or nullptr.
  static RivalHeads* Instance() { return instance_.get(); }
  // Every part of a head (its blob shadow too) lies within this of the head's position.
  static constexpr float kHeadReach = 1;
  // Takes over the drawing of `rival`'s head: its mesh renderers leave the cameras' own drawing.
  void Add(RivalSnake& rival);
  // The instanced draws queued in the last frame, and the rivals drawn through their own renderers then.
  int queuedDraws() const { return queuedDraws_; }
  int drawnAlone() const { return drawnAlone_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct Part {
    engine::WeakPtr<engine::MeshRenderer> renderer;
    uint32_t renderingLayers = 1;  // its own, given back while it draws alone
  };
  struct Head {
    engine::WeakPtr<engine::GameObject> object;
    uint32_t snake = 0;
    std::vector<Part> parts;
  };
  // One part's mesh and material: every rival's instance of it.
  struct Group {
    const engine::Mesh* mesh = nullptr;
    int subMesh = 0;
    int layer = 0;
    const engine::Material* shared = nullptr;    // the material the part's renderers share ...
    std::shared_ptr<engine::Material> material;  // ... and an instancing copy of it
    int colourId = -1;                           // the property coloured per instance, if any
    std::vector<engine::Matrix4x4> matrices;
    std::vector<engine::Vector4> colours;
    engine::Vector3 lo, hi;
  };
  // Gathers this frame's instances and queues their draws (a hook just before the cameras draw).
  void Draw();
  Group& GroupFor(const engine::Mesh& mesh, int subMesh, const engine::Material& shared, int layer);

  std::vector<Head> heads_;
  std::vector<std::unique_ptr<Group>> groups_;
  std::vector<engine::MaterialPropertyBlock> blocks_;
  int hook_ = 0;
  int queuedDraws_ = 0, drawnAlone_ = 0;
  static inline engine::WeakPtr<RivalHeads> instance_;
};

// "r|g|b" cells as a colour; white for a cell that is short.
engine::Vector4 RivalColour(const std::vector<float>& rgb);
