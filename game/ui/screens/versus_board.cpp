// The versus board: standings, kills and the rivals' name tags.
#include "game/ui/screens/versus_board.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/scene/document.h"
#include "engine/ui/rect_transform.h"
#include "game/core/language_manager.h"
#include "game/ui/screens/float_text.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/ui_animations.h"
#include "game/ui/ui_assets.h"
#include "game/ui/ui_page.h"
#include "game/world/rival_snake.h"
#include "game/world/versus_match.h"

namespace {

constexpr const char* kPage = "VersusBoard";

std::string ColourTag(const engine::Vector4& c) {
  auto hex = [](float v) {
    static const char* digits = "0123456789ABCDEF";
    int n = std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255);
    return std::string{digits[n / 16], digits[n % 16]};
  };
  return "#" + hex(c.x) + hex(c.y) + hex(c.z);
}

}  // namespace

VersusBoard* VersusBoard::Attach(engine::GameObject* hudView) {
  if (!hudView) return nullptr;
  auto layout = Common::UIAssets::Ins().LoadLayout(kLayoutPath);
  if (!layout) {
    engine::Log::Error(engine::Cat("VersusBoard: no layout ", kLayoutPath, "; the versus HUD is not shown"));
    return nullptr;
  }
  engine::GameObject* copy = engine::Instantiate(*layout, &hudView->transform());
  Common::UIPage::setUILayout(copy);
  auto* board = copy->AddComponent<VersusBoard>();
  board->InitView();
  return board;
}

void VersusBoard::InitView() {
  engine::GameObject* root = gameObject();
  panel = game::FindChild(root, "Rank", kPage);
  killPill = game::FindChild(root, "Kills", kPage);
  title = game::FindChildComponent<engine::Text>(root, "Rank/Title", kPage);
  killText = game::FindChildComponent<engine::Text>(root, "Kills/Text", kPage);
  rows.clear();
  for (int k = 0; k <= kShownRows; ++k) {
    const std::string path = "Rank/List/Row" + std::to_string(k);
    Row row;
    row.root = game::FindChild(root, path, kPage);
    if (!row.root) continue;
    row.no = game::FindChildComponent<engine::Text>(root, path + "/No", kPage);
    row.name = game::FindChildComponent<engine::Text>(root, path + "/Name", kPage);
    row.score = game::FindChildComponent<engine::Text>(root, path + "/Score", kPage);
    row.mark = game::FindChild(root, path + "/Mark", kPage);
    rows.push_back(row);
  }
  tags = game::FindChild(root, "Tags", kPage);
  tagTemplate = game::FindChild(root, "Tags/Tag", kPage);
  if (tagTemplate) tagTemplate->SetActive(false);
  engine::WeakPtr<VersusBoard> self = this;
  languageSubscription_ = Common::LanguageManager::Instance().OnChangeLanguage([self] {
    if (VersusBoard* board = self.get()) board->RefreshLanguage();
  });
  RefreshLanguage();
  Refresh();
}

float VersusBoard::RightEdge() const {
  float right = 0;
  for (const auto* part : {panel.get(), killPill.get()})
    if (const auto* rect = part ? part->GetComponent<engine::RectTransform>() : nullptr)
      right = std::max(right, rect->anchoredPosition().x + rect->sizeDelta().x * (1 - rect->pivot().x));
  return right > 0 ? right + kGap : 0;
}

void VersusBoard::OnDestroy() {
  if (languageSubscription_) Common::LanguageManager::Instance().RemoveChangeLanguage(languageSubscription_);
}

void VersusBoard::RefreshLanguage() {
  if (title) title->SetText(Common::Tr("排名"));
  shownKills_ = -1;  // the counter's words change with the language
}

void VersusBoard::Refresh() {
  ShowStandings();
  PlaceTags();
}

