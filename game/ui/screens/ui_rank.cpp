// The UIRank page, its list and the list's entries.
#include "game/ui/screens/ui_rank.h"
#include "game/core/language_manager.h"

#include <nlohmann/json.hpp>

#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/sprite.h"
#include "game/core/game_event.h"
#include "game/core/language_manager.h"
#include "game/data/platform_helper.h"
#include "game/data/user_data.h"
#include "game/services/board_client.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/layout_lookup.h"
#include "game/ui/web_download.h"

namespace {

// A sprite of the whole picture, pivot at the centre.
std::shared_ptr<engine::Sprite> AvatarSprite(const std::shared_ptr<engine::Texture>& texture) {
  // A null texture gives a null sprite, so callers need no check of their own.
  return texture ? engine::Sprite::Create(texture, {}, {0.5f, 0.5f}) : nullptr;
}

// The score texts of the own line and the entries, plain numbers (no K or M).
std::string LevelText(int32_t level) {
  return Common::TrFormat("解锁等级：{0}", {std::to_string(level)});
}
std::string GoldText(uint64_t gold) {
  return Common::TrFormat("金币：{0}", {std::to_string(gold)});
}
std::string MoneyText(uint64_t money) {
  return Common::TrFormat("点卷：{0}", {std::to_string(money)});
}

constexpr int32_t kUnreachableTextId = 17000;  // "can't reach the leaderboard"
constexpr int kRankingLength = 100;            // the entries one request asks for

const char* RankingName(ScoreType type) {
  return type == ScoreType::gold ? "gold" : type == ScoreType::money ? "money" : "unlockLevel";
}

}  // namespace

// ---- RankDataRes ---------------------------------------------------------------------------------------

std::optional<RankDataRes> RankDataRes::FromJson(std::string_view text, std::string& error) {
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object() || !json.contains("data") || !json["data"].is_array()) {
    error = "not a ranking (no \"data\" array)";
    return std::nullopt;
  }
  RankDataRes res;
  for (const auto& e : json["data"]) {
    if (!e.is_object()) {
      error = "a ranking entry is not an object";
      return std::nullopt;
    }
    try {
      RankItemData r;
      r.index = e.value("index", 0);
      r.nickname = e.value("nickname", std::string());
      r.avatarUrl = e.value("avatarUrl", std::string());
      r.unlockLevel = e.value("unlockLevel", 0);
      r.gold = e.value("gold", uint64_t(0));
      r.money = e.value("money", uint64_t(0));
      int type = e.value("scoreType", 0);
      if (type < 0 || type > 2) throw std::out_of_range("scoreType");
      r.scoreType = ScoreType(type);
      res.data.push_back(std::move(r));
    } catch (const std::exception&) {
      error = "a ranking entry has a field of the wrong kind";
      return std::nullopt;
    }
  }
  return res;
}

// ---- RankItem ------------------------------------------------------------------------------------------

void RankItem::Awake() {
  // The base setup runs before the children are looked up.
  Init();
  FindChildren();
}

void RankItem::FindChildren() {
  engine::GameObject* o = gameObject();
  iconImage = game::FindChildComponent<engine::Image>(o, "Icon", "RankItem");
  nicknameText = game::FindChildComponent<engine::Text>(o, "NameText", "RankItem");
  noText = game::FindChildComponent<engine::Text>(o, "NOText", "RankItem");
  scoreText = game::FindChildComponent<engine::Text>(o, "ScoreText", "RankItem");
  // Taken once, before any record is shown; read later, it could be some player's avatar instead
  // of the laid-out picture.
  if (engine::Image* image = iconImage.get()) defaultIcon_ = image->sprite();
}

