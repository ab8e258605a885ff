#pragma once
// BodyTags: the level number of every body node on screen, written crisp beside its bead. The field is
// drawn at the look's coarse block grid, where a bead's picture shows its type by shape and colour but a
// number would blur away; the tag says it plainly at the screen's own resolution, for every snake on the
// field.
//
// The tags are copies of the HUD layout's template "BodyTags/Tag" (a text), pooled; a layout without the
// template shows none.
//
//   tags.Bind(hudRoot);   // in the HUD's InitView
//   tags.Step();          // every frame, after the body display placed its nodes
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "game/ui/screens/layout_template.h"

class PlayerSnake;
class PlayerSnakeBody;

class BodyTags {
 public:
  static constexpr const char* kRootPath = "BodyTags";
  static constexpr const char* kTemplatePath = "BodyTags/Tag";
  static constexpr int kMaxTags = 96;  // more nodes than this never stand on one screen
  // Where a tag sits from its bead's centre, in bead widths on the screen: to the lower right.
  static constexpr float kOffsetRight = 0.42f;
  static constexpr float kOffsetDown = 0.3f;

  void Bind(engine::GameObject* hudRoot);
  void Step();

  // The number a node of `nodeType` shows: its level, the same as the HUD's food strip ("L.0" the cherry)
  // and the unlock float give it.
  static int LevelNumber(int nodeType) { return nodeType; }
  // The tags shown this frame (for tests).
  int shown() const { return shown_; }
  const std::vector<engine::WeakPtr<engine::Text>>& tags() const { return tags_; }

 private:
  // Tags the food nodes of one snake's body that the camera sees; false once the pool is spent.
  bool TagBody(const PlayerSnake& snake, const PlayerSnakeBody& body);
  engine::Text* NextTag();

  engine::WeakPtr<engine::GameObject> root_;
  game::LayoutTemplate template_;
  std::vector<engine::WeakPtr<engine::Text>> tags_;
  int shown_ = 0;
};