void VersusBoard::ShowStandings() {
  VersusMatch* match = VersusMatch::Instance();
  std::vector<versus::Standing> standings = match ? match->Ranking() : std::vector<versus::Standing>{};
  const int own = versus::OwnRank(standings);
  for (size_t k = 0; k < rows.size(); ++k) {
    Row& row = rows[k];
    // The five best, then the own line when it stands below them.
    size_t at = k;
    bool shown = k < static_cast<size_t>(kShownRows) ? k < standings.size() : own > kShownRows;
    if (k >= static_cast<size_t>(kShownRows)) at = static_cast<size_t>(own - 1);
    game::SetActive(row.root, shown);
    if (!shown) continue;
    const versus::Standing& s = standings[at];
    game::SetText(row.no, std::to_string(at + 1));
    std::string name = s.self ? s.name : "<color=" + ColourTag(s.colour) + ">" + s.name + "</color>";
    game::SetText(row.name, name);
    game::SetText(row.score, screens::FloatText(std::floor(s.score)));
    game::SetActive(row.mark, s.self);
  }
  // The panel fits the lines it shows, and the kill counter sits under it.
  const int shownRows =
      std::min<int>(static_cast<int>(standings.size()), kShownRows) + (own > kShownRows ? 1 : 0);
  FitPanel(shownRows);
  int kills = match ? match->kills() : 0;
  if (kills != shownKills_) {
    if (killText) {
      killText->SetText(Common::TrFormat("击杀 {0}", {std::to_string(kills)}));
      if (shownKills_ >= 0)
        if (Common::UIScaleAnim* anim = Common::UIScaleAnim::GetIns(killText->gameObject())) anim->Twinkle();
    }
    shownKills_ = kills;
  }
}

void VersusBoard::FitPanel(int shownRows) {
  if (shownRows == fittedRows_) return;
  fittedRows_ = shownRows;
  auto* panelRect = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
  if (!panelRect) return;
  engine::Vector2 size = panelRect->sizeDelta();
  size.y = kPanelTop + kRowHeight * static_cast<float>(shownRows) + kPanelBottom;
  panelRect->SetSizeDelta(size);
  if (auto* pill = killPill ? killPill->GetComponent<engine::RectTransform>() : nullptr)
    pill->SetAnchoredPosition({pill->anchoredPosition().x, panelRect->anchoredPosition().y - size.y - kGap});
}

engine::Text* VersusBoard::TagFor(size_t slot) {
  while (nameTags.size() <= slot)
    nameTags.emplace_back();
  if (engine::Text* tag = nameTags[slot].get()) return tag;
  engine::GameObject* model = tagTemplate.get();
  engine::GameObject* layer = tags.get();
  if (!model || !layer) return nullptr;
  engine::GameObject* copy = engine::Instantiate(*model, &layer->transform());
  auto* text = copy->GetComponent<engine::Text>();
  nameTags[slot] = text;
  return text;
}

void VersusBoard::PlaceTags() {
  VersusMatch* match = VersusMatch::Instance();
  engine::Camera* camera = engine::Camera::main();
  engine::GameObject* layer = tags.get();
  std::vector<bool> used(nameTags.size(), false);
  if (match && camera && layer) {
    const auto* area = layer->GetComponent<engine::RectTransform>();
    const engine::Vector2 size = area ? area->rect().size() : engine::Vector2{1080, 1920};
    const engine::CameraMatrices view = camera->matrices();
    for (RivalSnake* rival : match->Rivals()) {
      if (rival->isPlayerDie || !rival->sceneObject) continue;
      engine::Vector3 v =
          engine::WorldToViewportPoint(view, rival->HeadPosition() + engine::Vector3::up() * kTagLift);
      // Behind the camera, off screen, or up under the HUD's top bar: no tag.
      if (v.z <= 0 || v.x < -0.1f || v.x > 1.1f || v.y < -0.1f || v.y > kTagCeiling) continue;
      engine::Text* tag = TagFor(static_cast<size_t>(rival->slot));
      if (!tag) continue;
      used.resize(nameTags.size(), false);
      used[static_cast<size_t>(rival->slot)] = true;
      tag->SetText(rival->displayName);
      tag->SetColor(engine::Color{rival->headColor.x, rival->headColor.y, rival->headColor.z, 1});
      if (auto* rect = tag->gameObject()->GetComponent<engine::RectTransform>())
        rect->SetAnchoredPosition({v.x * size.x, v.y * size.y});
      tag->gameObject()->SetActive(true);
    }
  }
  for (size_t i = 0; i < nameTags.size(); ++i)
    if (engine::Text* tag = nameTags[i].get(); tag && !(i < used.size() && used[i]))
      tag->gameObject()->SetActive(false);
}
