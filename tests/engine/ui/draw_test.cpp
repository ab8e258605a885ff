// Drawing: batching by texture in hierarchy order, clipping by masks, text pixels, on the null device and
// on headless GL.
#include <gtest/gtest.h>

#include <algorithm>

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
  // Every texture on its own, as textures too large for the atlas draw.
  UISystem::Ins().spriteAtlas = false;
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

TEST_F(UiTest, SmallSpritesShareOneDrawThroughTheAtlas) {
  auto red = SolidSprite(Color::red()), blue = SolidSprite(Color::blue());
  ImageElement("Red", nullptr, {10, 10}, {0, 0})->SetSprite(red);
  ImageElement("Blue", nullptr, {10, 10}, {0, 50})->SetSprite(blue);
  ImageElement("Plain", nullptr, {10, 10}, {0, 100});  // the white texture joins too
  // Drawn on their own: a texture larger than the atlas takes, and one tiled past its edges.
  auto large = SolidSprite(Color::green(), SpriteAtlas::kMaxSide + 1);
  ImageElement("Large", nullptr, {10, 10}, {0, 150})->SetSprite(large);
  auto* tiled =
      Element("Tiled", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 10}, {0, 200})->AddComponent<RawImage>();
  tiled->SetTexture(blue->texture());
  tiled->uvRect = {0, 0, 4, 1};
  const UIDrawList& list = UISystem::Ins().BuildDrawList();
  const auto& page = UISystem::Ins().atlas();
  ASSERT_GE(list.batches.size(), 3u);
  EXPECT_TRUE(list.batches[0].texture->isRenderTexture()) << "a page of the atlas";
  EXPECT_EQ(list.batches[0].indexCount, 3 * 6);
  EXPECT_EQ(page.size(), 3u);
  std::vector<const TextureBase*> own;
  for (size_t i = 1; i < list.batches.size(); ++i)
    own.push_back(list.batches[i].texture.get());
  EXPECT_NE(std::find(own.begin(), own.end(), large->texture().get()), own.end());
  EXPECT_NE(std::find(own.begin(), own.end(), blue->texture().get()), own.end()) << "the tiled one";
  // The red image's uvs lie inside its own cell of the page, clear of the blue one's.
  float u0 = 1, u1 = 0, v0 = 1, v1 = 0;
  for (int k = 0; k < 4; ++k) {
    const Vector2 uv = list.uv[size_t(list.indices[size_t(k)])];
    u0 = std::min(u0, uv.x), u1 = std::max(u1, uv.x), v0 = std::min(v0, uv.y), v1 = std::max(v1, uv.y);
  }
  // The page is as wide as a page and only as tall as its one shelf needs.
  const TextureBase& atlasPage = *list.batches[0].texture;
  EXPECT_EQ(atlasPage.width(), SpriteAtlas::kPageSize);
  EXPECT_EQ(atlasPage.height(), SpriteAtlas::kMinPageHeight);
  EXPECT_NEAR(u1 - u0, 8.0f / float(atlasPage.width()), 1e-5f);
  EXPECT_NEAR(v1 - v0, 8.0f / float(atlasPage.height()), 1e-5f);
  EXPECT_GT(u0, 0.0f) << "a border of its own edge texels lies around it";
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

