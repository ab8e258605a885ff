// Rich text markup, text layout (wrapping, alignment, truncation, sizes) and the glyph atlas.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "tests/engine/ui/system_fonts.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using sftest::UiTest;

struct RunCase {
  const char* markup;
  std::vector<std::tuple<std::string, float, std::string>> runs;  // text, size (0 = own), colour ("" = own)
};

class RichTextTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RichTextTest, Runs) {
  auto runs = ParseRichText(GetParam().markup);
  const auto& want = GetParam().runs;
  ASSERT_EQ(runs.size(), want.size()) << GetParam().markup;
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].text, std::get<0>(want[i]));
    EXPECT_EQ(runs[i].size, std::get<1>(want[i]));
    EXPECT_EQ(runs[i].hasColor ? Color::ToHex(runs[i].color) : "", std::get<2>(want[i]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Markup, RichTextTest,
    ::testing::Values(
        RunCase{"", {}}, RunCase{"plain", {{"plain", 0, ""}}},
        RunCase{"解锁 <size=60>3</size>", {{"解锁 ", 0, ""}, {"3", 60, ""}}},
        // An unclosed tag runs to the end, as the energy label and the count label rely on.
        RunCase{"-1 <color=#55FF34>(10)", {{"-1 ", 0, ""}, {"(10)", 0, "#55FF34"}}},
        RunCase{"数量 <color=#FF6539><size=30>4", {{"数量 ", 0, ""}, {"4", 30, "#FF6539"}}},
        RunCase{"<size=20>a<size=40>b</size>c</size>d",
                {{"a", 20, ""}, {"b", 40, ""}, {"c", 20, ""}, {"d", 0, ""}}},
        RunCase{"<color=#FF000080>x</color>", {{"x", 0, "#FF0000"}}},
        // Not markup: stays as typed.
        RunCase{"a < b > c", {{"a < b > c", 0, ""}}}, RunCase{"</size>x", {{"</size>x", 0, ""}}},
        RunCase{"<size=0>x", {{"<size=0>x", 0, ""}}}, RunCase{"<size=abc>x", {{"<size=abc>x", 0, ""}}},
        RunCase{"<color=red>x", {{"<color=red>x", 0, ""}}},
        RunCase{"<color=#12345>x", {{"<color=#12345>x", 0, ""}}}, RunCase{"<b>x</b>", {{"<b>x</b>", 0, ""}}},
        RunCase{"x<size=10", {{"x<size=10", 0, ""}}}));

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(DecodeUtf8("a\xE4\xB8\xAD"), U"a中");
  EXPECT_EQ(DecodeUtf8("\xE4\xB8"), U"\uFFFD\uFFFD");
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
}

class TextTest : public UiTest {
 protected:
  Text* Label(const std::string& s, Vector2 size, int fontSize = 40) {
    GameObject* o = Element("Label", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, size);
    auto* t = o->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(fontSize);
    return t;
  }
  void SetUp() override {
    UiTest::SetUp();
    if (!UIResources::Ins().LoadFont()) GTEST_SKIP() << "no system fonts installed";
  }
};

TEST_F(TextTest, WrapsAtSpacesAndBetweenCjkCharacters) {
  Text* latin = Label("alpha beta gamma delta", {260, 400});
  EXPECT_GE(latin->lineCount(), 2);
  for (auto& g : latin->Layout())  // no glyph leaves the rect sideways
    if (g.rect.width > 0) {
      EXPECT_LE(g.rect.xMax(), 130 + 0.5f);
    }
  // Words stay whole: every line begins at a word start.
  std::vector<char32_t> starts;
  int line = -1;
  for (auto& g : latin->Layout())
    if (g.line != line) starts.push_back(g.codepoint), line = g.line;
  for (char32_t c : starts)
    EXPECT_TRUE(c == U'a' || c == U'b' || c == U'g' || c == U'd') << char(c);

  Text* cjk = Label("完成任务获得金币奖励，继续游戏！", {170, 400});
  int lines = cjk->lineCount();
  EXPECT_GE(lines, 3);
  // Closing punctuation never starts a line.
  line = -1;
  for (auto& g : cjk->Layout()) {
    if (g.line != line && line >= 0) {
      EXPECT_TRUE(g.codepoint != U'，' && g.codepoint != U'！');
    }
    line = g.line;
  }
  // Overflow keeps one line per paragraph.
  cjk->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(cjk->lineCount(), 1);
  cjk->SetText("一\n二\n\n三");
  EXPECT_EQ(cjk->lineCount(), 4);
}

// The lines of a laid-out text, as UTF-32 strings.
std::vector<std::u32string> LinesOf(Text* t) {
  std::vector<std::u32string> lines;
  for (auto& g : t->Layout()) {
    if (g.line >= int(lines.size())) lines.resize(size_t(g.line) + 1);
    lines[size_t(g.line)] += g.codepoint;
  }
  return lines;
}

