// The play controls page: the joystick on its touch area and the attack button.
#include "game/ui/screens/ui_player_opera.h"

#include "engine/platform/log.h"
#include "game/core/game_event.h"
#include "game/player/game_manager.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/handed_layout.h"
#include "game/world/joystick_touch.h"

namespace View {

std::string UIPlayerOpera::OnPath() {
  uiLayer = Common::LayerType::Normal;
  return kLayoutPath;
}

void UIPlayerOpera::InitView() {
  engine::Transform& root = view->transform();
  if (engine::Transform* panel = root.Find("DirPanel")) {
    auto* stick = panel->gameObject()->GetComponent<JoystickTouch>();
    joystick = stick ? stick : panel->gameObject()->AddComponent<JoystickTouch>();
  } else {
    engine::Log::Error("UIPlayerOpera: the layout has no \"DirPanel\"");
  }
  if (engine::Transform* fire = root.Find("FrieBtn"))
    attackBtn = fire->gameObject()->GetComponent<engine::Button>();
  if (!attackBtn) {
    engine::Log::Error("UIPlayerOpera: the layout has no button \"FrieBtn\"");
    return;
  }
  Common::ButtonExt::OnClickListener(attackBtn.get(), [] {
    Common::GameEvent::TriggerEvent(Common::GameEventID::InputFire,
                                    Common::EventData_Fire{0, GameManager::Ins().playerIDSelf});
  });

  // Left-handed: the stick rests on the right and the attack button stands on the left.
  auto* sides = view->AddComponent<game::HandedLayout>();
  sides->mirrored.emplace_back(attackBtn->gameObject()->GetComponent<engine::RectTransform>());
  if (JoystickTouch* stick = joystick.get())
    for (const char* part : {"p0", "p1", "p2"})
      if (engine::Transform* t = stick->transform()->Find(part))
        sides->mirrored.emplace_back(t->gameObject()->GetComponent<engine::RectTransform>());
  engine::WeakPtr<JoystickTouch> stick = joystick;
  sides->canChange = [stick] { return !stick || !stick->held(); };
  sides->onChange = [stick] {
    if (JoystickTouch* s = stick.get()) s->RestHere();
  };
  sides->Apply();
}

}  // namespace View