void RankItem::SetData(const std::any& data) {
  const auto* r = std::any_cast<RankItemData>(&data);
  if (!r) return;
  // Both values are noted before the download is requested, because the callback compares against
  // them to tell whether its picture is still wanted.
  shownIndex_ = r->index;
  shownAvatar_ = r->avatarUrl;
  if (engine::Text* t = nicknameText.get()) t->SetText(r->nickname);
  // Ranks count from 1.
  if (engine::Text* t = noText.get()) t->SetText(engine::Cat(int64_t(r->index) + 1));
  // A score type outside the three cases leaves the text as it was, which on a reused entry is the
  // previous record's score.
  if (engine::Text* t = scoreText.get()) switch (r->scoreType) {
      case ScoreType::unlockLevel:
        t->SetText(LevelText(r->unlockLevel));
        break;
      case ScoreType::gold:
        t->SetText(GoldText(r->gold));
        break;
      case ScoreType::money:
        t->SetText(MoneyText(r->money));
        break;
    }
  // A reused entry must not keep the last record's picture.
  if (engine::Image* image = iconImage.get()) image->SetSprite(defaultIcon_);
  // Without an address the entry keeps the default picture just set, and no request is made.
  if (r->avatarUrl.empty()) return;
  Common::WebDownload::GetTexture(
      r->avatarUrl,
      [this, url = r->avatarUrl](std::shared_ptr<engine::Texture> texture, int id) {
        // The entry may have moved on to another record while the picture was on its way.
        if (id != shownIndex_ || url != shownAvatar_) return;
        if (engine::Image* image = iconImage.get()) image->SetSprite(AvatarSprite(texture));
      },
      r->index, lifeline());
}

// ---- UIRankScrollView ----------------------------------------------------------------------------------

void UIRankScrollView::SetData(const std::vector<RankItemData>& list) {
  // Each record is copied into its own std::any, the form the list passes to its entries. The
  // boxed type must stay RankItemData, since RankItem::SetData ignores anything else.
  std::vector<std::any> records;
  records.reserve(list.size());
  for (const RankItemData& r : list)
    records.emplace_back(r);
  RefreshData(std::move(records));
}

// ---- UIRank --------------------------------------------------------------------------------------------

std::string UIRank::OnPath() {
  uiLayer = Common::LayerType::Top;
  return kLayoutPath;
}

void UIRank::InitView() {
  engine::GameObject* root = view.get();
  closeBtn = game::FindChildComponent<engine::Button>(root, "BackBtn", "UIRank");
  selfIcon = game::FindChildComponent<engine::Image>(root, "Panel/Self/Icon/head", "UIRank");
  selfText = game::FindChildComponent<engine::Text>(root, "Panel/Self/Text", "UIRank");
  selfScore = game::FindChildComponent<engine::Text>(root, "Panel/Self/Score", "UIRank");
  if (engine::Transform* t = root ? root->transform().Find("Panel/Scroll View") : nullptr) {
    UIRankScrollView* list = t->gameObject()->GetComponent<UIRankScrollView>();
    uiRankScrollView = list ? list : t->gameObject()->AddComponent<UIRankScrollView>();
  } else {
    engine::Log::Error("UIRank: the layout has no \"Panel/Scroll View\"");
  }
  levelBtn = game::FindChildComponent<engine::Button>(root, "Panel/Bottom/LevelButton", "UIRank");
  goldBtn = game::FindChildComponent<engine::Button>(root, "Panel/Bottom/GoldButton", "UIRank");
  if (engine::Transform* t = root ? root->transform().Find("Panel/Loading") : nullptr)
    loadingPanel = t->gameObject();
  else
    engine::Log::Error("UIRank: the layout has no \"Panel/Loading\"");
  errorText = game::FindChildComponent<engine::Text>(root, "Panel/Error", "UIRank");

  // The layout's two tab colours are the selected and the unselected colour (labels included).
  if (engine::Button* b = levelBtn.get())
    if (auto* image = b->gameObject()->GetComponent<engine::Image>()) selectColor1 = image->color();
  if (engine::Button* b = goldBtn.get())
    if (auto* image = b->gameObject()->GetComponent<engine::Image>()) selectColor0 = image->color();
  tabs_.Bind(levelBtn.get(), goldBtn.get());

  Common::ButtonExt::OnClickListener(closeBtn.get(), [this] { Close(); });
  Common::ButtonExt::OnClickListener(levelBtn.get(), [this] { OnClickLevelBtn(); });
  Common::ButtonExt::OnClickListener(goldBtn.get(), [this] { OnClickGoldBtn(); });

  const std::string url = PlatformHelper::Instance()->userInfo().avatarUrl.value_or("");
  if (!url.empty() && selfIcon)
    Common::WebDownload::GetTexture(
        url,
        [this](std::shared_ptr<engine::Texture> texture, int) {
          if (engine::Image* image = selfIcon.get()) image->SetSprite(AvatarSprite(texture));
        },
        0, selfIcon->lifeline());
}

