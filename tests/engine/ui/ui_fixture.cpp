#include "tests/engine/ui/ui_fixture.h"

#include "tests/engine/ui/system_fonts.h"

namespace sftest {

using namespace engine;

void UiTest::SetUp() {
  app_ = std::make_unique<App>(AppOptions{.fixedDelta = 0.1});
  UISystem::Ins().SetScreenSize(1080, 1920);
  UseSystemFonts();
  canvas_ = GameObject::Create("Canvas");
  canvas_->AddComponent<RectTransform>();
  canvas_->AddComponent<Canvas>();
  canvas_->AddComponent<CanvasScaler>();
  canvas_->AddComponent<GraphicRaycaster>();
  events_ = GameObject::Create("EventSystem");
  events_->AddComponent<EventSystem>();
  events_->AddComponent<StandaloneInputModule>();
  UISystem::Ins().Layout();
}

GameObject* UiTest::Element(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 size, Vector2 position) {
  GameObject* o = GameObject::Create(name);
  o->transform().SetParent(&(parent ? parent : canvas_)->transform(), false);
  auto* rt = o->AddComponent<RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return o;
}

Image* UiTest::ImageElement(const std::string& name, GameObject* parent, Vector2 size, Vector2 position) {
  // Both anchors are the parent's centre, so size is the full size and position is the offset from
  // that centre.
  GameObject* o = Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
  return o->AddComponent<Image>();
}

Vector2 UiTest::CentreOf(GameObject* o) {
  // Lays out first so that the returned pixel reflects changes made since the last pass.
  UISystem::Ins().Layout();
  return o->GetComponent<RectTransform>()->pixelRect().center();
}

}  // namespace sftest
