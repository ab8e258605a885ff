// UI benchmarks: one frame of a 300-widget screen with 2,000 glyphs (layout, batching, drawing) on the null
// and headless GL devices, the same with every label changing each frame, and filling a font atlas with 500
// new CJK glyphs.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/render/render_device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_system.h"

namespace {

using namespace engine;

// The system's fonts (Debian's fonts-open-sans and fonts-wqy-microhei) stand in for the game's.
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Each call makes a texture of its own, so sprites from two calls can't share one; the screen
// below relies on that to have two textures to batch.
std::shared_ptr<Sprite> Solid(Color c) {
  auto t = std::make_shared<Texture>(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      t->SetPixel(x, y, c);
  t->Apply();
  return Sprite::Create(t, {}, {0.5f, 0.5f}, {16, 16, 16, 16});
}

// 250 images (sliced and simple, two textures, rows of entries) and 50 labels of 40 characters each.
struct Screen {
  std::unique_ptr<App> app;
  std::vector<Text*> labels;
  explicit Screen(int w = 1080, int h = 1920) {
    Log::SetStderrLevel(LogLevel::Error);
    app = std::make_unique<App>(AppOptions{.fixedDelta = 1.0 / 60});
    UISystem::Ins().SetScreenSize(w, h);
    UIResources::Ins().SetFontLoader([](const std::string& path) { return ReadFontFile(path); });
    UIResources::Ins().SetDefaultFonts({kLatinFont, kCjkFont});
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    auto a = Solid(Color::white()), b = Solid({1, 0.6f, 0.1f, 1});
    const char* line = "合成三个相同的节点 Merge three nodes 得分";  // 40 characters with spaces
    for (int row = 0; row < 50; ++row) {
      GameObject* entry = GameObject::Create("Entry");
      entry->transform().SetParent(&canvas->transform(), false);
      auto* rt = entry->AddComponent<RectTransform>();
      rt->SetSizeDelta({1000, 36});
      rt->SetAnchoredPosition({0, 900 - float(row) * 37});
      auto* bg = entry->AddComponent<Image>();
      bg->SetSprite(a);
      bg->type = ImageType::Sliced;
      for (int k = 0; k < 4; ++k) {
        GameObject* icon = GameObject::Create("Icon");
        icon->transform().SetParent(&entry->transform(), false);
        auto* irt = icon->AddComponent<RectTransform>();
        irt->SetSizeDelta({30, 30});
        irt->SetAnchoredPosition({-480 + float(k) * 34, 0});
        icon->AddComponent<Image>()->SetSprite(k % 2 ? a : b);
      }
      GameObject* label = GameObject::Create("Label");
      label->transform().SetParent(&entry->transform(), false);
      auto* lrt = label->AddComponent<RectTransform>();
      lrt->SetAnchors({0, 0}, {1, 1});
      lrt->SetSizeDelta({-160, 0});
      lrt->SetAnchoredPosition({80, 0});
      auto* text = label->AddComponent<Text>();
      text->SetText(line);
      text->SetFontSize(28);
      labels.push_back(text);
    }
    UISystem::Ins().BuildDrawList();  // glyphs rasterised once, outside the timing
  }
};

void BM_UIFrameNullDevice(benchmark::State& state) {
  Screen s;
  DeviceSettings ds;
  ds.backend = DeviceBackend::Null;
  auto device = CreateRenderDevice(ds);
  // Nothing on the screen changes between frames, so this is the cost of a static screen without a
  // GPU behind it.
  for (auto _ : state) {
    device->BeginFrame();
    UISystem::Ins().Draw(*device);
    device->Present();
  }
  // Read after the loop, so the counters describe the list of the last frame drawn.
  const UIDrawList& list = UISystem::Ins().drawList();
  state.counters["graphics"] = double(list.graphics);
  state.counters["batches"] = double(list.batches.size());
  state.counters["vertices"] = double(list.positions.size());
}
BENCHMARK(BM_UIFrameNullDevice)->Unit(benchmark::kMicrosecond);

void BM_UIFrameHeadlessGL(benchmark::State& state) {
  Screen s;
  DeviceSettings ds;
  ds.backend = DeviceBackend::Headless;
  // The same size as the Screen's default, so the layout fills the target.
  ds.width = 1080;
  ds.height = 1920;
  auto device = CreateRenderDevice(ds);
  if (!device) {
    state.SkipWithError("no headless GL");
    return;
  }
  Texture pixel;
  for (auto _ : state) {
    device->BeginFrame();
    UISystem::Ins().Draw(*device);
    device->ReadPixels(nullptr, {0, 0, 1, 1}, pixel);  // waits for the GPU to finish the frame
    device->Present();
  }
  state.counters["batches"] = double(UISystem::Ins().drawList().batches.size());
}
BENCHMARK(BM_UIFrameHeadlessGL)->Unit(benchmark::kMicrosecond);

void BM_UIFrameEveryLabelChanges(benchmark::State& state) {
  Screen s;
  // The counter runs on across labels and frames: a label that got number n gets n + 50 a frame
  // later, so its text really differs each time. The range 1000 to 9999 keeps four digits, and so
  // a constant glyph count.
  int n = 0;
  for (auto _ : state) {
    for (Text* t : s.labels)
      t->SetText("合成三个相同的节点 Merge three nodes " + std::to_string(1000 + (n++ % 9000)));
    // No device takes part; the figure covers the text changes and the rebuilding of the draw
    // list.
    benchmark::DoNotOptimize(UISystem::Ins().BuildDrawList().positions.data());
  }
}
BENCHMARK(BM_UIFrameEveryLabelChanges)->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> FontBytes() {
  std::ifstream in(kCjkFont, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_AtlasFill500CjkGlyphs(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  std::vector<uint8_t> bytes = FontBytes();
  if (bytes.empty()) {
    state.SkipWithError("no CJK font");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh font for each iteration, made with the clock stopped. With a reused one, the glyphs
    // would already be there after the first iteration and the loop would time look-ups.
    auto font = Font::FromBytes(bytes, "bench");
    state.ResumeTiming();
    // 0x4E00 is where the CJK Unified Ideographs block begins; 500 consecutive code points mean
    // 500 different glyphs, none requested twice from the same font.
    for (char32_t c = 0x4E00; c < 0x4E00 + 500; ++c)
      benchmark::DoNotOptimize(font->GetGlyph(c, 48).width);
    // Inside the timed part, so the figure includes applying the filled atlas as well as making
    // the glyphs.
    font->ApplyAtlas();
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_AtlasFill500CjkGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
