#pragma once
// Instanced renderers: many copies of one mesh drawn with a single instanced draw per frame, one
// transform per item keyed by an item index.
//   InstanceRender          the base: its draw data, created by OnInit, drawn after every frame's updates.
//   InstanceRenderFood      food pictures: per item a position, a scale and an atlas cell ("_UVData").
//   InstanceRenderBodyNode  body-node shells: per item a position, a rotation and a scale.
//
//   auto* food = gameObject->AddComponent<InstanceRenderFood>();
//   food->AddItem(true, cellIndex, position, uvData, {0.3f, 0.3f, 0.3f});   // add or move
//   food->AddItem(false, cellIndex, {}, {}, {});                             // remove
//
// The arrays are rebuilt only in frames in which an item changed; an unchanged renderer draws the arrays
// of its last rebuild, and nothing before its first AddItem. Items are listed in ascending index order,
// and matrix i and "_UVData" element i always belong to the same item. The device splits draws above
// its per-draw instance limit, so any number of items is drawn, still as one draw of the renderer.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/document.h"

// What one renderer draws.
struct InstanceRenderData {
  std::shared_ptr<engine::Mesh> mesh;                        // its first sub-mesh is drawn
  std::shared_ptr<engine::Material> material;                // must allow instancing
  std::optional<std::vector<engine::Matrix4x4>> transforms;  // none until the first rebuild
  std::shared_ptr<engine::MaterialPropertyBlock> block;      // per-draw values, per-instance arrays
};

class InstanceRender : public engine::Component {
  SF_COMPONENT(InstanceRender)
 public:
  // Finds a model (prefab) by resource path: the asset loader, AssetsManager, unless replaced (tests,
  // tools); null puts the asset loader back.
  using ModelLoader = std::function<std::shared_ptr<engine::Prefab>(const std::string& path)>;
  static void SetModelLoader(ModelLoader loader);
  // "BundleRes/Prefab/{0}.prefab" with the model name in place of {0}.
  static std::string ModelPath(const std::string& modelName);

  std::unique_ptr<InstanceRenderData> data;

  // Called as the component is added: the base makes an empty `data`.
  virtual void OnInit();
  // Called every frame before the draw: brings `data` up to date; the base does nothing.
  virtual void OnUpdateDrawData() {}

 protected:
  void Awake() override { OnInit(); }
  void LateUpdate() override;
  // Takes mesh and material from one instance of the named model (destroyed at the end of the frame)
  // and creates the empty block. False (logged) when the model or its renderer can't be had.
  bool TakeModel(const std::string& modelName);
};

class InstanceRenderFood : public InstanceRender {
  SF_COMPONENT(InstanceRenderFood)
 public:
  // The food items' model: the field's items and this renderer share it (its picture child lends the
  // quad and the atlas material).
  static constexpr const char* kModelName = "Food";
  struct Item {
    engine::Matrix4x4 transform;
    engine::Vector4 uvData;  // atlas scale u, scale v, offset u, offset v
  };

  // isShow: add or replace item `index` (translation pos, no rotation, scale `scale`, vector uvData);
  // otherwise remove it (an absent index is harmless). Either way the next frame rebuilds.
  void AddItem(bool isShow, int index, const engine::Vector3& pos, const engine::Vector4& uvData,
               const engine::Vector3& scale);

  const std::map<int, Item>& items() const { return items_; }
  bool isChanged = false;

  void OnInit() override;
  void OnUpdateDrawData() override;

 private:
  std::map<int, Item> items_;
};

class InstanceRenderBodyNode : public InstanceRender {
  SF_COMPONENT(InstanceRenderBodyNode)
 public:
  static constexpr const char* kModelName = "snakeNode";  // the display nodes' model
  // As InstanceRenderFood::AddItem, with the matrix built from pos, rotate and scale, and no vector.
  void AddItem(bool isShow, int index, const engine::Vector3& pos, const engine::Quaternion& rotate,
               const engine::Vector3& scale);
  // The same with the shell's colour ("_Tint", per instance), for a renderer that several bodies of
  // different colours share. A tinted renderer hands every item's colour to the material.
  void AddItem(bool isShow, int index, const engine::Vector3& pos, const engine::Quaternion& rotate,
               const engine::Vector3& scale, const engine::Vector4& tint);
  // Whether the renderer hands per-item colours ("_Tint") to its material; set before the first item.
  void SetTinted(bool tinted) { tinted_ = tinted; }
  bool tinted() const { return tinted_; }

  const std::map<int, engine::Matrix4x4>& transforms() const { return transforms_; }
  bool isChanged = false;

  void OnInit() override;
  void OnUpdateDrawData() override;

 private:
  std::map<int, engine::Matrix4x4> transforms_;
  std::map<int, engine::Vector4> tints_;  // kept only by a tinted renderer, with the same keys
  bool tinted_ = false;
};

// Registers the three renderers with the component registry (idempotent).
void RegisterInstanceRenderComponents();
