// Instanced renderers: item maps, rebuilds on change, one queued instanced draw per frame.
#include "game/world/instance_render.h"

#include "engine/platform/log.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/registry.h"
#include "game/content/assets_manager.h"

namespace {

// Keeps items by index and draws each renderer's whole set with one instanced draw per frame.
// OnInit creates data and, in the food and body renderers, borrows mesh and material from a model.
// AddItem only edits a map and raises isChanged; LateUpdate then calls OnUpdateDrawData, which
// flattens the map into the matrix array if the flag is up, and draws. All renderers share one
// model loader, so a replacement has to be set before the components are added.
InstanceRender::ModelLoader DefaultLoader() {
  return [](const std::string& path) { return Common::AssetsManager::Load<engine::Prefab>(path); };
}

InstanceRender::ModelLoader& Loader() {
  static InstanceRender::ModelLoader loader = DefaultLoader();
  return loader;
}

int UVDataId() {
  static const int id = engine::PropertyToID("_UVData");
  return id;
}

int TintId() {
  static const int id = engine::PropertyToID("_Tint");
  return id;
}

}  // namespace

void InstanceRender::SetModelLoader(ModelLoader loader) {
  // Takes effect for later TakeModel calls only; a renderer that already has its mesh and material
  // keeps them.
  Loader() = loader ? std::move(loader) : DefaultLoader();
}

std::string InstanceRender::ModelPath(const std::string& modelName) {
  return "BundleRes/Prefab/" + modelName + ".prefab";
}

void InstanceRender::OnInit() {
  data = std::make_unique<InstanceRenderData>();
}

void InstanceRender::LateUpdate() {
  if (!data) return;
  // Has to run before the check below, since the first rebuild is what creates transforms.
  OnUpdateDrawData();
  if (!data->transforms || !data->mesh || !data->material) return;
  engine::Graphics::DrawMeshInstanced(*data->mesh, 0, *data->material, *data->transforms, data->block.get(),
                                      gameObject()->layer());
}

bool InstanceRender::TakeModel(const std::string& modelName) {
  const std::string path = ModelPath(modelName);
  std::shared_ptr<engine::Prefab> prefab = Loader() ? Loader()(path) : nullptr;
  if (!prefab) {
    engine::Log::Error(engine::Cat(TypeName(), ": model ", path, " could not be loaded; nothing is drawn"));
    return false;
  }
  engine::GameObject* instance = engine::Instantiate(*prefab);
  // The instance only lends its mesh and material: kept inactive, its own renderer and collider never
  // take part in the frame, and it goes at the frame's end.
  instance->SetActive(false);
  engine::Destroy(instance);
  // The search must include inactive objects (the true argument), as the instance has just been
  // switched off.
  auto* filter = instance->GetComponentInChildren<engine::MeshFilter>(true);
  auto* renderer = instance->GetComponentInChildren<engine::MeshRenderer>(true);
  if (!filter || !filter->sharedMesh || !renderer || !renderer->sharedMaterial()) {
    engine::Log::Error(engine::Cat(TypeName(), ": model ", path, " has no mesh renderer; nothing is drawn"));
    return false;
  }
  // data is filled only after all checks have passed, so a failed model leaves mesh and material
  // null and LateUpdate skips the draw, while AddItem still works. The shared pointers keep both
  // alive once the instance is gone.
  data->mesh = filter->sharedMesh;
  data->material = renderer->material();  // the instance's own copy
  data->block = std::make_shared<engine::MaterialPropertyBlock>();
  return true;
}

void InstanceRenderFood::OnInit() {
  // The base goes first: TakeModel writes through data, which the base creates.
  InstanceRender::OnInit();
  TakeModel(kModelName);
}

void InstanceRenderFood::AddItem(bool isShow, int index, const engine::Vector3& pos,
                                 const engine::Vector4& uvData, const engine::Vector3& scale) {
  if (isShow)
    items_[index] = {engine::Matrix4x4::TRS(pos, engine::Quaternion::identity(), scale), uvData};
  else
    items_.erase(index);
  isChanged = true;
}

void InstanceRenderFood::OnUpdateDrawData() {
  if (!isChanged) return;
  isChanged = false;
  // The arrays keep their storage from rebuild to rebuild (the body rebuilds every frame).
  std::vector<engine::Matrix4x4>& matrices =
      data->transforms ? *data->transforms : data->transforms.emplace();
  matrices.clear();
  std::vector<engine::Vector4> uv;
  uv.reserve(items_.size());
  // One pass fills both arrays, which keeps matrix and vector of an item at the same position.
  // Items added as 7, 2, 5 come out of the map as 2, 5, 7 and take positions 0, 1, 2.
  for (const auto& [index, item] : items_) {
    matrices.push_back(item.transform);
    uv.push_back(item.uvData);
  }
  // Still null when TakeModel failed; without this the next line would dereference it.
  if (!data->block) data->block = std::make_shared<engine::MaterialPropertyBlock>();
  data->block->Clear();
  data->block->SetVectorArray(UVDataId(), std::move(uv));
}

void InstanceRenderBodyNode::OnInit() {
  InstanceRender::OnInit();
  TakeModel(kModelName);
}

void InstanceRenderBodyNode::AddItem(bool isShow, int index, const engine::Vector3& pos,
                                     const engine::Quaternion& rotate, const engine::Vector3& scale) {
  if (isShow)
    transforms_[index] = engine::Matrix4x4::TRS(pos, rotate, scale);
  else
    transforms_.erase(index);
  isChanged = true;
}

void InstanceRenderBodyNode::AddItem(bool isShow, int index, const engine::Vector3& pos,
                                     const engine::Quaternion& rotate, const engine::Vector3& scale,
                                     const engine::Vector4& tint) {
  AddItem(isShow, index, pos, rotate, scale);
  if (isShow)
    tints_[index] = tint;
  else
    tints_.erase(index);
}

void InstanceRenderBodyNode::OnUpdateDrawData() {
  if (!isChanged) return;
  isChanged = false;
  std::vector<engine::Matrix4x4>& matrices =
      data->transforms ? *data->transforms : data->transforms.emplace();
  matrices.clear();
  for (const auto& [index, matrix] : transforms_)
    matrices.push_back(matrix);
  if (!tinted_) return;
  std::vector<engine::Vector4> colours;
  colours.reserve(transforms_.size());
  // Both maps are in key order: one walk along the tints finds each item's colour.
  auto tint = tints_.begin();
  for (const auto& [index, matrix] : transforms_) {
    while (tint != tints_.end() && tint->first < index)
      ++tint;
    colours.push_back(tint != tints_.end() && tint->first == index ? tint->second
                                                                   : engine::Vector4{1, 1, 1, 0});
  }
  if (!data->block) data->block = std::make_shared<engine::MaterialPropertyBlock>();
  data->block->Clear();
  data->block->SetVectorArray(TintId(), std::move(colours));
}

void RegisterInstanceRenderComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<InstanceRender>();
  registry.Register<InstanceRenderFood>();
  registry.Register<InstanceRenderBodyNode>();
}
