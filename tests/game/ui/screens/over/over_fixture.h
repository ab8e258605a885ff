#pragma once
// The set-up of the game-over, quick-buy and tip-box page tests: a fresh app on a 0.1 s clock standing in
// an empty play scene, the shipped page layouts with the built sprites, small tables, a snake of player row
// 10000 as the user's own, a new player's saved data (1000 gold, 1000 money, ten energy items), and the
// quick buy and tip box connected as the game connects them. Optionally a headless GL device to draw on.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/game_event.h"
#include "game/player/player_snake.h"
#include "game/ui/ui_page.h"
#include "tests/game/ui/screens/snake_fixture.h"
#include "tests/support/log_capture.h"

namespace overtest {

// Records the bus events of the given ids with their boolean payload (-1 without one).
class EventLog : public Common::ListenerOwner {
 public:
  explicit EventLog(std::initializer_list<Common::GameEventID> ids);
  void On(const Common::IEventData& evt);
  int Count(Common::GameEventID id) const;
  std::vector<int> Flags(Common::GameEventID id) const;

  std::vector<std::pair<Common::GameEventID, int>> entries;
};

class OverPagesTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(false, 1080, 1920); }
  void TearDown() override;
  // A new app; with `draw`, on a headless GL device of that size (a null device when there is none).
  void Start(bool draw, int width, int height);

  // The user's snake, made now (player row 10000) and named in GameManager.playerIDSelf.
  static PlayerSnake* MakeSnake() { return sftest::MakeOwnSnake(); }

  void Frames(int count);
  // Frames for `seconds` of game time on the 0.1 s clock.
  void RunFor(float seconds) { Frames(static_cast<int>(seconds * 10.0f + 0.5f)); }

  template <class T>
  static T* Page() {
    return Common::UIPage::viewCount() ? Common::UIPage::Instance()->getView<T>(false) : nullptr;
  }
  template <class T>
  static bool Shown() {
    T* page = Page<T>();
    return page && page->view && page->view->activeInHierarchy();
  }
  // A child of a page's view by path, failing the test when it is missing.
  static engine::GameObject* At(Common::UIBase* page, const std::string& path);
  static engine::Text* TextAt(Common::UIBase* page, const std::string& path);
  // A pointer press and release on the middle of the object, as a finger would.
  void Tap(engine::GameObject* o);
  void Tap(Common::UIBase* page, const std::string& path) { Tap(At(page, path)); }
  // Sets the stock of a goods item.
  static void HoldGoods(int goodsId, int count);
  // Sets the gold balance.
  static void HoldGold(uint64_t gold);
  // The saved-data document as stored in the persistent settings ("" before the first write).
  static std::string Stored();

  std::optional<std::string> TableText(const std::string& path) const;

  sftest::LogCapture log;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::RenderSystem> render;
  std::map<std::string, std::string> tables;
  std::vector<std::string> sounds;
  bool drawing = false;
};

}  // namespace overtest
