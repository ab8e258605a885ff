// Texts rising from the snake's merges.
#include "game/ui/screens/merge_floats.h"

#include <algorithm>
#include <cmath>

#include "engine/app/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace {

// A text's scale as it pops in: from 0.6 past its size, then settling.
float PopIn(float age) {
  constexpr float kPop = 0.18f;
  if (age >= kPop) return 1;
  const float u = age / kPop;
  return 0.6f + 0.55f * std::sin(u * 3.14159265f * 0.75f) / 0.7071f * (1 - 0.35f * u);
}

}  // namespace

void MergeFloats::Bind(engine::GameObject* hudRoot) {
  template_.Bind(hudRoot, kRootPath, kTemplatePath);
}

engine::Text* MergeFloats::FreeText() {
  while (!pool_.empty()) {
    engine::Text* text = pool_.back().get();
    pool_.pop_back();
    if (text) return text;
  }
  engine::GameObject* copy = template_.MakeCopy();
  auto* text = copy ? copy->GetComponent<engine::Text>() : nullptr;
  if (text && !copy->GetComponent<engine::CanvasGroup>()) copy->AddComponent<engine::CanvasGroup>();
  return text;
}

void MergeFloats::Spawn(const engine::Vector3& world, const std::string& text, const engine::Color& colour,
                        float delay) {
  engine::Text* label = FreeText();
  if (!label) return;
  label->SetText(text);
  label->SetColor(colour);
  label->gameObject()->SetActive(false);
  floats_.push_back({label, world + engine::Vector3::up() * kAbove, -delay});
}

int MergeFloats::rising() const {
  return static_cast<int>(
      std::count_if(floats_.begin(), floats_.end(), [](const Float& f) { return f.age >= 0; }));
}

void MergeFloats::Step() {
  const float dt = engine::Time::deltaTime();
  engine::Camera* camera = engine::Camera::main();
  for (Float& f : floats_) {
    engine::Text* label = f.text.get();
    if (!label) continue;
    f.age += dt;
    engine::GameObject* object = label->gameObject();
    const engine::Vector3 view = camera ? camera->WorldToViewportPoint(f.world) : engine::Vector3::zero();
    const bool shown = f.age >= 0 && f.age < kLife && view.z > 0;
    if (object->activeSelf() != shown) object->SetActive(shown);
    if (!shown) continue;
    const float life = f.age / kLife;
    if (auto* rect = object->GetComponent<engine::RectTransform>()) {
      rect->SetAnchors({view.x, view.y}, {view.x, view.y});
      // Quick at first, slowing as it goes.
      rect->SetAnchoredPosition({0, kRise * (1 - (1 - life) * (1 - life))});
    }
    const float scale = PopIn(f.age);
    object->transform().SetLocalScale({scale, scale, 1});
    if (auto* group = object->GetComponent<engine::CanvasGroup>())
      group->alpha = life < kFadeFrom ? 1 : std::max(0.0f, 1 - (life - kFadeFrom) / (1 - kFadeFrom));
  }
  // Texts done, or whose label went: back to the pool.
  for (const Float& f : floats_)
    if (f.age >= kLife && f.text) {
      f.text->gameObject()->SetActive(false);
      pool_.push_back(f.text);
    }
  std::erase_if(floats_, [](const Float& f) { return f.age >= kLife || !f.text; });
}
