#pragma once
// MergeFloats: what a merge earned, rising from where it happened: "+3" for the score of a run of three,
// and "解锁 L.n" when the merge raised the game's level. Each text pops in, floats up over the field from
// the merge's place (it stays with that place as the camera follows the snake) and fades out, on the game
// clock, so a pause holds it in the air.
//
// The texts are copies of the HUD layout's template "Floats/Float", pooled; a layout without it shows none.
//
//   floats.Bind(hudRoot);
//   floats.Spawn(merge.node.position, "+3", kScoreColour);
//   floats.Step();   // every frame
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/ui/screens/layout_template.h"

class MergeFloats {
 public:
  static constexpr const char* kRootPath = "Floats";
  static constexpr const char* kTemplatePath = "Floats/Float";
  static constexpr float kLife = 1.1f;       // seconds a text lives
  static constexpr float kRise = 150;        // layout units it rises over its life
  static constexpr float kFadeFrom = 0.65f;  // share of its life after which it fades
  static constexpr float kAbove = 0.35f;     // world units above the merge's place where it starts

  void Bind(engine::GameObject* hudRoot);
  // Starts a text rising from `world`, in `colour`, `delay` seconds from now.
  void Spawn(const engine::Vector3& world, const std::string& text, const engine::Color& colour,
             float delay = 0);
  void Step();

  // The texts rising now (for tests).
  int rising() const;

 private:
  struct Float {
    engine::WeakPtr<engine::Text> text;
    engine::Vector3 world;
    float age = 0;  // negative while it waits
  };
  engine::Text* FreeText();

  game::LayoutTemplate template_;
  std::vector<Float> floats_;
  std::vector<engine::WeakPtr<engine::Text>> pool_;
};