TEST_F(TextTest, WrappingKeepsWordsAndPhrasesWhole) {
  // A task tip as the tip box shows it (font 36): the line ends after "、", so the prop's name moves on
  // whole instead of ending the line as "清屏炸".
  const std::string tip = "完成任务:今日在线60分钟，获得2个能量瓶、1个清屏炸弹和50点卷";
  for (float width : {880.0f, 700.0f, 520.0f}) {
    std::vector<std::u32string> lines = LinesOf(Label(tip, {width, 400}, 36));
    ASSERT_GE(lines.size(), 2u) << width;
    bool whole = false;
    for (auto& line : lines)
      whole = whole || line.find(U"清屏炸弹") != std::u32string::npos;
    EXPECT_TRUE(whole) << "width " << width << ": the name is split";
  }
  // Without punctuation to break at, a CJK line still ends between characters, filled to its width.
  EXPECT_EQ(LinesOf(Label("一二三四五六七八九十一二三四五六七八九十", {400, 400}, 40)).front().size(), 10u);

  // English breaks at spaces only: every line is made of whole words of the text.
  const std::u32string words = U" Task complete: online 60 minutes today, got 2 energy bottles ";
  std::vector<std::u32string> lines =
      LinesOf(Label("Task complete: online 60 minutes today, got 2 energy bottles", {420, 400}, 36));
  EXPECT_GE(lines.size(), 3u);
  for (std::u32string line : lines) {
    line = line.substr(0, line.find_last_not_of(U' ') + 1);
    EXPECT_NE(words.find(U" " + line + U" "), std::u32string::npos);
  }
  // A word longer than the line breaks where it overflows.
  EXPECT_GE(Label("Supercalifragilisticexpialidocious", {300, 400}, 36)->lineCount(), 2);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInTheRect) {
  Text* t = Label("Hi", {400, 200});
  auto span = [&] {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (auto& g : t->Layout())
      if (g.rect.width > 0)
        x0 = std::min(x0, g.rect.xMin()), x1 = std::max(x1, g.rect.xMax()), y0 = std::min(y0, g.rect.yMin()),
        y1 = std::max(y1, g.rect.yMax());
    return Rect::MinMaxRect(x0, y0, x1, y1);
  };
  t->alignment = TextAnchor::UpperLeft;
  Rect ul = span();
  EXPECT_NEAR(ul.xMin(), -200, 6);
  EXPECT_GT(ul.yMax(), 100 - 40);
  t->alignment = TextAnchor::MiddleCenter;
  Rect mc = span();
  EXPECT_NEAR(mc.center().x, 0, 3);
  EXPECT_NEAR(mc.center().y, 0, 12);
  t->alignment = TextAnchor::LowerRight;
  Rect lr = span();
  EXPECT_NEAR(lr.xMax(), 200, 6);
  EXPECT_LT(lr.yMin(), -100 + 20);
}

TEST_F(TextTest, TruncateDropsLinesThatDoNotFit) {
  Text* t = Label("一二三四五六七八九十", {100, 100}, 40);  // two characters a line, two lines fit
  EXPECT_EQ(t->lineCount(), 2);
  t->verticalOverflow = VerticalWrapMode::Overflow;
  EXPECT_EQ(t->lineCount(), 5);
  // Even a rect too short for one line keeps its first line.
  t->verticalOverflow = VerticalWrapMode::Truncate;
  t->gameObject()->GetComponent<RectTransform>()->SetSizeDelta({100, 10});
  EXPECT_EQ(t->lineCount(), 1);
}

TEST_F(TextTest, RichSizesAndColoursReachTheGlyphs) {
  Text* t = Label("合成 <size=60>7</size> <color=#FF6539>x", {600, 200}, 30);
  t->SetColor(Color::white());
  const auto& g = t->Layout();
  ASSERT_EQ(g.size(), 6u);
  EXPECT_EQ(g[0].size, 30);
  EXPECT_EQ(g[3].size, 60);
  EXPECT_GT(g[3].rect.height,
            g[0].rect.height * 0.9f);  // the digit at 60 is about as tall as a CJK glyph at 30
  EXPECT_EQ(Color::ToHex(g[5].color), "#FF6539");
  EXPECT_EQ(g[0].color, Color::white());
  t->richText = false;
  EXPECT_GT(t->Layout().size(), 20u);  // the markup is shown as typed
}

