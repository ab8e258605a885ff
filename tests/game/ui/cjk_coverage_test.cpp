// The bundled CJK font has a glyph for every character the game's screens print.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_resources.h"

namespace {

// Every text the screens put on labels, with their markup, and the digits and signs their values use.
const char* const kScreenTexts[] = {
    "解锁 <size=60>{0}</size>", "合成 <size=60>{0}</size>", "-1 <color=#55FF34>(", "Snake", "Lv.{0}", "L.{0}",
    "{0}/{1}", "已完成", "数量 <color=#FF6539><size=30>{0}", "金额不足！", "购买成功！", "请先加载广告",
    "完成任务:", "奖励已发", "任务奖励", "解锁等级：{0}", "金币：{0}", "点卷：{0}", "0123456789.,-+%KMBT",
    // The test page.
    "界面测试 · UI Test", "中文与 English 混排：三个相同即可合成！", "体力", "开始 Start", "主页 Home",
    "复活 Revive", "购买 Buy", "音量 100%", "音乐 Music", "开 On", "关 Off", "玩家 Player", "点击了",
    "Purchase successful"};

TEST(CjkCoverage, TheDefaultFontHasEveryScreenCharacter) {
  engine::App app(engine::AppOptions{.fixedDelta = 0.1});
  auto font = engine::UIResources::Ins().LoadFont();
  ASSERT_TRUE(font) << "the CJK font " << engine::UIResources::kDefaultFontFile << " is missing";
  for (const char* text : kScreenTexts)
    for (char32_t c : engine::DecodeUtf8(engine::StripRichText(text))) {
      if (c == U' ') continue;
      EXPECT_TRUE(font->HasCharacter(c)) << "U+" << std::hex << uint32_t(c) << " in \"" << text << "\"";
    }
}

}  // namespace
