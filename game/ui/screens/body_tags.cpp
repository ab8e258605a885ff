// The level tags beside the body's beads.
#include "game/ui/screens/body_tags.h"

#include <string>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/ui/rect_transform.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/world/instance_render.h"
#include "game/world/player_snake_body.h"
#include "game/world/snake_body_node.h"

void BodyTags::Bind(engine::GameObject* hudRoot) {
  root_ = game::FindOptionalChild(hudRoot, kRootPath);
  template_.Bind(hudRoot, kRootPath, kTemplatePath);
}

engine::Text* BodyTags::NextTag() {
  if (shown_ < static_cast<int>(tags_.size())) {
    engine::Text* tag = tags_[static_cast<size_t>(shown_)].get();
    if (tag) {
      ++shown_;
      return tag;
    }
    tags_.resize(static_cast<size_t>(shown_));  // a tag destroyed from outside: make them again
  }
  if (shown_ >= kMaxTags) return nullptr;
  engine::GameObject* copy = template_.MakeCopy();
  auto* text = copy ? copy->GetComponent<engine::Text>() : nullptr;
  if (!text) return nullptr;
  tags_.emplace_back(text);
  ++shown_;
  return text;
}

void BodyTags::Step() {
  shown_ = 0;
  engine::Camera* camera = engine::Camera::main();
  if (camera && root_ && root_->activeInHierarchy()) {
    for (auto& [id, player] : PlayerManager::Ins().playerDic) {
      const auto* snake = dynamic_cast<const PlayerSnake*>(player.get());
      const engine::GameObject* head = snake && !snake->disposed() ? snake->sceneObject.get() : nullptr;
      const auto* body = head && head->activeInHierarchy() ? head->GetComponent<PlayerSnakeBody>() : nullptr;
      if (body && !TagBody(*snake, *body)) break;
    }
  }
  for (size_t k = static_cast<size_t>(shown_); k < tags_.size(); ++k)
    if (engine::Text* tag = tags_[k].get(); tag && tag->gameObject()->activeSelf())
      tag->gameObject()->SetActive(false);
}

bool BodyTags::TagBody(const PlayerSnake& snake, const PlayerSnakeBody& body) {
  engine::Camera* camera = engine::Camera::main();
  const InstanceRenderBodyNode* shells = body.renderBodyNode.get();
  if (!shells || !shells->data || !shells->data->mesh) return true;
  const float beadWidth = shells->data->mesh->bounds().extents.x * 2;
  const engine::Vector3 right = camera->transform()->right();
  const engine::Vector3 up = camera->transform()->up();
  const std::vector<SnakeNodeData>& chain = snake.GetNodeFromBody();
  // One set of the camera's matrices for the whole body (the camera's own call makes them each time).
  const engine::CameraMatrices view = camera->matrices();
  for (const auto& weak : body.bodyNodes) {
    const SnakeBodyNode* node = weak.get();
    if (!node || node->nodeIndex < 0 || node->nodeIndex >= static_cast<int>(chain.size())) continue;
    const int type = chain[static_cast<size_t>(node->nodeIndex)].nodeType;
    if (type < 0 || node->waitingToPop()) continue;  // the tail pieces, and a node not shown yet
    const float width = beadWidth * node->transform()->localScale().x;
    const engine::Vector3 at =
        node->drawnPosition() + right * (width * kOffsetRight) - up * (width * kOffsetDown);
    const engine::Vector3 on = engine::WorldToViewportPoint(view, at);
    if (on.z <= 0 || on.x < -0.05f || on.x > 1.05f || on.y < -0.05f || on.y > 1.05f) continue;
    engine::Text* tag = NextTag();
    if (!tag) return false;
    engine::GameObject* object = tag->gameObject();
    if (!object->activeSelf()) object->SetActive(true);
    if (auto* rect = object->GetComponent<engine::RectTransform>()) {
      rect->SetAnchors({on.x, on.y}, {on.x, on.y});
      rect->SetAnchoredPosition({0, 0});
    }
    std::string number = std::to_string(LevelNumber(type));
    if (tag->text() != number) tag->SetText(number);
  }
  return true;
}
