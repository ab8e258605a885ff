// The play HUD: lookups, buttons, the bus handlers and the refreshes.
#include "game/ui/screens/ui_play.h"
#include "game/core/language_manager.h"

#include <algorithm>
#include <cstdint>

#include "engine/platform/log.h"
#include "engine/scene/document.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/core/language_manager.h"
#include "game/data/platform_helper.h"
#include "game/data/user_data.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/player/property_type.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/handed_layout.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_animations.h"
#include "game/ui/ui_page.h"
#include "game/ui/web_download.h"

using Common::GameEventID;
using Common::IEventData;

namespace {

// Counters are whole numbers; the properties hold them as floats.
std::string WholeNumber(float value) {
  // The cast drops any decimals, so 12.9 becomes "12".
  return engine::Cat(static_cast<int64_t>(value));
}

engine::GameObject* FirstChild(engine::GameObject* o) {
  // A null or childless object gives null, so callers can chain lookups and test once at the end.
  if (!o || o->transform().childCount() == 0) return nullptr;
  return o->transform().GetChild(0)->gameObject();
}

// The first child of the element's parent: the icon beside a counter's text.
engine::GameObject* IconBeside(engine::Component* text) {
  if (!text) return nullptr;
  engine::Transform* parent = text->transform()->parent();
  return parent ? FirstChild(parent->gameObject()) : nullptr;
}

const engine::Color kScoreColour{1.0f, 0.78f, 0.12f, 1};    // the HUD's gold
const engine::Color kUnlockColour{0.37f, 0.83f, 0.35f, 1};  // the HUD's green
constexpr float kUnlockFloatDelay = 0.25f;                  // the level rises after the score

void Pulse(engine::GameObject* o) {
  if (Common::UIScaleAnim* anim = Common::UIScaleAnim::GetIns(o)) anim->Twinkle();
}

}  // namespace

std::string UIPlay::OnPath() {
  uiLayer = Common::LayerType::Middle;
  return kLayoutPath;
}

PlayerSnake* UIPlay::OwnSnake() {
  uint32_t id = GameManager::Ins().playerIDSelf;
  auto& players = PlayerManager::Ins().playerDic;
  // The dictionary is asked first, so GetPlayer is only called with an id that is in it. Callers
  // have to expect null whenever there is no own snake.
  if (players.find(id) == players.end()) return nullptr;
  return PlayerManager::Ins().GetPlayer<PlayerSnake>(id);
}

void UIPlay::InitView() {
  EventListen(GameEventID::PlayerDie, [this](const IEventData& e) { OnEvent_Die(e); });
  EventListen(GameEventID::MergeNode, [this](const IEventData& e) { OnEvent_MergeNode(e); });
  EventListen(GameEventID::RefreshEatFood, [this](const IEventData& e) { OnEvent_RefreshEatFood(e); });
  EventListen(GameEventID::Hurt, [this](const IEventData& e) { OnEvent_Hurt(e); });
  EventListen(GameEventID::PlayerRevive, [this](const IEventData& e) { OnEvent_Revive(e); });
  EventListen(GameEventID::UserData, [this](const IEventData& e) { OnEvent_UserData(e); });

  engine::Transform& root = view->transform();
  auto child = [&](const char* path) -> engine::GameObject* {
    engine::Transform* t = root.Find(path);
    if (!t) engine::Log::Error(engine::Cat("UIPlay: the layout has no \"", path, "\""));
    return t ? t->gameObject() : nullptr;
  };
  auto text = [&](const char* path) -> engine::Text* {
    engine::GameObject* o = child(path);
    return o ? o->GetComponent<engine::Text>() : nullptr;
  };
  nameText = text("Top/NameText");
  if (engine::GameObject* o = child("Top/Icon/Image")) icon = o->GetComponent<engine::Image>();
  hp = child("Top/Hp");
  if (engine::GameObject* o = child("Top/Show/Scroll View")) {
    auto* strip = o->GetComponent<UIUnlockScrollView>();
    unlockScrollView = strip ? strip : o->AddComponent<UIUnlockScrollView>();
  }
  if (engine::GameObject* o = child("SettingBtn")) settingBtn = o->GetComponent<engine::Button>();
  mergeText = text("Top/Merge/Text");
  unlockText = text("Top/Unlock/Text");
  if (engine::GameObject* o = child("Prop/Item0")) prop1 = o->GetComponent<Common::UIButton>();
  if (engine::GameObject* o = child("Prop/Item1")) prop2 = o->GetComponent<Common::UIButton>();

  WireProp(prop1, kLifeGoodsId);
  WireProp(prop2, kClearGoodsId);
  // The props stand by the attack button: on the left for a left-handed player, their descriptions opening
  // toward the middle.
  auto* sides = view->AddComponent<game::HandedLayout>();
  if (engine::GameObject* props = child("Prop"))
    sides->mirrored.emplace_back(props->GetComponent<engine::RectTransform>());
  for (const auto& prop : {prop1, prop2})
    if (prop && prop->transform()->childCount() > 1)
      sides->mirrored.emplace_back(
          prop->transform()->GetChild(1)->gameObject()->GetComponent<engine::RectTransform>());
  sides->Apply();
  if (settingBtn) Common::ButtonExt::OnClickListener(settingBtn.get(), [this] { OnClickSettingBtn(); });
  overlays.Bind(view.get());
  bodyTags.Bind(view.get());
  mergeFloats.Bind(view.get());
  // Once the camera has followed the head, so tags and cue sit where this frame draws the snake.
  view->AddComponent<Common::UIBehaviour>()->SetupLate([this] {
    bodyTags.Step();
    mergeFloats.Step();
    overlays.Step();
  });

  ResetView();
}

