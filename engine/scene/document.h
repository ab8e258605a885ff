#pragma once
// Prefab and scene documents: JSON object trees built through the component registry.
//
//   scene:  {"objects": [ OBJECT, ... ]}
//   prefab: {"root": OBJECT}
//   OBJECT: {"name": "Head", "tag": "Player", "layer": "Default", "active": true,
//            "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//            "components": [{"type": "PlayerMove", "enabled": true, "speed": 2, "target": {"ref":
//            "Head/Eye"}}], "children": [ OBJECT, ... ]}
//
// A reference {"ref": "A/B/C"} names a root object of the same document, then the path below it. An unknown
// component or field, a bad value or a dangling reference fails the whole document with a message naming the
// document and the path; nothing of it is left behind.
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/asset.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/scene/game_object.h"

namespace engine {

class Scene;

// Builds the document's objects into `scene` (woken if the scene is live). False with `error` on failure.
bool LoadSceneDocument(const std::string& text, const std::string& documentName, Scene& scene,
                       std::string& error);

// The number a scene document writes for `field` of the first component of type `type` in its object tree
// (children too), without building anything; nullopt when the text is no document, has no such component, or
// leaves that field at the component's default.
std::optional<double> FindComponentNumber(const std::string& text, const std::string& type,
                                          const std::string& field);

// Writes an object tree back as a document object (for tools and round trips).
std::string WriteObjectDocument(const GameObject& root, bool pretty = true);

// A loaded prefab: a template tree that never wakes; Instantiate copies it. Also an asset (".prefab").
class Prefab : public Asset {
 public:
  static std::shared_ptr<Prefab> FromDocument(const std::string& text, const std::string& documentName,
                                              std::string& error);
  ~Prefab() override;
  GameObject* root() const { return root_; }

 private:
  explicit Prefab(std::string path);
  std::unique_ptr<Scene> templates_;
  GameObject* root_ = nullptr;
};

// Registers the ".prefab" asset kind (documents as above) with engine::AssetKinds.
void RegisterPrefabAssetKind();

// A deep copy of `original` and its children (fields copied, references inside the tree pointed at the copy),
// placed at a world position and rotation under `parent` (or as a root of the parent's/active scene), then
// woken.
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Keeps the original's local pose.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);

}  // namespace engine
