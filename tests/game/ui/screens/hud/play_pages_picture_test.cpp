// The HUD and the controls drawn headless mid-game (a few levels reached, hurt, a prop's description held
// open) at three phone sizes; the pictures land in <build>/ui_shots/ for review. Everything must sit on
// the screen without the HUD's parts covering one another or the controls.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/time.h"
#include "engine/render/camera.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/data/platform_helper.h"
#include "game/player/property_type.h"
#include "game/ui/screens/ui_play.h"
#include "game/ui/screens/ui_player_opera.h"
#include "game/ui/ui_animations.h"
#include "tests/game/ui/screens/hud/hud_fixture.h"

// Named, so that unity builds keep these apart from the other pages' test helpers.
namespace hudtest {
namespace {

using engine::Rect;

struct Size {
  int w, h;
};

class PlayPagesPicture : public PlayPagesTest, public ::testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    PlayPagesTest::SetUp();
    if (!std::filesystem::exists(sftest::BuildRoot() / "generated/BundleRes/Sprites/heart_full.png"))
      GTEST_SKIP() << "the UI sprites are not built (target generated_ui)";
    engine::DeviceSettings s;
    s.backend = engine::DeviceBackend::Headless;
    s.width = GetParam().w;
    s.height = GetParam().h;
    auto device = engine::CreateRenderDevice(s);
    if (!device) {
      s.backend = engine::DeviceBackend::Null;
      device = engine::CreateRenderDevice(s);
    }
    render_ = std::make_unique<engine::RenderSystem>(std::move(device));
    render_->AttachTo(*app_);
    Common::InstallGameUI(*app_, render_.get(), {sftest::AssetRoot(), sftest::BuildRoot() / "generated"});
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
  for (int f = 0; f < 12; ++f) {
    Frames(1);
    auto* sl = play->hp->transform().GetChild(3)->gameObject();
    printf("DBG f%d ls %f lossy %f rect %f\n", f, sl->transform().localScale().x,
           sl->transform().lossyScale().x, sl->GetComponent<engine::RectTransform>()->pixelRect().width);
  }

  std::filesystem::create_directories(sftest::BuildRoot() / "ui_shots");
  std::string name = std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h);
  render_->RequestScreenshot(sftest::BuildRoot() / "ui_shots" / ("UIPlay_" + name + ".png"));
  Frames(1);
  engine::UISystem::Ins().Layout();
  EXPECT_EQ(play->mergeText->text(), "27");
  {
    auto* slot = play->hp->transform().GetChild(3)->gameObject();
    auto* anim = slot->GetComponent<Common::UIScaleAnim>();
    for (int k : {0, 3}) {
      auto* sl = play->hp->transform().GetChild(k)->gameObject();
      auto r = sl->GetComponent<engine::RectTransform>()->pixelRect();

      printf("DBG slot %d rect %f x %f  m00 %f ls %f\n", k, r.width, r.height, sl->transform().lossyScale().x,
             sl->transform().localScale().x);
    }
    printf("DBG scale %f count %d time %f dt %f\n", slot->transform().localScale().x,
           anim ? anim->twinkleCount : -9, anim ? anim->twinkleTime : -1, engine::Time::deltaTime());
  }
  EXPECT_TRUE(At(play, "Prop/Item1/Des")->activeSelf());

  Rect screen(0, 0, float(GetParam().w), float(GetParam().h));
  const char* hudParts[] = {"Top/Icon", "Top/NameText", "Top/Hp",     "Top/Merge",  "Top/Unlock",
                            "Top/Show", "SettingBtn",   "Prop/Item0", "Prop/Item1", "Prop/Item1/Des"};
  for (const char* path : hudParts) {
    Rect r = RectOf(play, path);
    EXPECT_GE(r.xMin(), screen.xMin() - 0.5f) << path;
    EXPECT_LE(r.xMax(), screen.xMax() + 0.5f) << path;
    EXPECT_GE(r.yMin(), screen.yMin() - 0.5f) << path;
    EXPECT_LE(r.yMax(), screen.yMax() + 0.5f) << path;
  }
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

INSTANTIATE_TEST_SUITE_P(Phones, PlayPagesPicture,
                         ::testing::Values(Size{720, 1280}, Size{1080, 1920}, Size{1080, 2400}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                           return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

}  // namespace
}  // namespace hudtest
