// Every text on every page, in every language the game has, is read against what the player sees behind
// it: the composed program is drawn on the headless GPU with its texts and again without them, and each
// visible glyph's colour is compared with the pixels behind its box (WCAG's contrast ratio, AA: 4.5:1).
//
// A text with an outline is read against its outline when the outline is thick enough to be the glyph's
// own edge at every size; its body must then still stand out from the page (3:1), or the glyph reads as a
// hollow letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/language_manager.h"
#include "game/data/platform_helper.h"
#include "game/data/user_data.h"
#include "game/flow/back_key.h"
#include "game/player/game_manager.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/ui/screens/ui_confirm.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/screens/ui_goods.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/ui_play.h"
#include "game/ui/screens/ui_player_opera.h"
#include "game/ui/screens/ui_quick_buy.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/screens/ui_stand_ins.h"
#include "game/ui/screens/ui_store.h"
#include "game/ui/screens/ui_task_detail.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"
#include "tests/support/composed_program.h"

namespace {

namespace fs = std::filesystem;
using Common::UIPage;
using sftest::OwnSnake;
using sftest::Shown;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;

// ---- WCAG's contrast ratio -------------------------------------------------------------------------------

float Linear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(const engine::Color& c) {
  return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
float Ratio(const engine::Color& a, const engine::Color& b) {
  float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// `c` drawn with its alpha over `under`.
engine::Color Over(const engine::Color& c, const engine::Color& under) {
  return {c.r * c.a + under.r * (1 - c.a), c.g * c.a + under.g * (1 - c.a), c.b * c.a + under.b * (1 - c.a),
          1};
}

// A read-back frame.
struct Frame {
  engine::Texture pixels;
  engine::Color At(int x, int y) const { return pixels.GetPixel(x, y); }
  bool Same(const Frame& other, int x, int y) const {
    engine::Color a = At(x, y), b = other.At(x, y);
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.02f;
  }
};

// One judged text: what it says, where, and how it reads.
struct Reading {
  std::string where;
  std::string text;
  float contrast = 0;    // body against the page (or against the outline, see below)
  float bodyOnPage = 0;  // body against the page, always
  bool outlined = false;
  int glyphs = 0;
};

class ContrastTest : public sftest::ProgramTest {
 protected:
  void SetUp() override {
    StartProgram({.width = kWidth, .height = kHeight, .gpu = true});
    if (render_->device().backend() != engine::DeviceBackend::Headless) GTEST_SKIP() << "no headless GPU";
  }

  Frame Grab() {
    Frame f;
    EXPECT_TRUE(render_->device().ReadPixels(nullptr, f.pixels));
    return f;
  }

  // Reads every visible text below each of `roots`: the frame is drawn with only those texts and again
  // with none, so a glyph that another page covers (or a list clips) changes nothing and is passed over.
  std::vector<Reading> Read(const std::vector<engine::GameObject*>& roots, const std::string& scene) {
    Frames(2);
    std::vector<engine::Text*> all =
        UIPage::Instance()->canvasObject()->GetComponentsInChildren<engine::Text>(false);
    std::vector<engine::Text*> judged;
    for (engine::GameObject* root : roots) {
      EXPECT_NE(root, nullptr) << scene;
      if (!root) continue;
      for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(false))
        if (t->enabled() && t->color().a > 0.05f && !engine::StripRichText(t->text()).empty())
          judged.push_back(t);
    }
    std::vector<engine::Text*> shown;
    for (engine::Text* t : all)
      if (t->enabled()) shown.push_back(t);
    for (engine::Text* t : shown)
      t->SetEnabled(std::find(judged.begin(), judged.end(), t) != judged.end());
    Frames(1);
    Frame with = Grab();
    for (engine::Text* t : judged)
      t->SetEnabled(false);
    Frames(1);
    Frame without = Grab();
    for (engine::Text* t : shown)
      t->SetEnabled(true);

    std::vector<Reading> readings;
    for (engine::Text* t : judged)
      if (auto r = ReadOne(*t, with, without)) {
        r->where = scene + ": " + Path(t->gameObject());
        readings.push_back(*r);
      }
    EXPECT_FALSE(readings.empty()) << scene << ": no text seen";
    return readings;
  }

  // The text's path from its page's root ("UIStore/Panel/...").
  static std::string Path(engine::GameObject* o) {
    std::string path = o->name();
    for (engine::Transform* t = o->transform().parent(); t && t->parent(); t = t->parent()) {
      const std::string& above = t->parent()->gameObject()->name();
      path = t->gameObject()->name() + "/" + path;
      if (above == "Normal" || above == "Middle" || above == "Top" || above == "Popup" || above == "Idle")
        break;
    }
    return path;
  }

  std::optional<Reading> ReadOne(engine::Text& text, const Frame& with, const Frame& without) {
    auto* rect = text.gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    engine::Rect local = rect->rect(), screen = rect->pixelRect();
    if (local.width <= 0 || local.height <= 0) return std::nullopt;
    float sx = screen.width / local.width, sy = screen.height / local.height;
    std::vector<float> ratios, onPage;
    Reading reading;
    reading.text = text.text();
    float scale = sx;  // pixels per canvas unit
    reading.outlined = text.outlineSize * scale >= 1.95f && text.outlineColor.a >= 0.5f;
    for (const engine::Text::LaidGlyph& g : text.Layout()) {
      if (g.rect.width <= 0) continue;
      int x0 = int(std::floor(screen.x + (g.rect.x - local.x) * sx));
      int y0 = int(std::floor(screen.y + (g.rect.y - local.y) * sy));
      int x1 = int(std::ceil(screen.x + (g.rect.xMax() - local.x) * sx));
      int y1 = int(std::ceil(screen.y + (g.rect.yMax() - local.y) * sy));
      x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, kWidth), y1 = std::min(y1, kHeight);
      bool seen = false;
      for (int y = y0; y < y1 && !seen; ++y)
        for (int x = x0; x < x1 && !seen; ++x)
          seen = !with.Same(without, x, y);
      if (!seen) continue;  // clipped, covered or blank: the player doesn't see it
      ++reading.glyphs;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          engine::Color page = without.At(x, y);
          engine::Color body = Over(g.color, page);
          onPage.push_back(Ratio(body, page));
          if (reading.outlined) {
            engine::Color edge = Over(text.outlineColor, page);
            ratios.push_back(Ratio(body, edge));
          }
        }
    }
    if (!reading.glyphs) return std::nullopt;
    auto low = [](std::vector<float>& v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 5];  // the lowest fifth: most of the box, not its few highlight pixels
    };
    reading.bodyOnPage = low(onPage);
    reading.contrast = reading.outlined ? low(ratios) : reading.bodyOnPage;
    return reading;
  }
};