void UIPlay::OnRefreshLanguage() {
  UIBase::OnRefreshLanguage();
  overlays.RefreshLanguage();
}

void UIPlay::WireProp(const engine::WeakPtr<Common::UIButton>& prop, int goodsID) {
  Common::UIButton* button = prop.get();
  if (!button) return;
  Common::ButtonExt::OnClickListener(button, [this, goodsID] { UseProp(goodsID); });
  // Held for a second: the description shows until the finger lifts.
  engine::WeakPtr<engine::GameObject> description;
  // Child 1 is the description; child 0 is where SetCount looks for the count. With fewer than two
  // children a long press shows nothing. The callback keeps a weak pointer, so a description
  // already destroyed is skipped.
  if (button->transform()->childCount() > 1) description = button->transform()->GetChild(1)->gameObject();
  button->longPressAction = [description](bool shown) {
    if (engine::GameObject* panel = description.get()) panel->SetActive(shown);
  };
}

void UIPlay::ResetView() {
  // Both counters stay at "0" until the own snake's first merge event writes them.
  if (engine::Text* t = mergeText.get()) t->SetText("0");
  if (engine::Text* t = unlockText.get()) t->SetText("0");
  const UserInfo& user = PlatformHelper::Instance()->userInfo();
  if (engine::Text* t = nameText.get()) t->SetText(user.nickName.value_or(""));
  if (UIUnlockScrollView* strip = unlockScrollView.get()) strip->SetData(0, false);
  const std::string avatarUrl = user.avatarUrl.value_or("");
  // Without an address no download starts and the layout's own picture stays.
  if (!avatarUrl.empty()) {
    // The texture may arrive after the image is gone, so the callback holds a weak pointer to the
    // image instead of the page. A null texture leaves the picture as it was.
    engine::WeakPtr<engine::Image> target = icon;
    Common::WebDownload::GetTexture(
        avatarUrl,
        [target](std::shared_ptr<engine::Texture> texture, int) {
          engine::Image* image = target.get();
          if (!image || !texture) return;
          image->SetSprite(engine::Sprite::Create(std::move(texture), {}, {0.5f, 0.5f}));
        },
        0, listenerLifeline());
  }
  SetHp();
  SetProp();
}

void UIPlay::SetHp() {
  PlayerSnake* snake = OwnSnake();
  if (!snake) return;
  engine::GameObject* row = hp.get();
  if (!row) return;
  if (Common::UIButton* life = prop1.get()) life->ShowUsable(snake->CanUseGoods(kLifeGoodsId));
  int n = static_cast<int>(snake->GetPropertyValue(PropertyType::Hp));
  FitHearts(static_cast<int>(snake->GetPropertyValue(PropertyType::MaxHp)));
  engine::Transform& slots = row->transform();
  for (int i = 0; i < slots.childCount(); ++i) {
    engine::GameObject* slot = slots.GetChild(i)->gameObject();
    engine::GameObject* filled = FirstChild(slot);
    if (!filled) continue;
    bool shown = i < n;
    if (filled->activeSelf() == shown) continue;
    filled->SetActive(shown);
    Pulse(slot);
  }
}