TEST_F(GpuUiTest, SpritesDrawnFromTheAtlasShowTheirOwnPixels) {
  // A sprite red on the left, green on the right, and a blue one beside it: one draw from the atlas.
  auto halves = std::make_shared<Texture>(16, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      halves->SetPixel(x, y, x < 8 ? Color::red() : Color::green());
  halves->Apply();
  ImageElement("Halves", nullptr, {320, 160}, {-200, 0})->SetSprite(Sprite::Create(halves));
  ImageElement("Blue", nullptr, {160, 160}, {200, 0})->SetSprite(SolidSprite(Color::blue()));
  Texture img = Frame();
  EXPECT_EQ(UISystem::Ins().atlas().size(), 2u);
  // Canvas scale 0.5: the halves span x 150 … 230 around y 480, the blue square x 330 … 370.
  auto at = [&](int x, int y) { return img.GetPixel(x, y); };
  EXPECT_GT(at(160, 480).r, 0.9f);
  EXPECT_LT(at(160, 480).g, 0.1f);
  EXPECT_GT(at(220, 480).g, 0.9f);
  EXPECT_LT(at(220, 480).r, 0.1f);
  EXPECT_GT(at(150, 440).r, 0.9f) << "the edge texels reach the image's corner";
  EXPECT_GT(at(350, 480).b, 0.9f);
  EXPECT_LT(at(350, 480).r, 0.1f);
  // A sprite whose pixels change is copied again.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      halves->SetPixel(x, y, Color::blue());
  halves->Apply();
  img = Frame();
  EXPECT_GT(at(160, 480).b, 0.9f);
}

TEST_F(GpuUiTest, SpritesOnTheAtlasKeepNoGpuCopyOfTheirOwn) {
  // A picture as loaded for drawing (its pixels come back from its source) and one made in code.
  auto picture = [](Color c) {
    auto t = std::make_shared<Texture>(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        t->SetPixel(x, y, c);
    t->Apply();
    return t;
  };
  std::shared_ptr<Texture> loaded = picture(Color::red());
  int reads = 0;
  loaded->SetGpuOnly([&] {
    ++reads;
    return picture(Color::red());
  });
  std::shared_ptr<Texture> made = picture(Color::green());
  ImageElement("Loaded", nullptr, {160, 160}, {-200, 0})->SetSprite(Sprite::Create(loaded));
  ImageElement("Made", nullptr, {160, 160}, {200, 0})->SetSprite(Sprite::Create(made));
  Texture img = Frame();
  EXPECT_EQ(UISystem::Ins().atlas().size(), 2u);
  EXPECT_GT(img.GetPixel(170, 480).r, 0.9f);
  EXPECT_GT(img.GetPixel(370, 480).g, 0.9f);
  // The page holds both pictures; neither was uploaded as a texture of its own.
  EXPECT_EQ(loaded->gpuData(), nullptr);
  EXPECT_EQ(made->gpuData(), nullptr);
  EXPECT_FALSE(loaded->hasPixels()) << "a loaded picture lets its pixels go";
  EXPECT_TRUE(made->hasPixels()) << "a texture made in code keeps its own";
  img = Frame();  // drawn from the page: nothing read again
  EXPECT_GT(img.GetPixel(170, 480).r, 0.9f);
  EXPECT_EQ(reads, 0);
}

TEST_F(GpuUiTest, APageThatGrowsKeepsThePicturesItHeld) {
  // A GPU-only picture copied onto a short page (its own GPU copy let go, as loaded pictures do), then
  // enough large sprites to need shelves above it: the page grows, and the first picture still shows.
  auto picture = [](Color c, int size) {
    auto t = std::make_shared<Texture>(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        t->SetPixel(x, y, c);
    t->Apply();
    return t;
  };
  std::shared_ptr<Texture> first = picture(Color::red(), 8);
  first->SetGpuOnly([&] { return picture(Color::red(), 8); });
  ImageElement("First", nullptr, {160, 160}, {-200, 0})->SetSprite(Sprite::Create(first));
  Texture img = Frame();
  const SpriteAtlas& atlas = UISystem::Ins().atlas();
  ASSERT_EQ(atlas.size(), 1u);
  EXPECT_GT(img.GetPixel(170, 480).r, 0.9f);
  const uint64_t generation = atlas.generation();
  std::vector<std::shared_ptr<Sprite>> large;
  for (int i = 0; i < 6; ++i) {
    large.push_back(Sprite::Create(picture(Color::blue(), 250)));
    ImageElement("Large", nullptr, {40, 40}, {float(i) * 50 - 150, 600})->SetSprite(large.back());
  }
  img = Frame();
  EXPECT_GT(atlas.generation(), generation) << "the page grew";
  EXPECT_EQ(atlas.pages(), 1);
  EXPECT_GT(img.GetPixel(170, 480).r, 0.9f) << "copied from the outgrown page";
  EXPECT_LT(img.GetPixel(170, 480).b, 0.1f);
  EXPECT_GT(img.GetPixel(270 - 75, 480 + 300).b, 0.9f);
  img = Frame();
  EXPECT_GT(img.GetPixel(170, 480).r, 0.9f);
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