TEST_F(TextTest, GlyphsAreRasterisedAtTheScreenScale) {
  Text* t = Label("中", {200, 200}, 40);
  Screen(720, 1280);
  UISystem::Ins().Layout();
  auto small = t->Layout()[0];
  Screen(1080, 1920);
  UISystem::Ins().Layout();
  auto big = t->Layout()[0];
  // Same size in canvas units, but the bitmap has the pixel size of each screen.
  EXPECT_NEAR(small.rect.height, big.rect.height, 2.0f);
  EXPECT_NEAR(float(small.atlasRect.height) / float(big.atlasRect.height), 720.0f / 1080, 0.08f);
}

TEST_F(TextTest, EachCharacterIsDrawnByTheFirstFaceOfTheChainThatHasIt) {
  auto chain = UIResources::Ins().LoadFont();
  ASSERT_EQ(chain->faceCount(), 2);
  auto read = [](const char* file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  auto latin = Font::FromBytes(read(sftest::kSystemLatinFont), "latin");
  auto cjk = Font::FromBytes(read(sftest::kSystemCjkFont), "cjk");
  ASSERT_TRUE(latin && cjk);
  EXPECT_EQ(chain->FaceFor(U'A'), 0);
  EXPECT_EQ(chain->FaceFor(U'中'), 1);
  EXPECT_EQ(chain->FaceFor(U'\U0001F600'), -1);
  // The glyphs are those of the face that has them: Latin letters from the Latin face, hanzi from the CJK
  // one.
  for (char32_t c : {U'A', U'g', U'7'}) {
    EXPECT_EQ(chain->GetGlyph(c, 48).advance, latin->GetGlyph(c, 48).advance) << char(c);
    EXPECT_EQ(chain->GetGlyph(c, 48).height, latin->GetGlyph(c, 48).height) << char(c);
  }
  EXPECT_NE(latin->GetGlyph(U'g', 48).advance,
            cjk->GetGlyph(U'g', 48).advance);  // else the test proves nothing
  EXPECT_EQ(chain->GetGlyph(U'金', 48).advance, cjk->GetGlyph(U'金', 48).advance);
  EXPECT_TRUE(chain->GetGlyph(U'金', 48).present);
  EXPECT_FALSE(chain->GetGlyph(U'\U0001F600', 48).present);
  // Line metrics follow the face too, so a line of hanzi is as tall as the CJK face makes it.
  EXPECT_EQ(chain->GetLineMetrics(48, U'金').ascender, cjk->GetLineMetrics(48).ascender);
  EXPECT_EQ(chain->GetLineMetrics(48, U'A').ascender, latin->GetLineMetrics(48).ascender);

  // A mixed label takes glyphs from both faces, all present.
  Text* t = Label("Gold 金币", {600, 200}, 48);
  int shown = 0;
  for (auto& g : t->Layout()) {
    EXPECT_TRUE(g.present) << uint32_t(g.codepoint);
    shown += g.rect.width > 0;
  }
  EXPECT_EQ(shown, 6);

  // A font named by path puts its own face first and keeps the chain behind it.
  auto named = UIResources::Ins().LoadFont(sftest::kSystemCjkFont);
  ASSERT_NE(named, chain);
  EXPECT_EQ(named->faceCount(), 2);
  EXPECT_EQ(named->GetGlyph(U'g', 48).advance, cjk->GetGlyph(U'g', 48).advance);
}

TEST_F(TextTest, TheAtlasGrowsAndKeepsEveryGlyphInPlace) {
  auto font = UIResources::Ins().LoadFont();
  ASSERT_TRUE(font);
  const GlyphInfo& first = font->GetGlyph(U'中', 64);
  RectInt where = first.atlasRect;
  int size = font->atlas()->width() * font->atlas()->height();
  // Enough large CJK glyphs to overflow the first atlas.
  for (char32_t c = 0x4E00; c < 0x4E00 + 600; ++c)
    font->GetGlyph(c, 64);
  EXPECT_GT(font->atlas()->width() * font->atlas()->height(), size);
  EXPECT_EQ(font->GetGlyph(U'中', 64).atlasRect, where);
  // The bitmap is still there after the copy.
  int inked = 0;
  for (int y = where.y; y < where.y + where.height; ++y)
    for (int x = where.x; x < where.x + where.width; ++x)
      inked += font->atlas()->GetPixel(x, y).a > 0.5f;
  EXPECT_GT(inked, where.width * where.height / 8);
  EXPECT_TRUE(font->HasCharacter(U'中'));
  EXPECT_FALSE(font->HasCharacter(U'\U0001F600'));
}

TEST_F(TextTest, AFontThatCannotBeReadFallsBackToTheDefault) {
  auto defaultFont = UIResources::Ins().LoadFont();
  ASSERT_TRUE(defaultFont);
  UIResources::Ins().SetFontLoader([](const std::string& path) -> FontBytes {
    if (path == "broken.ttf")
      return std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3});
    return nullptr;
  });
  auto f = UIResources::Ins().LoadFont("broken.ttf");
  EXPECT_EQ(f, defaultFont);
}

}  // namespace
