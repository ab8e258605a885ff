// RivalSnake: its rival row, its painted head and its earshot; RivalBodies: the shared body renderers.
#include "game/world/rival_snake.h"

#include <algorithm>
#include <variant>

#include "engine/app/app.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/scene/game_object.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/data/data_links.h"
#include "game/player/player_manager.h"
#include "game/world/instance_render.h"
#include "game/world/main_view.h"
#include "game/world/player_eat.h"

namespace {

int SkinColorId() {
  static const int id = engine::PropertyToID("_SkinColor");
  return id;
}

}  // namespace

engine::Vector4 RivalColour(const std::vector<float>& rgb) {
  if (rgb.size() < 3) return {1, 1, 1, 0};  // no recolour
  return {rgb[0], rgb[1], rgb[2], 1};
}

bool RivalSnake::Init(uint32_t uid, int configID, const engine::Vector3& position) {
  auto& configs = Common::ConfigManager::Instance();
  rival = configs.GetConfigByID<Common::Config_Rival>(configID);
  if (const auto* rows = configs.GetConfigAll<Common::Config_Rival>())
    for (size_t i = 0; i < rows->size(); ++i)
      if ((*rows)[i] == rival) slot = static_cast<int>(i);
  if (rival) {
    displayName = Common::LanguageManager::Instance().GetTextByID(rival->name());
    skin = RivalColour(rival->skin());
    headColor = RivalColour(rival->head());
  }
  if (!PlayerSnake::Init(uid, configID, position)) return false;
  PaintHead();
  return true;
}

void RivalSnake::PaintHead() {
  engine::GameObject* head = sceneObject.get();
  if (!head || head->transform().childCount() == 0) return;
  // The head's first child carries the skin (first material) the hurt flash uses; every renderer under
  // the head that wears the same skin gets this rival's copy instead.
  auto* first = head->transform().GetChild(0)->gameObject()->GetComponent<engine::MeshRenderer>();
  if (!first || !first->sharedMaterial()) return;
  std::shared_ptr<engine::Material> shared = first->sharedMaterial();
  std::shared_ptr<engine::Material> own = first->material();
  sharedSkin = shared;
  ownSkin = own;
  own->SetColor(SkinColorId(), engine::Color{headColor.x, headColor.y, headColor.z, 1});
  for (auto* renderer : head->GetComponentsInChildren<engine::MeshRenderer>(true))
    for (auto& material : renderer->sharedMaterials)
      if (material == shared) material = own;
}

bool RivalSnake::Heard() const {
  if (!PlayerManager::Exists()) return false;
  const auto& players = PlayerManager::Ins().playerDic;
  auto it = players.find(DataLinks::SelfPlayerId());
  if (it == players.end() || it->second->disposed()) return false;
  const auto* own = dynamic_cast<const PlayerSnake*>(it->second.get());
  return own && engine::Vector3::Distance(own->HeadPosition(), HeadPosition()) <= kEarshot;
}

void RivalBodies::Awake() {
  instance_ = this;
  pictures = gameObject()->AddComponent<InstanceRenderFood>();
  InstanceRenderBodyNode* bodies = gameObject()->AddComponent<InstanceRenderBodyNode>();
  bodies->SetTinted(true);
  shells = bodies;
}

void RivalBodies::OnDestroy() {
  if (instance_ == this) instance_.reset();
}

namespace {

int BaseColourId() {
  static const int id = engine::PropertyToID("_BaseColor");
  return id;
}

// A vector property of a renderer: its block's, else its material's; `fallback` when neither has one.
engine::Vector4 VectorOf(const engine::Renderer& renderer, const engine::Material& material, int id,
                         const engine::Vector4& fallback) {
  if (const engine::MaterialPropertyBlock* block = renderer.propertyBlock())
    if (const engine::PropertyValue* v = block->sheet().Find(id))
      if (const auto* vector = std::get_if<engine::Vector4>(v)) return *vector;
  if (material.HasProperty(id)) {
    const engine::Color c = material.GetColor(id);
    return {c.r, c.g, c.b, c.a};
  }
  return fallback;
}

}  // namespace

void RivalHeads::Awake() {
  instance_ = this;
  if (engine::App* app = engine::App::TryCurrent()) {
    engine::WeakPtr<RivalHeads> self = this;
    // After every LateUpdate (the shadows are placed then), before the cameras draw.
    hook_ = app->AddHook(engine::FramePhase::Render, engine::HookOrder::kRender - 1, [self] {
      if (RivalHeads* heads = self.get()) heads->Draw();
    });
  }
}

void RivalHeads::OnDestroy() {
  if (instance_ == this) instance_.reset();
  if (engine::App* app = engine::App::TryCurrent(); app && hook_) app->RemoveHook(hook_);
  hook_ = 0;
}

