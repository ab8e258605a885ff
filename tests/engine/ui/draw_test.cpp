// Drawing: batching by texture in hierarchy order, clipping by masks, text pixels, on the null device and
// on headless GL.
#include <gtest/gtest.h>

#include "engine/render/render_device.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using sftest::UiTest;

std::shared_ptr<Sprite> SolidSprite(Color c, int size = 8) {
  auto tex = std::make_shared<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      tex->SetPixel(x, y, c);
  tex->Apply();
  return Sprite::Create(tex);
}

TEST_F(UiTest, GraphicsShareDrawsByTextureWhereverOverlapsAllowIt) {
  auto a = SolidSprite(Color::red()), b = SolidSprite(Color::blue());
  for (int i = 0; i < 3; ++i)
    ImageElement("A", nullptr, {10, 10}, {float(i) * 20, 0})->SetSprite(a);
  ImageElement("B", nullptr, {10, 10}, {0, 50})->SetSprite(b);
  ImageElement("Plain", nullptr, {10, 10}, {0, 100});  // no sprite: the white texture
  // Apart from the rest, a blue cover over the third red image and a red one over the cover: these two
  // must draw after what they cover.
  ImageElement("Cover", nullptr, {30, 30}, {40, 0})->SetSprite(b);
  ImageElement("Top", nullptr, {10, 10}, {45, 0})->SetSprite(a);
  const UIDrawList& list = UISystem::Ins().BuildDrawList();
  auto white = UIResources::Ins().whiteTexture();
  std::vector<std::shared_ptr<TextureBase>> want = {a->texture(), b->texture(), white, b->texture(),
                                                    a->texture()};
  ASSERT_EQ(list.batches.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(list.batches[i].texture, want[i]) << i;
  EXPECT_EQ(list.batches[0].indexCount, 3 * 6);  // the three separate red images in one draw
  EXPECT_EQ(list.graphics, 7);
  // The cover's quad comes before the top one's in the index buffer.
  float coverX = list.positions[list.indices[size_t(list.batches[3].firstIndex)]].x;
  float topX = list.positions[list.indices[size_t(list.batches[4].firstIndex)]].x;
  EXPECT_LT(coverX, topX);

  // The null device records one mesh draw per batch.
  DeviceSettings s;
  s.backend = DeviceBackend::Null;
  s.width = 1080;
  s.height = 1920;
  auto device = CreateRenderDevice(s);
  ASSERT_TRUE(device);
  device->SetDrawRecording(true);
  UISystem::Ins().Attach(*app_, device.get());
  device->BeginFrame();
  app_->RunFrame();
  int meshes = 0;
  for (auto& r : device->drawRecords())
    meshes += r.kind == DrawRecord::Kind::Mesh && r.shaderName == "UI/Default";
  EXPECT_EQ(meshes, 5);
  UISystem::Ins().Detach();
}

TEST_F(UiTest, GraphicsWhollyOutsideTheirMaskAreNotDrawn) {
  GameObject* view = Element("View", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  view->AddComponent<RectMask2D>();
  ImageElement("In", view, {50, 50}, {0, 0});
  ImageElement("Out", view, {50, 50}, {0, 400});
  EXPECT_EQ(UISystem::Ins().BuildDrawList().graphics, 1);
}

TEST_F(UiTest, ClearGraphicsTakeNoDraw) {
  // A screen-wide touch area with a clear colour, as the joystick's panel is: nothing to blend.
  Image* area = ImageElement("TouchArea", nullptr, {1080, 1920}, {0, 0});
  area->SetColor({1, 1, 1, 0});
  ImageElement("Knob", nullptr, {50, 50}, {0, 0});
  const UIDrawList& list = UISystem::Ins().BuildDrawList();
  EXPECT_EQ(list.graphics, 1);
  EXPECT_EQ(list.indices.size(), 6u);
}

class GpuUiTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    DeviceSettings s;
    s.backend = DeviceBackend::Headless;
    s.width = 540;
    s.height = 960;
    device_ = CreateRenderDevice(s);
    if (!device_) GTEST_SKIP() << "no headless GL here";
    UISystem::Ins().Attach(*app_, device_.get());
  }
  void TearDown() override {
    if (UISystem::Exists()) UISystem::Ins().Detach();
    UiTest::TearDown();
    device_.reset();
  }
  Texture Frame() {
    device_->BeginFrame();
    device_->Clear(true, true, Color::black());
    app_->RunFrame();
    Texture out;
    EXPECT_TRUE(device_->ReadPixels(nullptr, out));
    return out;
  }
  std::unique_ptr<RenderDevice> device_;
};

TEST_F(GpuUiTest, ImagesDrawInOrderAndMasksClip) {
  // Canvas scale 0.5 on this 540 x 960 screen.
  ImageElement("Back", nullptr, {1080, 1920}, {0, 0})->SetColor(Color::red());
  GameObject* view = Element("View", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
  view->AddComponent<RectMask2D>();
  ImageElement("Green", view, {400, 800}, {0, 200})->SetColor(Color::green());
  Texture img = Frame();
  auto at = [&](int x, int y) { return img.GetPixel(x, y); };
  EXPECT_GT(at(270, 480).g, 0.9f);  // inside the view: green over red
  EXPECT_LT(at(270, 480).r, 0.1f);
  EXPECT_GT(at(270, 480 + 150).r, 0.9f);  // above the view the green is clipped away
  EXPECT_LT(at(270, 480 + 150).g, 0.1f);
  EXPECT_GT(at(10, 10).r, 0.9f);
  // Edges land on the mask's pixels: 200 units = 100 pixels up from the centre.
  EXPECT_GT(at(270, 480 + 98).g, 0.9f);
  EXPECT_LT(at(270, 480 + 102).g, 0.1f);
}

TEST_F(GpuUiTest, TextLeavesInkInItsRect) {
  if (!UIResources::Ins().LoadFont()) GTEST_SKIP() << "no system fonts installed";
  ImageElement("Back", nullptr, {1080, 1920}, {0, 0})->SetColor(Color::white());
  GameObject* o = Element("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 120});
  auto* text = o->AddComponent<Text>();
  text->SetText("购买成功！ OK");
  text->SetFontSize(60);
  text->alignment = TextAnchor::MiddleCenter;
  text->SetColor(Color::black());
  Texture img = Frame();
  Rect r = o->GetComponent<RectTransform>()->pixelRect();
  int dark = 0, outside = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.GetPixel(x, y).r < 0.5f) (r.Contains({float(x), float(y)}) ? dark : outside)++;
  EXPECT_GT(dark, 500);
  EXPECT_EQ(outside, 0);
}

}  // namespace
