// Every page of the composed program, in Chinese and in English, at a small, the reference and a tall
// phone: in English no Chinese text is left, and no text overflows its place (a label on one line is no
// wider than its rectangle, a wrapped one no taller, and English words are never broken across lines).
// It runs on the null device; SF_LANGUAGE_SHOTS=1 draws every step on the headless GPU and saves it in
// language_shots/ of the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/config_manager.h"
#include "game/core/config_rows.h"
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
#include "game/ui/screens/ui_quick_buy.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/screens/ui_setting.h"
#include "game/ui/screens/ui_stand_ins.h"
#include "game/ui/screens/ui_store.h"
#include "game/ui/screens/ui_task_detail.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_page.h"
#include "tests/support/composed_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Common::LanguageType;
using Common::UIPage;

struct Case {
  int w, h;
  LanguageType language;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.language == LanguageType::EN ? "English_" : "Chinese_") +
         std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

bool WordCharacter(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'\'';
}

// The path of an element below the UI root, for messages.
std::string PathOf(engine::GameObject* o) {
  std::string path = o->name();
  for (engine::Transform* t = o->transform().parent(); t && t->parent(); t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

class LanguageFit : public sftest::ProgramTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    if (!fs::exists(sftest::BuildRoot() / "app" / "Bundle" / "resMap.txt"))
      GTEST_SKIP() << "content not built";
    bool gpu = std::getenv("SF_LANGUAGE_SHOTS") != nullptr;
    StartProgram(
        {.width = GetParam().w, .height = GetParam().h, .gpu = gpu, .beforeProgram = [](engine::App& app) {
           app.settings().SetInt(Common::LanguageManager::conf_Name, int(GetParam().language));
           Common::LanguageManager::Dispose();
         }});
    if (gpu) {
      shots_ = sftest::BuildRoot() / "language_shots";
      fs::create_directories(shots_);
    }
  }

  bool english() const { return GetParam().language == LanguageType::EN; }

  // Every text the screen shows now, checked; `where` names the moment.
  void Check(const std::string& where) {
    SCOPED_TRACE(where);
    Frames(1);
    engine::UISystem::Ins().Layout();
    std::vector<engine::Transform*> stack{&UIPage::Instance()->canvasObject()->transform()};
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      if (!t->gameObject()->activeInHierarchy()) continue;
      for (int i = 0; i < t->childCount(); ++i)
        stack.push_back(t->GetChild(i));
      auto* text = t->gameObject()->GetComponent<engine::Text>();
      if (text && text->enabled() && !text->text().empty()) CheckText(*text);
    }
    if (!shots_.empty()) {
      std::string size = std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h);
      render_->RequestScreenshot(shots_ / (where + "_" + (english() ? "en" : "cn") + "_" + size + ".png"));
      Frames(1);
    }
  }

  void CheckText(engine::Text& text) {
    const std::string what = PathOf(text.gameObject()) + " \"" + text.text() + "\"";
    // A language's own name stays as it is written.
    if (english() && text.text() != "中文") {
      EXPECT_FALSE(Common::HasChinese(engine::StripRichText(text.text()))) << "untranslated: " << what;
    }
    engine::Rect rect = text.rectTransform()->rect();
    if (text.horizontalOverflow == engine::HorizontalWrapMode::Overflow) {
      EXPECT_LE(text.preferredWidth(), rect.width + 1) << "wider than its place: " << what;
      return;
    }
    // Wrapped: every line shown (none dropped for want of height), and no word split.
    engine::VerticalWrapMode wrap = text.verticalOverflow;
    int shownLines = text.lineCount();
    text.verticalOverflow = engine::VerticalWrapMode::Overflow;
    EXPECT_EQ(shownLines, text.lineCount()) << "taller than its place: " << what;
    const auto& glyphs = text.Layout();
    std::u32string source = engine::DecodeUtf8(engine::StripRichText(text.text()));
    size_t at = 0;  // the glyphs are the source's characters but the blanks a line broke at
    for (size_t g = 0; g + 1 < glyphs.size(); ++g) {
      while (at < source.size() && source[at] != glyphs[g].codepoint)
        ++at;
      bool touching = at + 1 < source.size() && source[at + 1] == glyphs[g + 1].codepoint;
      if (glyphs[g].line != glyphs[g + 1].line && touching && WordCharacter(glyphs[g].codepoint) &&
          WordCharacter(glyphs[g + 1].codepoint))
        ADD_FAILURE() << "a word broken across lines: " << what;
      ++at;
    }
    text.verticalOverflow = wrap;
  }

  template <class T>
  T* Page() {
    return UIPage::Instance()->getView<T>(false);
  }

  fs::path shots_;
};