void RivalHeads::Add(RivalSnake& rival) {
  engine::GameObject* head = rival.sceneObject.get();
  if (!head) return;
  Head entry;
  entry.object = head;
  entry.snake = rival.uID;
  for (engine::MeshRenderer* renderer : head->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    entry.parts.push_back({renderer, renderer->renderingLayerMask});
    renderer->renderingLayerMask = 0;  // the cameras pass it by; Draw draws it
  }
  heads_.push_back(std::move(entry));
}

RivalHeads::Group& RivalHeads::GroupFor(const engine::Mesh& mesh, int subMesh, const engine::Material& shared,
                                        int layer) {
  for (auto& group : groups_)
    if (group->mesh == &mesh && group->subMesh == subMesh && group->layer == layer &&
        group->shared == &shared)
      return *group;
  auto group = std::make_unique<Group>();
  group->mesh = &mesh;
  group->subMesh = subMesh;
  group->layer = layer;
  group->shared = &shared;
  group->material = std::make_shared<engine::Material>(shared);
  group->material->name = shared.name + " (Rivals)";
  group->material->enableInstancing = true;
  // The colour that comes per instance: the skin's, or (the shadow's) the base colour.
  if (const engine::Shader* shader = shared.shader().get())
    for (const std::string& name : shader->instancedProperties())
      if (const int id = engine::PropertyToID(name); id == SkinColorId() || id == BaseColourId())
        group->colourId = id;
  groups_.push_back(std::move(group));
  return *groups_.back();
}

void RivalHeads::Draw() {
  queuedDraws_ = 0;
  drawnAlone_ = 0;
  for (auto& group : groups_) {
    group->matrices.clear();
    group->colours.clear();
  }
  std::erase_if(heads_, [](const Head& head) { return !head.object; });
  const engine::Frustum* view = MainViewPlanes();
  const auto& players =
      PlayerManager::Exists() ? PlayerManager::Ins().playerDic : decltype(PlayerManager::Ins().playerDic){};
  for (Head& head : heads_) {
    auto found = players.find(head.snake);
    const auto* rival =
        found != players.end() ? dynamic_cast<const RivalSnake*>(found->second.get()) : nullptr;
    if (!rival || rival->disposed()) continue;
    const auto* eat = head.object->GetComponent<PlayerEat>();
    const bool alone = eat && eat->twinkleCount > 0;
    drawnAlone_ += alone ? 1 : 0;
    // A head out of view adds nothing: with no rival in view the parts' draws are left out.
    const bool inView =
        !view || view->Intersects(head.object->transform().position(), engine::Vector3::one() * kHeadReach);
    for (Part& part : head.parts) {
      engine::MeshRenderer* renderer = part.renderer.get();
      if (!renderer) continue;
      renderer->renderingLayerMask = alone ? part.renderingLayers : 0;
      const engine::Mesh* mesh = renderer->renderMesh();
      if (alone || !inView || !mesh || !renderer->enabled() || !renderer->gameObject()->activeInHierarchy())
        continue;
      const engine::Matrix4x4 matrix = renderer->localToWorldMatrix();
      const engine::Vector3 at = matrix.GetPosition();
      const int slots = std::min(static_cast<int>(renderer->sharedMaterials.size()), mesh->subMeshCount());
      for (int i = 0; i < slots; ++i) {
        const engine::Material* material = renderer->sharedMaterials[static_cast<size_t>(i)].get();
        if (!material) continue;
        // The rival's own skin draws as the shared one, in the rival's colour.
        const bool skin = material == rival->ownSkin.get() && rival->sharedSkin;
        const engine::Material& shared = skin ? *rival->sharedSkin : *material;
        Group& group = GroupFor(*mesh, i, shared, renderer->gameObject()->layer());
        if (group.matrices.empty()) group.lo = group.hi = at;
        group.lo = engine::Vector3::Min(group.lo, at);
        group.hi = engine::Vector3::Max(group.hi, at);
        group.matrices.push_back(matrix);
        if (group.colourId >= 0)
          group.colours.push_back(
              skin ? engine::Vector4{rival->headColor.x, rival->headColor.y, rival->headColor.z, 1}
                   : VectorOf(*renderer, *material, group.colourId, {1, 1, 1, 0}));
      }
    }
  }
  blocks_.resize(groups_.size());
  for (size_t g = 0; g < groups_.size(); ++g) {
    Group& group = *groups_[g];
    if (group.matrices.empty()) continue;
    engine::MaterialPropertyBlock& block = blocks_[g];
    block.Clear();
    if (group.colourId >= 0) block.SetVectorArray(group.colourId, group.colours);
    const engine::Bounds bounds{(group.lo + group.hi) * 0.5f,
                                (group.hi - group.lo) * 0.5f + engine::Vector3::one() * kHeadReach};
    engine::Graphics::DrawMeshInstanced(*group.mesh, group.subMesh, *group.material, group.matrices,
                                        group.colourId >= 0 ? &block : nullptr, group.layer, &bounds);
    ++queuedDraws_;
  }
}
