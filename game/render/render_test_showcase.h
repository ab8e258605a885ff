#pragma once
// RenderTestShowcase: dresses the render test scene the way play fills the world, without the game
// rules: food pictures scattered over the dry ground through one food renderer, and a snake's body laid
// along a gentle curve as shells holding food pictures, through a body's two renderers. It adds the
// renderers to child objects of its own ("Food", "Body") on its first frame.
#include <vector>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

class GroundHeightQuery;
class InstanceRenderFood;
class InstanceRenderBodyNode;

class RenderTestShowcase : public engine::Component {
  SF_COMPONENT(RenderTestShowcase)
 public:
  engine::ObjectRef ground;  // the terrain the food lies on
  float waterLevel = 0.0f;   // no food at or below it
  int foodCount = 200;
  engine::Vector4 foodArea{-14, -14, 28, 28};  // x, z, width, depth
  int foodTypes = 50;                          // node types 0 … foodTypes - 1 appear on the floor

  engine::Vector3 bodyStart{0, 0, 0};  // the first shell, right behind the head (y from the ground)
  float bodyHeading = 180.0f;          // degrees about y: the way the body trails away from the head
  float nodeSpacing = 0.78f;
  float bodyWave = 0.5f;  // sideways sway of the curve
  std::vector<int> bodyTypes{9, 8, 8, 6, 5, 3, 3, 2, 1, 0};

  InstanceRenderFood* floorFood() const { return floorFood_; }
  InstanceRenderFood* bodyFood() const { return bodyFood_; }
  InstanceRenderBodyNode* bodyShells() const { return bodyShells_; }

  // The atlas cell of a node type: (0.1, 0.1, 0.1 × column, 0.1 × (9 − row)).
  static engine::Vector4 AtlasCell(int nodeType);

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  void ScatterFood(const GroundHeightQuery& query);
  void LayBody(const GroundHeightQuery& query);
  // Food stays clear of the snake.
  bool NearBody(const engine::Vector3& point) const;
  std::vector<engine::Vector3> bodyPoints_;
  InstanceRenderFood* floorFood_ = nullptr;
  InstanceRenderFood* bodyFood_ = nullptr;
  InstanceRenderBodyNode* bodyShells_ = nullptr;
};
