// The leaderboard page from its shipped layout: the own score by tab, the tab colours, the entries of a
// record list, and the avatars from the profile and the records.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "game/core/game_event.h"
#include "game/data/platform_helper.h"
#include "game/data/user_data.h"
#include "game/ui/button_ext.h"
#include "game/ui/screens/ui_rank.h"
#include "game/ui/ui_page.h"
#include "game/ui/web_download.h"
#include "tests/game/ui/screens/shipped_page_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Common;

// Ties a record or a profile to the picture placed in the cache. Both sides must use this same
// string, or the lookup by address would miss.
constexpr const char* kAvatarUrl = "https://example.org/avatar/ann.png";

// Compares exactly, with no tolerance, so a colour blended even slightly on its way to the image
// counts as different.
bool SameColour(const engine::Color& a, const engine::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

class RankPageTest : public sftest::ShippedPageTest {
 protected:
  void SetUp() override {
    GameUiTest::SetUp();
    // A fatal failure inside a helper only returns from that helper. The wrapper ends the set-up
    // here too, so no test runs on a page whose layout is absent.
    ASSERT_NO_FATAL_FAILURE(SetUpPage(UIRank::kLayoutPath));
  }
  UIRank* Open() { return OpenPage<UIRank>(); }
  engine::Image* ImageOf(engine::Button* b) { return b->gameObject()->GetComponent<engine::Image>(); }
  // The entries showing a record, by rank position.
  std::map<int, RankItem*> Entries(UIRank* page) {
    // A snapshot of plain pointers that the list still owns, so take it again after each SetData.
    // The map is ordered, which makes begin() the lowest position on show.
    std::map<int, RankItem*> shown;
    for (auto& [k, item] : page->uiRankScrollView->activeItem)
      shown[k] = static_cast<RankItem*>(item.get());
    return shown;
  }
  // A downloaded picture, as the download cache holds it.
  std::shared_ptr<engine::Texture> CachedPicture(const std::string& url) {
    // Puts the texture straight into the cache under its address, so no download is needed.
    // Returning the same pointer lets a test check identity, not just that some picture is there.
    auto texture = std::make_shared<engine::Texture>(4, 4);
    WebDownload::Ins()->_textures[url] = texture;
    return texture;
  }
};

TEST_F(RankPageTest, OpensOnTheLevelTabWithTheOwnUnlockLevelAndTheLoadingPanel) {
  // The call adds to the level, so the difference is passed: from a level of 1 it adds 6 and lands
  // on 7.
  UserData::Instance().AddUnlockLevel(7 - UserData::Instance().GetUnlockLevel());
  UIRank* page = Open();
  ASSERT_TRUE(page->levelBtn && page->goldBtn && page->selfScore && page->loadingPanel &&
              page->uiRankScrollView);
  // The layout's level tab is the selected colour and the gold tab the other one.
  EXPECT_FALSE(SameColour(page->selectColor0, page->selectColor1));
  // These two checks rely on the colours having just been found different. With equal colours they
  // would pass whichever tab was lit.
  EXPECT_TRUE(SameColour(ImageOf(page->levelBtn.get())->color(), page->selectColor1));
  EXPECT_TRUE(SameColour(ImageOf(page->goldBtn.get())->color(), page->selectColor0));
  EXPECT_EQ(page->selfScore->text(), "解锁等级：7");
  EXPECT_TRUE(page->loadingPanel->activeInHierarchy());
  // The flag arrives through a game event, so a frame runs before it is read. The check for an
  // empty record then guards back(), which is undefined on an empty vector.
  app_->RunFrame();
  ASSERT_FALSE(clubButton.empty());
  EXPECT_FALSE(clubButton.back()) << "the game-club button stays visible over the leaderboard";
}

TEST_F(RankPageTest, TheTabsSwapColoursAndShowTheOwnScorePlainAndEveryShowStartsOnLevel) {
  UserData& data = UserData::Instance();
  data.AddGold(12345 - data.GetGold());
  UIRank* page = Open();
  // Goes through a real tap at the button's centre instead of calling the handler, so the click
  // sound is covered as well.
  Tap(CentreOf(page->goldBtn->gameObject()));
  EXPECT_EQ(page->selfScore->text(), "金币：12345");
  EXPECT_TRUE(SameColour(ImageOf(page->levelBtn.get())->color(), page->selectColor0));
  EXPECT_TRUE(SameColour(ImageOf(page->goldBtn.get())->color(), page->selectColor1));
  EXPECT_EQ(sounds, std::vector<std::string>{ButtonExt::kClickSound});

  Tap(CentreOf(page->closeBtn->gameObject()));
  EXPECT_FALSE(page->view->activeSelf());
  app_->RunFrame();
  EXPECT_TRUE(clubButton.back());

  // Closing only hid the page and the same object comes back, so the gold tab would still be lit
  // if showing it did not reset the choice.
  UIRank* again = Open();
  EXPECT_EQ(again, page);
  // Searching backwards from index 0 can match only at the start, which makes this a prefix test.
  // The level itself is not set here, so its number is left open.
  EXPECT_EQ(page->selfScore->text().rfind("解锁等级：", 0), 0u);
  EXPECT_TRUE(SameColour(ImageOf(page->levelBtn.get())->color(), page->selectColor1));
}

TEST_F(RankPageTest, TheOwnScoreByType) {
  UserData& data = UserData::Instance();
  data.AddMoney(2500000 - data.GetMoney());
  UIRank* page = Open();
  // The two tabs tapped in these tests lead to level and gold, so the money score is asked for
  // directly.
  page->GetRankData(ScoreType::money);
  EXPECT_EQ(page->selfScore->text(), "点卷：2500000");
  page->GetRankData(ScoreType(7));
  EXPECT_EQ(page->selfScore->text(), "点卷：2500000") << "an unknown score type changes nothing";
}

TEST_F(RankPageTest, EntriesShowRankFromOneNameScoreOfTheirTypeAndAvatar) {
  auto picture = CachedPicture(kAvatarUrl);
  UIRank* page = Open();
  // Each record carries all three scores, so picking the wrong one shows: Bo has level 12, gold
  // 123456789012 and money 7, and only the gold may appear. That amount also exceeds 32 bits, so a
  // narrowed value would fail. Positions count from 0 and the shown ranks from 1.
  page->uiRankScrollView->SetData({
      {0, "Ann", kAvatarUrl, 31, 900, 5, ScoreType::unlockLevel},
      {1, "Bo", "", 12, 123456789012ull, 7, ScoreType::gold},
      {2, "Cy", "", 3, 10, 4000, ScoreType::money},
  });
  auto shown = Entries(page);
  ASSERT_EQ(shown.size(), 3u);
  struct Case {
    const char* no;
    const char* name;
    const char* score;
  } cases[] = {{"1", "Ann", "解锁等级：31"}, {"2", "Bo", "金币：123456789012"}, {"3", "Cy", "点卷：4000"}};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // Indexing a map yields null for an absent position, and the check below stops on that before
    // any field is read.
    RankItem* item = shown[k];
    ASSERT_TRUE(item && item->noText && item->nicknameText && item->scoreText && item->iconImage);
    EXPECT_EQ(item->noText->text(), cases[k].no);
    EXPECT_EQ(item->nicknameText->text(), cases[k].name);
    EXPECT_EQ(item->scoreText->text(), cases[k].score);
    EXPECT_TRUE(item->gameObject()->activeInHierarchy());
  }
  ASSERT_TRUE(shown[0]->iconImage->sprite());
  EXPECT_EQ(shown[0]->iconImage->sprite()->texture(), picture);
  // Bo has no address, so his sprite stands for the default picture. It may be null, hence the
  // guarded read of its texture.
  auto laidOut = shown[1]->iconImage->sprite();
  EXPECT_NE(laidOut ? laidOut->texture() : nullptr, picture);

  // The next ranking reuses Ann's entry for a player without a picture: it shows the default one again.
  RankItem* reused = shown[0];
  page->uiRankScrollView->SetData({{0, "Dee", "", 1, 0, 0, ScoreType::unlockLevel}});
  // Stops unless position 0 got the same entry back. With a different entry, the sprite check
  // below could pass without Ann's picture ever having been replaced.
  ASSERT_EQ(Entries(page)[0], reused);
  EXPECT_EQ(reused->iconImage->sprite(), laidOut);
  // The list sits under the loading panel, which nothing hides.
  EXPECT_TRUE(page->loadingPanel->activeInHierarchy());
}

