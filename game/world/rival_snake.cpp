// RivalSnake: its rival row, its painted head and its earshot; RivalBodies: the shared body renderers.
#include "game/world/rival_snake.h"

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/data/data_links.h"
#include "game/player/player_manager.h"
#include "game/world/instance_render.h"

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
