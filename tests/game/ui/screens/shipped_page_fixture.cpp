// One page of the game on its shipped layout.
#include "tests/game/ui/screens/shipped_page_fixture.h"

#include "game/ui/screens/screens_setup.h"

#include "engine/ui/ui_resources.h"
#include "game/core/game_event.h"
#include "game/data/user_data.h"
#include "game/ui/button_ext.h"
#include "tests/support/temp_dir.h"

namespace sftest {

void ShippedPageTest::SetUpPage(const char* layoutPath) {
  game::RegisterScreenComponents();  // what the pages' layouts carry
  engine::UIResources::Ins().SetFileRoots({AssetRoot(), BuildRoot() / "generated"});
  std::string layout = ShippedLayout(layoutPath);
  ASSERT_FALSE(layout.empty()) << "no shipped layout at " << layoutPath;
  AddLayout(layoutPath, layout);
  Common::ButtonExt::SetSoundPlayer([this](const std::string& path) { sounds.push_back(path); });
  Common::GameEvent::AddListener(Common::GameEventID::设置游戏圈按钮显示,
                                 Common::EventCallback(&listener, [this](const Common::IEventData& e) {
                                   if (const bool* shown = std::get_if<bool>(&e.GetData()))
                                     clubButton.push_back(*shown);
                                 }));
  // The saved data is ready before a page reads it.
  UserData::Instance();
  app_->RunFrame();
  ASSERT_TRUE(UserData::Instance().isInit());
}

void ShippedPageTest::TearDown() {
  // The player's lambda holds this fixture's pointer, so it is cleared before the fixture goes
  // away; a later click would otherwise write into a destroyed object.
  Common::ButtonExt::SetSoundPlayer(nullptr);
  GameUiTest::TearDown();
}

}  // namespace sftest
