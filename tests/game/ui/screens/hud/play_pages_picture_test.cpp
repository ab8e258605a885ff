// The HUD and the controls drawn headless mid-game (a few levels reached, hurt, a prop's description held
// open) at three phone sizes; the pictures land in <build>/ui_shots/ for review. Everything must sit on
// the screen without the HUD's parts covering one another or the controls.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/data/platform_helper.h"
#include "game/player/property_type.h"
#include "game/ui/screens/ui_play.h"
#include "game/ui/screens/ui_player_opera.h"
#include "tests/game/ui/page_shot.h"
#include "tests/game/ui/screens/hud/hud_fixture.h"

// Named, so that unity builds keep these apart from the other pages' test helpers.
namespace hudtest {
namespace {

using engine::Rect;

class PlayPagesPicture : public PlayPagesTest, public ::testing::WithParamInterface<sftest::PhoneSize> {
 protected:
  void SetUp() override {
    PlayPagesTest::SetUp();
    if (!sftest::UiSpritesBuilt("heart_full.png"))
      GTEST_SKIP() << "the UI sprites are not built (target generated_ui)";
    render_ = sftest::AttachGameUI(*app_, GetParam());
    engine::UISystem::Ins().SetScreenSize(GetParam().w, GetParam().h);
    // A camera clears every frame to the grass colour, as the play scene's does.
    auto* camera = engine::GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.42f, 0.71f, 0.27f, 1};
  }
  void TearDown() override {
    if (engine::UISystem::Exists()) engine::UISystem::Ins().Detach();
    render_.reset();
    PlayPagesTest::TearDown();
  }
  static Rect RectOf(Common::UIBase* page, const char* path) {
    engine::GameObject* o = At(page, path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<engine::RectTransform>()->pixelRect() : Rect();
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f && a.yMin() < b.yMax() - 0.5f &&
           b.yMin() < a.yMax() - 0.5f;
  }

  std::unique_ptr<engine::RenderSystem> render_;
};

TEST_P(PlayPagesPicture, MidGameEverythingFitsTheScreenApart) {
  sftest::LogCapture logs;
  PlatformHelper::Instance()->UserInfoCallback(std::string("小蛇 Sam"), std::string(""), std::nullopt);
  UserData::Instance().AddGoods(10000, 3);
  UserData::Instance().AddGoods(10003, 12);
  PlayerSnake* snake = MakeSnake();
  ASSERT_NE(snake, nullptr);
  auto* play = Common::UIPage::Instance()->Open<UIPlay>();
  auto* opera = Common::UIPage::Instance()->Open<View::UIPlayerOpera>();
  ASSERT_TRUE(play && opera);
  snake->AddPropertyValue(PropertyType::Score, 27);
  snake->AddPropertyValue(PropertyType::Level, 2);
  snake->AddPropertyValue(PropertyType::Hp, -1);
  Common::GameEvent::TriggerEvent(Common::GameEventID::MergeNode,
                                  Common::EventData_MergeNode{snake->uID, {}, true, false});
  Common::GameEvent::TriggerEvent(Common::GameEventID::Hurt);
  Frames(3);
  engine::UISystem::Ins().Layout();
  Press(CentreOf(play->prop2->gameObject()));
  Frames(12);

  sftest::Shoot(*app_, *render_, "UIPlay", GetParam());
  engine::UISystem::Ins().Layout();
  EXPECT_EQ(play->mergeText->text(), "27");
  EXPECT_TRUE(At(play, "Prop/Item1/Des")->activeSelf());

  Rect screen = sftest::ScreenRect(GetParam());
  const char* hudParts[] = {"Top/Icon", "Top/NameText", "Top/Hp",     "Top/Merge",  "Top/Unlock",
                            "Top/Show", "SettingBtn",   "Prop/Item0", "Prop/Item1", "Prop/Item1/Des"};
  for (const char* path : hudParts)
    sftest::ExpectInside(RectOf(play, path), screen, path);
  // Side by side, never on top of each other (the description only over the empty field).
  const char* apart[] = {"Top/Icon", "Top/NameText", "Top/Hp",     "Top/Merge", "Top/Unlock",
                         "Top/Show", "SettingBtn",   "Prop/Item0", "Prop/Item1"};
  for (size_t i = 0; i < std::size(apart); ++i)
    for (size_t j = i + 1; j < std::size(apart); ++j)
      EXPECT_FALSE(Overlap(RectOf(play, apart[i]), RectOf(play, apart[j]))) << apart[i] << " / " << apart[j];
  Rect fire = RectOf(opera, "FrieBtn");
  Rect base = RectOf(opera, "DirPanel/p0");
  for (const char* path : {"Prop/Item0", "Prop/Item1", "Prop/Item1/Des"})
    EXPECT_FALSE(Overlap(RectOf(play, path), fire)) << path;
  for (const char* path : {"Prop/Item0", "Prop/Item1"})
    EXPECT_FALSE(Overlap(RectOf(play, path), base)) << path;
  EXPECT_GE(fire.xMin(), -0.5f);
  EXPECT_LE(fire.xMax(), screen.xMax() + 0.5f);
  EXPECT_GE(base.xMin(), -0.5f);
  EXPECT_GE(base.yMin(), -0.5f);
  for (const auto& line : logs.Lines())
    EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
}

INSTANTIATE_TEST_SUITE_P(Phones, PlayPagesPicture, ::testing::ValuesIn(sftest::kPhoneSizes),
                         sftest::PhoneSizeName);

}  // namespace
}  // namespace hudtest
