// Canvas scaling and rect transform layout under the three target screen sizes.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using sftest::UiTest;

// Checks how screen size becomes a canvas scale, and how anchors, pivots, offsets and size deltas
// become rects. A ScreenCase carries a screen with the scale and canvas size expected from it, and
// LayoutTest runs the same panel, bar and button through each case. The other tests use the plain
// fixture, or a lone CanvasScaler or root. rect() is in canvas units while pixelRect() is in
// screen pixels, so the two differ by the scale factor.
struct ScreenCase {
  int w, h;
  float scale;
  Vector2 canvasSize;  // canvas units
};

class LayoutTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(LayoutTest, ExpandKeepsTheReferenceAreaOnScreen) {
  ScreenCase sc = GetParam();
  Screen(sc.w, sc.h);
  // A full-screen panel, a 1080-wide bar at the top and a 200 x 100 button pinned 40 units off the
  // bottom-right corner.
  GameObject* panel = Element("Panel", nullptr, {0, 0}, {1, 1}, {0, 0});
  GameObject* bar = Element("Bar", panel, {0.5f, 1}, {0.5f, 1}, {1080, 160});
  // With the pivot on the top edge, an anchored position of zero hangs the bar below the screen's
  // top. A centred pivot would push 80 of its 160 units off screen.
  bar->GetComponent<RectTransform>()->SetPivot({0.5f, 1});
  GameObject* button = Element("Button", panel, {1, 0}, {1, 0}, {200, 100}, {-40, 40});
  // The pivot is the bottom-right corner, so {-40, 40} is the gap between that corner and the
  // panel's.
  button->GetComponent<RectTransform>()->SetPivot({1, 0});
  // SetUp laid everything out for 1080 x 1920, so the new screen size needs another pass before
  // the rects are read.
  UISystem::Ins().Layout();

  auto* canvas = canvas_->GetComponent<Canvas>();
  EXPECT_NEAR(canvas->scaleFactor(), sc.scale, 1e-4f);
  Rect c = canvas_->GetComponent<RectTransform>()->rect();
  EXPECT_NEAR(c.width, sc.canvasSize.x, 0.01f);
  EXPECT_NEAR(c.height, sc.canvasSize.y, 0.01f);

  Rect p = panel->GetComponent<RectTransform>()->pixelRect();
  EXPECT_NEAR(p.xMin(), 0, 0.01f);
  EXPECT_NEAR(p.yMin(), 0, 0.01f);
  EXPECT_NEAR(p.width, float(sc.w), 0.01f);
  EXPECT_NEAR(p.height, float(sc.h), 0.01f);

  Rect b = bar->GetComponent<RectTransform>()->pixelRect();
  EXPECT_NEAR(b.yMax(), float(sc.h), 0.01f);
  EXPECT_NEAR(b.width, 1080 * sc.scale, 0.01f);
  EXPECT_NEAR(b.center().x, sc.w * 0.5f, 0.01f);
  EXPECT_LE(b.width, float(sc.w) + 0.01f);  // expand: the reference width always fits

  Rect k = button->GetComponent<RectTransform>()->pixelRect();
  // At 720 wide the gap of 40 units is 26.67 pixels, which puts the right edge at 693.33.
  EXPECT_NEAR(k.xMax(), sc.w - 40 * sc.scale, 0.01f);
  EXPECT_NEAR(k.yMin(), 40 * sc.scale, 0.01f);
  EXPECT_NEAR(k.width, 200 * sc.scale, 0.01f);
}

// Expand takes the smaller of width / 1080 and height / 1920, and the canvas is the screen divided
// by that. For 1440 x 1920 the ratios are 1.33 and 1, so the scale is 1 and the canvas gets wider.
INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(ScreenCase{720, 1280, 720.0f / 1080, {1080, 1920}},
                                           ScreenCase{1080, 1920, 1, {1080, 1920}},
                                           ScreenCase{1080, 2400, 1, {1080, 2400}},
                                           ScreenCase{1440, 1920, 1, {1440, 1920}}));

TEST_F(UiTest, ScalerModes) {
  CanvasScaler s;
  s.referenceResolution = {1080, 1920};
  s.screenMatchMode = ScreenMatchMode::Shrink;
  // Shrink takes the larger ratio: 2400 / 1920 = 1.25 beats 1080 / 1080 = 1.
  EXPECT_NEAR(s.ComputeScale(1080, 2400), 1.25f, 1e-5f);
  s.screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  s.matchWidthOrHeight = 1;
  // A match of 1 uses the height alone, 3840 / 1920 = 2, and ignores the width ratio of 0.5.
  EXPECT_NEAR(s.ComputeScale(540, 3840), 2.0f, 1e-5f);
  s.matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(s.ComputeScale(540, 3840), 1.0f, 1e-5f);  // geometric mean of 0.5 and 2
  s.uiScaleMode = CanvasScaleMode::ConstantPixelSize;
  s.scaleFactor = 3;
  EXPECT_EQ(s.ComputeScale(100, 100), 3);
}

TEST_F(UiTest, OffsetsSizeAndLocalPositionAgree) {
  GameObject* parent = Element("Parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 300});
  GameObject* child = Element("Child", parent, {0, 0}, {1, 1}, {0, 0});
  auto* rt = child->GetComponent<RectTransform>();
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  EXPECT_EQ(rt->rect().width, 400 - 10 - 30);
  EXPECT_EQ(rt->rect().height, 300 - 20 - 40);
  EXPECT_EQ(rt->offsetMin(), (Vector2{10, 20}));
  EXPECT_EQ(rt->offsetMax(), (Vector2{-30, -40}));
  // Changing the parent's size re-lays the child at once.
  parent->GetComponent<RectTransform>()->SetSizeDelta({600, 300});
  // The offsets are insets from the stretched anchors, so they stay at 10 and 30 while the width
  // follows the parent.
  EXPECT_EQ(rt->rect().width, 600 - 40);
  Rect pr = parent->GetComponent<RectTransform>()->pixelRect();
  Rect cr = rt->pixelRect();
  EXPECT_NEAR(cr.xMin() - pr.xMin(), 10, 1e-3f);
  EXPECT_NEAR(pr.yMax() - cr.yMax(), 40, 1e-3f);
  // Setting a local position back-solves the anchored position.
  GameObject* dot = Element("Dot", parent, {1, 1}, {1, 1}, {10, 10});
  auto* drt = dot->GetComponent<RectTransform>();
  drt->SetLocalPosition({0, 0, 0});
  // The anchor is the parent's top-right corner, (300, 150) from its centre. Local zero is that
  // centre, hence the negated values.
  EXPECT_EQ(drt->anchoredPosition(), (Vector2{-300, -150}));
  EXPECT_NEAR(drt->pixelRect().center().x, pr.center().x, 1e-3f);
}

// Stretched anchors normally add the size delta to the parent's size. With no parent rect there is
// nothing to add to, so the delta is the whole size.
TEST_F(UiTest, ALayoutRootWithoutParentUsesItsSizeDelta) {
  GameObject* root = GameObject::Create("Root");
  auto* rt = root->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({1080, 1920});
  EXPECT_EQ(rt->rect().width, 1080);
  EXPECT_EQ(rt->rect().height, 1920);
  EXPECT_EQ(rt->parentRect(), nullptr);
}

}  // namespace