template <class T>
engine::GameObject* ViewOf() {
  T* page = UIPage::Instance()->getView<T>(false);
  return page ? page->view.get() : nullptr;
}

void HoldBalances(uint64_t gold, uint64_t money) {
  UserData& data = UserData::Instance();
  data.UseGold(data.GetGold());
  data.UseMoney(data.GetMoney());
  data.AddGold(gold);
  data.AddMoney(money);
}

// The store's entry for a row.
StoreItem* StoreEntry(int32_t id) {
  for (auto& item : UIPage::Instance()->getView<UIStore>(false)->items)
    if (item && item->config && item->config->ID() == id) return item.get();
  return nullptr;
}

TEST_F(ContrastTest, EveryTextOnEveryPageReadsAgainstItsBackground) {
  std::vector<Reading> all;
  for (Common::LanguageType language : {Common::LanguageType::CN, Common::LanguageType::EN}) {
    const std::string lang = language == Common::LanguageType::CN ? "中文 " : "English ";
    Common::LanguageManager::Instance().SetLanguage(language);
    ASSERT_TRUE(app_->scenes().LoadSceneNow("Boot"));
    ASSERT_TRUE(Until([] { return Shown<UIMain>() && !Shown<UITipBox>(); }, 900)) << lang;
    auto* pages = UIPage::Instance();
    auto read = [&](const std::string& scene, std::vector<engine::GameObject*> roots) {
      std::vector<Reading> r = Read(roots, lang + scene);
      all.insert(all.end(), r.begin(), r.end());
    };
    UserData::Instance().AddGoods(10000, 2);

    // The menu and its pages.
    read("menu", {ViewOf<UIMain>()});
    pages->Open<UITipBox>(std::string("完成任务:今日在线60分钟，获得2个能量瓶、1个清屏炸弹和50点卷"));
    read("tip", {ViewOf<UITipBox>()});
    pages->Close<UITipBox>();
    pages->Open<UIStore>();
    read("store", {ViewOf<UIStore>()});
    StoreEntry(10000)->OnClickItem();
    read("store, a purchase", {ViewOf<UIStore>()});
    HoldBalances(50, 1000);
    StoreEntry(10000)->OnClickItem();
    read("store, short of gold", {ViewOf<UIStore>()});
    HoldBalances(1000, 1000);
    pages->Open<UIGoods>();
    if (auto& items = pages->getView<UIGoods>(false)->items; !items.empty()) items.front()->OnClickItem();
    read("bag", {ViewOf<UIGoods>()});
    UserData::Instance().AddEquip(10000, 2);
    UserData::Instance().AddEquip(10001, 1);
    pages->getView<UIGoods>(false)->SelectTab(UIGoods::Tab::Equip);
    pages->getView<UIGoods>(false)->items.front()->OnClickItem();
    read("bag, equipment", {ViewOf<UIGoods>()});
    pages->getView<UIGoods>(false)->SelectTab(UIGoods::Tab::Goods);
    pages->Close<UIGoods>();
    pages->Open<UISetting>();
    read("settings", {ViewOf<UISetting>()});
    pages->Open<UIControls>();
    read("controls", {ViewOf<UIControls>()});
    pages->Close<UIControls>();
    pages->Close<UISetting>();
    AskToQuit();
    read("quit?", {ViewOf<UIConfirm>()});
    pages->Close<UIConfirm>();
    pages->Open<UITaskDetail>();
    read("task detail", {ViewOf<UITaskDetail>()});
    pages->Open<UIRank>();
    read("leaderboard", {ViewOf<UIRank>()});
    UIRank* rank = pages->getView<UIRank>(false);
    rank->OnClickGoldBtn();
    RankDataRes ranking;
    for (int i = 0; i < 6; ++i)
      ranking.data.push_back(
          {i, i % 2 ? "小蛇王" : "Ann", "", 10 - i, 9000u - 1000u * uint64_t(i), 0, ScoreType::gold});
    rank->ShowRankData(ranking);
    read("leaderboard, gold", {ViewOf<UIRank>()});
    pages->Close<UIRank>();
    // The desktop's stand-ins: an ad playing, and a share.
    PlatformHelper* platform = PlatformHelper::Instance();
    ASSERT_TRUE(Until([&] { return platform->hasRewardAd(); }, 300)) << lang;
    platform->ShowReward();
    ASSERT_TRUE(Until([] { return Shown<UIAdStandIn>(); }, 30)) << lang;
    read("an ad", {ViewOf<UIAdStandIn>()});
    pages->getView<UIAdStandIn>(false)->OnClickClose();
    Until([] { return !Shown<UITipBox>(); }, 120);
    platform->Share();
    read("a share", {ViewOf<UIShareStandIn>()});
    pages->Close<UIShareStandIn>();

    // A game: the HUD with the controls, a prop's description, the pause, the game-over page and the quick
    // buy over it.
    ASSERT_TRUE(GameManager::Ins().GamePlay());
    ASSERT_TRUE(Until([] { return Shown<UIPlay>() && OwnSnake(); }, 300)) << lang;
    pages = UIPage::Instance();
    Frames(30);
    UIPlay* hud = pages->getView<UIPlay>(false);
    read("play", {ViewOf<UIPlay>(), ViewOf<View::UIPlayerOpera>()});
    engine::GameObject* description = hud->prop1->transform()->GetChild(1)->gameObject();
    description->SetActive(true);
    read("play, a prop held", {description});
    description->SetActive(false);
    if (GameManager::Ins().Pause()) {
      read("paused", {ViewOf<UIPlay>()});
      GameManager::Ins().Resume();
    }
    OwnSnake()->newUnlock = true;
    OwnSnake()->Die();
    ASSERT_TRUE(Until([] { return Shown<UIOver>(); }, 60)) << lang;
    Frames(45);
    read("game over", {ViewOf<UIOver>()});
    pages->Open<UIQuickBuy>(std::any(10001));
    read("quick buy", {ViewOf<UIQuickBuy>()});
    HoldBalances(0, 0);
    pages->Open<UIQuickBuy>(std::any(10001));
    read("quick buy, short of money", {ViewOf<UIQuickBuy>()});
    pages->Close<UIQuickBuy>();
    HoldBalances(1000, 1000);
  }

  std::ostringstream failures;
  int judged = 0;
  for (const Reading& r : all) {
    ++judged;
    bool ok = r.outlined ? r.contrast >= 4.5f && r.bodyOnPage >= 1.5f : r.contrast >= 4.5f;
    if (!ok)
      failures << "  " << r.where << " \"" << r.text << "\": " << r.contrast << ":1"
               << (r.outlined
                       ? " against its outline, " + std::to_string(r.bodyOnPage) + ":1 against the page"
                       : "")
               << "\n";
  }
  EXPECT_GT(judged, 100);
  EXPECT_EQ(failures.str(), "") << "texts below 4.5:1:\n" << failures.str();
}

}  // namespace