void UIRank::Show() {
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, false);
  UIBase::Show();
  // Every opening goes back to the level tab, whichever tab was shown last, and raises the loading
  // panel again.
  OnClickLevelBtn();
}

void UIRank::Close() {
  UIBase::Close();
  Common::GameEvent::TriggerEvent(Common::GameEventID::设置游戏圈按钮显示, true);
}

void UIRank::OnClickLevelBtn() {
  tabs_.Select(true);
  GetRankData(ScoreType::unlockLevel);
}

void UIRank::OnClickGoldBtn() {
  tabs_.Select(false);
  GetRankData(ScoreType::gold);
}

void UIRank::GetRankData(ScoreType scoreType) {
  shownType_ = scoreType;
  UserData& data = UserData::Instance();
  if (engine::Text* t = selfScore.get()) {
    switch (scoreType) {
      case ScoreType::unlockLevel:
        t->SetText(LevelText(data.GetUnlockLevel()));
        break;
      case ScoreType::gold:
        t->SetText(GoldText(data.GetGold()));
        break;
      case ScoreType::money:
        t->SetText(MoneyText(data.GetMoney()));
        break;
      default:  // any other value leaves the line as it was
        break;
    }
  }
  if (engine::GameObject* loading = loadingPanel.get()) loading->SetActive(true);
  if (engine::Text* error = errorText.get()) error->gameObject()->SetActive(false);
  RequestRanking(scoreType);
}

void UIRank::RequestRanking(ScoreType scoreType) {
  game::BoardClient& board = game::BoardClient::Ins();
  if (!board.configured() || scoreType == ScoreType::money) return;  // the service ranks no money
  int request = ++request_;
  engine::GameObject* root = view.get();
  board.GetRanking(
      RankingName(scoreType), 0, kRankingLength,
      [this, request, scoreType](const game::BoardClient::Answer& answer) {
        if (request != request_ || scoreType != shownType_) return;  // the player moved on meanwhile
        std::string error = answer.error;
        if (answer.ok()) {
          auto res = RankDataRes::FromJson(answer.body, error);
          if (res) {
            ShowRankData(*res);
            return;
          }
        }
        engine::Log::Warning("UIRank: no ranking: " + error);
        ShowRankError(Common::LanguageManager::Instance().GetTextByID(kUnreachableTextId));
      },
      root ? root->lifeline() : nullptr);
}

void UIRank::ShowRankError(const std::string& text) {
  if (UIRankScrollView* list = uiRankScrollView.get()) list->SetData({});
  if (engine::GameObject* loading = loadingPanel.get()) loading->SetActive(false);
  if (engine::Text* error = errorText.get()) {
    error->SetText(text);
    error->gameObject()->SetActive(true);
  }
}

// The layout's labels, the unreachable message among them, follow the language.
void UIRank::OnRefreshLanguage() {
  UIBase::OnRefreshLanguage();
}

bool UIRank::ShowRankData(const RankDataRes& res) {
  for (const RankItemData& r : res.data)
    if (r.scoreType != shownType_) return false;
  if (UIRankScrollView* list = uiRankScrollView.get()) list->SetData(res.data);
  if (engine::GameObject* loading = loadingPanel.get()) loading->SetActive(false);
  if (engine::Text* error = errorText.get()) error->gameObject()->SetActive(false);
  return true;
}