TEST_P(LanguageFit, EveryPageIsInTheLanguageAndEveryTextFitsItsPlace) {
  ASSERT_TRUE(app_->scenes().LoadSceneNow("Boot"));
  ASSERT_TRUE(Until([&] { return Page<UIMain>() && Page<UIMain>()->shown(); }, 600));
  ASSERT_TRUE(Until([&] { return !Page<UITipBox>() || !Page<UITipBox>()->shown(); }, 120));
  UserData& data = UserData::Instance();
  for (int goods : {10000, 10001, 10002, 10003})
    data.AddGoods(goods, 3);
  Check("menu");

  UIPage* pages = UIPage::Instance();
  auto* store = pages->Open<UIStore>();
  ASSERT_NE(store, nullptr);
  Check("store");
  for (auto& item : store->items) {
    if (!item || !item->isActive()) continue;
    item->OnClickItem();
    Check("store_" + std::to_string(item->config->ID()));
  }
  auto* bag = pages->Open<UIGoods>();
  ASSERT_NE(bag, nullptr);
  for (auto& item : bag->items) {
    if (!item || !item->isActive()) continue;
    item->OnClickItem();
    Check("bag");
  }
  bag->SelectTab(UIGoods::Tab::Equip);
  Check("bag_no_equipment");
  for (int piece : {10000, 10001, 10005, 10007})
    data.AddEquip(piece, 1);
  bag->SelectTab(UIGoods::Tab::Equip);
  for (auto& item : bag->items) {
    if (!item || !item->isActive()) continue;
    item->OnClickItem();
    Check("bag_equipment");
  }
  bag->SelectTab(UIGoods::Tab::Goods);
  pages->Close<UIGoods>();
  // The desktop's stand-ins: a rewarded video as it plays, and a share.
  PlatformHelper* platform = PlatformHelper::Instance();
  ASSERT_TRUE(Until([&] { return platform->hasRewardAd(); }, 300));
  platform->ShowReward();
  ASSERT_TRUE(Until([&] { return Page<UIAdStandIn>() && Page<UIAdStandIn>()->shown(); }, 30));
  Check("ad");
  Page<UIAdStandIn>()->OnClickClose();
  platform->Share();
  Check("share");
  pages->Close<UIShareStandIn>();
  pages->Open<UITaskDetail>();
  Check("task_detail");
  auto* rank = pages->Open<UIRank>();
  Check("rank");
  rank->OnClickGoldBtn();
  Check("rank_gold");
  pages->Open<UISetting>();
  Check("settings");
  pages->Open<UIControls>();
  Check("controls");
  pages->Close<UIControls>();
  pages->Close<UISetting>();
  AskToQuit();
  Check("quit");
  pages->Close<UIConfirm>();
  for (int goods : {10000, 10001, 10002, 10003}) {
    pages->Open<UIQuickBuy>(goods);
    Check("quick_buy_" + std::to_string(goods));
  }
  pages->Close<UIQuickBuy>();
  // The tips, the longest of each kind: a finished task's, a refused prop's, a screenshot's.
  std::string longestTask;
  for (const auto* task : *Common::ConfigManager::Instance().GetConfigAll<Common::Config_Player_Task>())
    if (Common::Tr(task->des()).size() > longestTask.size()) longestTask = Common::Tr(task->des());
  for (const std::string& tip :
       {Common::Tr("完成任务:") + longestTask, Common::Tr(UIPlay::kLifeFull), Common::Tr("请先加载广告"),
        Common::Tr("截图已保存到") + "\n~/Pictures/serpentforge", Common::Tr("购买成功！")}) {
    pages->Open<UITipBox>(tip);
    Check("tip");
  }
  pages->Close<UITipBox>();

  ASSERT_TRUE(GameManager::Ins().GamePlay());
  ASSERT_TRUE(Until([&] { return Page<UIPlay>() && Page<UIPlay>()->shown(); }, 120));
  Frames(10);
  // The props' descriptions, as a held press shows them.
  for (const char* item : {"Prop/Item0", "Prop/Item1"})
    if (engine::Transform* t = Page<UIPlay>()->view->transform().Find(item); t && t->childCount() > 1)
      t->GetChild(1)->gameObject()->SetActive(true);
  Check("play");
  auto& players = PlayerManager::Ins().playerDic;
  auto self = players.find(GameManager::Ins().playerIDSelf);
  ASSERT_NE(self, players.end());
  dynamic_cast<PlayerSnake*>(self->second.get())->Die();
  ASSERT_TRUE(Until([&] { return Page<UIOver>() && Page<UIOver>()->shown(); }, 60));
  Frames(80);
  Check("over");
}

INSTANTIATE_TEST_SUITE_P(
    Phones, LanguageFit,
    ::testing::Values(Case{720, 1280, LanguageType::CN}, Case{1080, 1920, LanguageType::CN},
                      Case{1080, 2400, LanguageType::CN}, Case{720, 1280, LanguageType::EN},
                      Case{1080, 1920, LanguageType::EN}, Case{1080, 2400, LanguageType::EN}),
    CaseName);

}  // namespace
