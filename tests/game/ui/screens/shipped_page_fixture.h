#pragma once
// One page of the game on its shipped layout, for the page families' tests.
#include <string>
#include <vector>

#include "game/ui/ui_page.h"
#include "tests/game/ui/game_ui_fixture.h"

namespace sftest {

// One page on its shipped layout (and the built sprites, when there are), with the click sounds and the
// club-button flags recorded and the saved data loaded.
class ShippedPageTest : public GameUiTest {
 protected:
  void SetUpPage(const char* layoutPath);
  void TearDown() override;
  // Opens page T, failing the test when it can't.
  template <class T>
  T* OpenPage() {
    T* page = Common::UIPage::Instance()->Open<T>();
    EXPECT_NE(page, nullptr);
    return page;
  }

  Common::ListenerOwner listener;
  std::vector<std::string> sounds;
  std::vector<bool> clubButton;
};

}  // namespace sftest