void UIPlay::FitHearts(int count) {
  engine::GameObject* row = hp.get();
  if (!row) return;
  engine::Transform& slots = row->transform();
  if (laidOutHearts_ < 0) laidOutHearts_ = slots.childCount();
  if (count <= laidOutHearts_ || count <= slots.childCount() || slots.childCount() == 0) return;
  while (slots.childCount() < count)
    engine::Instantiate(*slots.GetChild(slots.childCount() - 1)->gameObject(), &slots);
  // The row keeps its width: the hearts share it, smaller when they must.
  auto* rowRect = row->GetComponent<engine::RectTransform>();
  float width = rowRect ? rowRect->rect().width : 0;
  float pitch = width / float(count);
  for (int i = 0; i < count; ++i) {
    auto* slot = slots.GetChild(i)->gameObject()->GetComponent<engine::RectTransform>();
    if (!slot) continue;
    float size = std::min(slot->sizeDelta().x, pitch * 0.95f);
    slot->SetSizeDelta({size, size});
    slot->SetAnchoredPosition({pitch * (float(i) + 0.5f), slot->anchoredPosition().y});
  }
}

void UIPlay::SetCount(Common::UIButton* prop, int count) {
  engine::GameObject* holder = prop ? FirstChild(prop->gameObject()) : nullptr;
  if (!holder) return;
  // The count's text is on the first child or inside it (on its badge).
  engine::Text* text = holder->GetComponent<engine::Text>();
  if (!text) text = holder->GetComponentInChildren<engine::Text>(true);
  if (text) text->SetText(engine::Cat(count));
}

void UIPlay::SetProp() {
  UserData& data = UserData::Instance();
  // The counts come from the saved data each time and are not kept in the page.
  SetCount(prop1.get(), data.GetGoodsCount(kLifeGoodsId));
  SetCount(prop2.get(), data.GetGoodsCount(kClearGoodsId));
}

void UIPlay::UseProp(int goodsID) {
  PlayerSnake* snake = OwnSnake();
  if (!snake) return;
  if (!snake->CanUseGoods(goodsID)) {
    Common::UIPage::Instance()->Open<UITipBox>(Common::Tr(kLifeFull));
    return;
  }
  snake->UseGoods(goodsID, 1);
  SetProp();
  SetHp();
}

void UIPlay::OnClickSettingBtn() {
  Common::UIPage::Instance()->Open<UISetting>();
}

void UIPlay::OnEvent_Die(const IEventData& evt) {
  // Only the own snake's death ends its game; rivals die on their own.
  const auto* die = evt.Get<Common::EventData_Die>();
  if (die && die->diePlayerID != GameManager::Ins().playerIDSelf) return;
  Common::UIPage::Instance()->Open<UIOver>();
  SetHp();
}

void UIPlay::OnEvent_MergeNode(const IEventData& evt) {
  const auto* merge = evt.Get<Common::EventData_MergeNode>();
  if (!merge || merge->playerID != GameManager::Ins().playerIDSelf) return;
  PlayerSnake* snake = OwnSnake();
  if (!snake) return;
  float level = snake->GetPropertyValue(PropertyType::Level);
  if (engine::Text* t = mergeText.get())
    t->SetText(WholeNumber(snake->GetPropertyValue(PropertyType::Score)));
  if (engine::Text* t = unlockText.get()) t->SetText(WholeNumber(level));
  if (UIUnlockScrollView* strip = unlockScrollView.get())
    strip->SetData(static_cast<int>(level), merge->isUnlock);
  Pulse(IconBeside(mergeText.get()));
  if (merge->isUnlock) Pulse(IconBeside(unlockText.get()));
  // What it earned rises from where it happened.
  if (merge->count > 0) mergeFloats.Spawn(merge->node.position, engine::Cat("+", merge->count), kScoreColour);
  if (merge->isUnlock)
    mergeFloats.Spawn(merge->node.position, Common::TrFormat("解锁 L.{0}", {WholeNumber(level)}),
                      kUnlockColour, kUnlockFloatDelay);
}

// Left empty, since the score and level shown here are written on MergeNode.
void UIPlay::OnEvent_RefreshEatFood(const IEventData&) {}

void UIPlay::OnEvent_Hurt(const IEventData&) {
  SetHp();
}

void UIPlay::OnEvent_Revive(const IEventData&) {
  // Slots filled again by the revival light up and pulse through the same comparison that handles
  // losses.
  SetHp();
}

void UIPlay::OnEvent_UserData(const IEventData&) {
  // Goods can change without a press on these two buttons, by a purchase for instance, so the
  // counts follow every change of the saved data.
  SetProp();
}