TEST_F(RankPageTest, ALongListKeepsOnlyTheWindowOfEntries) {
  UIRank* page = Open();
  std::vector<RankItemData> records;
  for (int i = 0; i < 100; ++i)
    records.push_back({i, "P" + std::to_string(i), "", 100 - i, 0, 0, ScoreType::unlockLevel});
  page->uiRankScrollView->SetData(records);
  UIRankScrollView& list = *page->uiRankScrollView;
  EXPECT_EQ(list.itemTotalCount, 100);
  // The bounds are loose so that a change of row height does not break the test, yet far enough
  // below 100 to show that entries are not made per record.
  EXPECT_GT(list.itemCount, 1);
  EXPECT_LT(list.itemCount, 20);
  EXPECT_EQ(int(list.itemList.size()), list.itemCount);
  EXPECT_EQ(Entries(page).begin()->second->noText->text(), "1");

  // An empty ranking keeps the pooled entries but switches them off, so the loop looks at the
  // whole pool and not just the active ones.
  page->uiRankScrollView->SetData({});
  EXPECT_TRUE(Entries(page).empty());
  for (auto& item : list.itemList)
    EXPECT_FALSE(item->gameObject()->activeSelf());
}

TEST_F(RankPageTest, ARankingForTheShownTabLiftsTheLoadingPanelAndALateOneIsIgnored) {
  UIRank* page = Open();
  Tap(CentreOf(page->goldBtn->gameObject()));
  // An answer for the level tab that arrives after the player moved to gold.
  EXPECT_FALSE(page->ShowRankData({{{0, "Ann", "", 31, 0, 0, ScoreType::unlockLevel}}}));
  // A refused ranking must leave the page untouched: no entries, and the panel still up for the
  // gold answer.
  EXPECT_TRUE(Entries(page).empty());
  EXPECT_TRUE(page->loadingPanel->activeSelf());

  ASSERT_TRUE(page->ShowRankData({{{0, "Bo", "", 0, 880, 0, ScoreType::gold}}}));
  ASSERT_EQ(Entries(page).size(), 1u);
  EXPECT_EQ(Entries(page)[0]->scoreText->text(), "金币：880");
  EXPECT_FALSE(page->loadingPanel->activeSelf());
  // Another tab waits for its own ranking again.
  Tap(CentreOf(page->levelBtn->gameObject()));
  EXPECT_TRUE(page->loadingPanel->activeSelf());
}

TEST_F(RankPageTest, TheOwnAvatarComesFromTheHostProfile) {
  // Picture and profile are both in place before the page opens, so the avatar can be checked at
  // once, with no frame run in between.
  auto picture = CachedPicture(kAvatarUrl);
  PlatformHelper::Instance()->UserInfoCallback(std::string("Ann"), std::string(kAvatarUrl),
                                               std::string("c1"));
  UIRank* page = Open();
  ASSERT_TRUE(page->selfIcon && page->selfIcon->sprite());
  EXPECT_EQ(page->selfIcon->sprite()->texture(), picture);
}

}  // namespace
