#pragma once
// Tree: turns every triangle of its crown meshes (the hats) into one leaf card, placed at the triangle's
// centre weighted toward its third corner, turned to look at a point `lookDis` above the hat's origin
// with the triangle's normal as up, and sized by the distance to that point. All leaves are drawn with
// one instanced draw per frame, which a camera that can't see any of them leaves out.
//
// The leaves are built on the first frame, and again every frame while `isEditor` is set (live
// editing). Each leaf draws one random value from engine::Random, in hat and triangle order.
//
// While a crown stands between the camera and the own snake (its head or any node of its body), crown,
// leaves and trunk fade to see-through (`seeThrough` of their pixels drawn, in an ordered pattern), easing at
// `fadeSpeed` a second, and come back once the snake is out from under them.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

class Tree : public engine::Component {
  SF_COMPONENT(Tree)
 public:
  std::vector<engine::ObjectRef> hatList;          // the crown objects, each with a mesh filter
  std::shared_ptr<engine::Mesh> lerfMesh;          // one leaf (document field: an asset path)
  std::shared_ptr<engine::Material> lerfMaterial;  // must allow instancing (an asset path)
  float lookDis = 2.0f;
  float leafSize = 2.0f;
  float diffSize = 1.5f;
  bool isEditor = false;
  float seeThrough = 0.35f;  // the share of the crown drawn while it hides the snake
  float fadeSpeed = 5;       // change of that share per second

  std::vector<engine::Matrix4x4> transforms;
  std::shared_ptr<engine::MaterialPropertyBlock> block;  // empty, created on the first frame
  int count = 0;

  // Rebuilds the leaves from the hats.
  void CreateLeaf();
  // True when a crown (taken as the ball around it) stands between the main camera and the own snake.
  bool HidesOwnSnake() const;
  // The share of the crown drawn now: 1 in full, down to seeThrough.
  float fade() const { return fade_; }

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  std::string meshPath_, materialPath_;
  bool created_ = false;
  engine::Bounds leafBounds_{};  // every leaf, for the cameras to leave out a tree they can't see
  float fade_ = 1;
  // Hands the fade to the crowns' and the leaves' shaders.
  void ApplyFade();
};
