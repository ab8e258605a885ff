// The game's fonts ship in its content, cut down to its texts, and have a glyph for every character the
// content holds (tables, layouts, language tables, scenes) and every text the screens build in code.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/rich_text.h"
#include "engine/ui/ui_resources.h"
#include "game/content/app_config.h"
#include "tests/game/ui/page_shot.h"
#include "tests/support/temp_dir.h"
#include "tools/bundle/bundle_catalog.h"

namespace {

namespace fs = std::filesystem;
using sftest::BundledApp;

// Every character of `text` that some face lacks, with where it stands.
void ExpectGlyphs(engine::Font& font, std::string_view text, const std::string& where) {
  for (char32_t c : engine::DecodeUtf8(text)) {
    if (c < 0x20 || c == 0xFEFF) continue;
    EXPECT_TRUE(font.HasCharacter(c)) << "U+" << std::hex << uint32_t(c) << " in " << where;
  }
}

TEST(GameFonts, TheContentsFontsAreItsOwnCutDownLatinAndCjkFaces) {
  if (!BundledApp::Built()) GTEST_SKIP() << "content not built";
  BundledApp bundled;
  auto font = engine::UIResources::Ins().LoadFont();
  ASSERT_TRUE(font);
  ASSERT_EQ(font->faceCount(), 2);
  EXPECT_EQ(font->faceName(0), "BundleRes/Font/Latin.ttf");
  EXPECT_EQ(font->faceName(1), "BundleRes/Font/CJK.ttf");
  EXPECT_EQ(font->FaceFor(U'G'), 0);   // Latin text from the Latin face
  EXPECT_EQ(font->FaceFor(U'é'), 0);   // accented names too
  EXPECT_EQ(font->FaceFor(U'金'), 1);  // hanzi from the CJK one
  EXPECT_EQ(font->FaceFor(U'，'), 1);
  EXPECT_EQ(font->FaceFor(U'张'), 1);  // a common hanzi no text uses, for players' names
  // Cut down: the whole CJK face is over 5 MB and has some 28,000 characters; its hangul are not kept.
  EXPECT_EQ(font->FaceFor(U'한'), -1);
  std::string error;
  auto map = bundle_tool::ReadResMap(BundledApp::ContentDir(), Common::AppConfig::AssetSecretKey(), error);
  ASSERT_TRUE(map) << error;
  ASSERT_TRUE(map->count("font"));
  auto archive = bundle_tool::OpenBundleFile(BundledApp::ContentDir(), map->at("font"),
                                             Common::AppConfig::AssetSecretKey(), error);
  ASSERT_TRUE(archive) << error;
  for (const std::string& entry : archive->EntryNames())
    EXPECT_LT(archive->EntrySize(entry).value_or(0), 1u << 20) << entry;
}

TEST(GameFonts, EveryTextTheContentHoldsHasItsGlyphs) {
  if (!BundledApp::Built()) GTEST_SKIP() << "content not built";
  BundledApp bundled;
  auto font = engine::UIResources::Ins().LoadFont();
  ASSERT_TRUE(font);
  std::string error;
  const fs::path content = BundledApp::ContentDir();
  const std::string key = Common::AppConfig::AssetSecretKey();
  auto map = bundle_tool::ReadResMap(content, key, error);
  ASSERT_TRUE(map) << error;
  int texts = 0;
  for (const auto& [bundle, file] : *map) {
    auto archive = bundle_tool::OpenBundleFile(content, file, key, error);
    ASSERT_TRUE(archive) << bundle << ": " << error;
    for (const std::string& entry : archive->EntryNames()) {
      std::string extension = fs::path(entry).extension().string();
      if (extension != ".csv" && extension != ".prefab" && extension != ".json") continue;
      auto bytes = archive->Read(entry, error);
      ASSERT_TRUE(bytes) << entry << ": " << error;
      ExpectGlyphs(*font, {reinterpret_cast<const char*>(bytes->data()), bytes->size()},
                   bundle + "/" + entry);
      ++texts;
    }
  }
  for (const auto& scene : fs::directory_iterator(content / "Scenes")) {
    ExpectGlyphs(*font, sftest::ReadWholeFile(scene.path()), scene.path().filename().string());
    ++texts;
  }
  EXPECT_GT(texts, 30);  // the tables, the page layouts and the scenes were all there
}

// Texts the screens put together in code, with their markup, and the digits and signs their values use.
const char* const kScreenTexts[] = {
    "解锁 <size=60>{0}</size>", "合成 <size=60>{0}</size>", "-1 <color=#55FF34>(", "Snake", "Lv.{0}", "L.{0}",
    "{0}/{1}", "已完成", "数量 <color=#FF6539><size=30>{0}", "金额不足！", "购买成功！", "请先加载广告",
    "完成任务:", "奖励已发", "任务奖励", "解锁等级：{0}", "金币：{0}", "点卷：{0}", "0123456789.,-+%KMBT",
    // The test page.
    "界面测试 · UI Test", "中文与 English 混排：三个相同即可合成！", "体力", "开始 Start", "主页 Home",
    "复活 Revive", "购买 Buy", "音量 100%", "音乐 Music", "开 On", "关 Off", "玩家 Player", "点击了",
    "Purchase successful"};

TEST(GameFonts, EveryTextTheScreensBuildHasItsGlyphs) {
  if (!BundledApp::Built()) GTEST_SKIP() << "content not built";
  BundledApp bundled;
  auto font = engine::UIResources::Ins().LoadFont();
  ASSERT_TRUE(font);
  for (const char* text : kScreenTexts)
    ExpectGlyphs(*font, engine::StripRichText(text), std::string("\"") + text + "\"");
}

}  // namespace
