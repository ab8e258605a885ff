// Cutting the UI fonts down: which characters the texts hold, how they are split between the faces, and
// that a cut-down face keeps exactly what was asked of it.
#include "tools/fontsubset/font_subset.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using namespace fontsubset;

TEST(FontSubset, TheTextsCharactersAreCollectedAndSplitLatinFirst) {
  sftest::TempDir dir;
  sftest::WriteWholeFile(dir / "Config/Config_Food.csv", "id,name\n10000,苹果 Apple é\n");
  sftest::WriteWholeFile(dir / "UI/UIMain.prefab", R"({"text": "开始游戏！"})");
  sftest::WriteWholeFile(dir / "notes.md", "不要");  // not a kind of text the game shows
  std::map<char32_t, fs::path> seen;
  std::string error;
  ASSERT_TRUE(CollectCharacters({dir.path()}, {".csv", ".prefab"}, seen, error)) << error;
  for (char32_t c : {U'苹', U'果', U'A', U'é', U'开', U'！'})
    EXPECT_TRUE(seen.count(c)) << uint32_t(c);
  EXPECT_FALSE(seen.count(U'不'));
  EXPECT_EQ(seen.at(U'苹'), dir / "Config/Config_Food.csv");

  // Latin letters go to the Latin face, the rest to the CJK face; what neither has is reported.
  Plan plan = SplitBetween({U'A', U'é', U'苹', U'！', U'\U0001F34E'}, {U'A', U'é'}, {U'A', U'苹', U'！'},
                           {{U'\U0001F34E', dir / "x.csv"}});
  EXPECT_EQ(plan.latin, (std::set<char32_t>{U'A', U'é'}));
  EXPECT_EQ(plan.cjk, (std::set<char32_t>{U'苹', U'！'}));
  ASSERT_EQ(plan.missing.size(), 1u);
  EXPECT_EQ(plan.missing.begin()->first, U'\U0001F34E');

  sftest::WriteWholeFile(dir / "UI/Broken.prefab", "\xE4\xB8");  // cut off in the middle of a character
  EXPECT_FALSE(CollectCharacters({dir.path()}, {".prefab"}, seen, error));
  EXPECT_NE(error.find("Broken.prefab"), std::string::npos) << error;
}

TEST(FontSubset, ACutDownFaceHasWhatWasAskedAndLittleMore) {
  std::string error;
  const FontFile cjk{SF_CJK_FONT, 0};
  auto full = FaceCharacters(cjk, error);
  ASSERT_TRUE(full) << error;
  ASSERT_TRUE(full->count(U'金') && full->count(U'한'));
  auto bytes = Subset(cjk, {U'金', U'币', U'A'}, error);
  ASSERT_TRUE(bytes) << error;
  EXPECT_LT(bytes->size(), 20000u);

  sftest::TempDir dir;
  sftest::WriteWholeFile(dir / "cut.ttf", std::string(bytes->begin(), bytes->end()));
  auto kept = FaceCharacters({dir / "cut.ttf", 0}, error);
  ASSERT_TRUE(kept) << error;
  EXPECT_EQ(*kept, (std::set<char32_t>{U'金', U'币', U'A'}));

  EXPECT_FALSE(FaceCharacters({dir / "missing.ttf", 0}, error));
  EXPECT_FALSE(Subset({SF_LATIN_FONT, 3}, {U'A'}, error));  // a single face has no face 3
}

TEST(FontSubset, TheCommonHanziAreLevelOneOfGb2312) {
  std::set<char32_t> hanzi = CommonHanzi();
  if (hanzi.empty()) GTEST_SKIP() << "no GB 2312 converter on this system";
  EXPECT_EQ(hanzi.size(), 3755u);
  EXPECT_TRUE(hanzi.count(U'啊'));   // the first
  EXPECT_TRUE(hanzi.count(U'座'));   // the last
  EXPECT_FALSE(hanzi.count(U'亍'));  // level 2
}

}  // namespace
