#pragma once
// The shared set-up of the flow tests: a real app on a 0.1 s clock whose scenes are the documents in
// assets/Scenes, set up as the program sets itself up (null renderer), then stand-in page layouts, a snake
// model as a prefab document, fixture tables, music from the built bundles, and a local date the test
// chooses.
//
// FlowHarness holds what the flow tests and the scripted end-to-end game share; FlowTest adds small
// fixture tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/program_setup.h"
#include "engine/app/app.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/render/render_system.h"
#include "engine/scene/document.h"
#include "engine/scene/game_object.h"
#include "game/content/app_config.h"
#include "game/content/assets_manager.h"
#include "game/core/class_registry.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"
#include "game/data/local_date.h"
#include "game/flow/game_boot.h"
#include "game/player/game_manager.h"
#include "game/player/player_links.h"
#include "game/player/player_manager.h"
#include "game/player/player_snake.h"
#include "game/services/audio_manager.h"
#include "game/ui/screens/ui_controls.h"
#include "game/ui/screens/ui_main.h"
#include "game/ui/screens/ui_over.h"
#include "game/ui/screens/ui_play.h"
#include "game/ui/screens/ui_player_opera.h"
#include "game/ui/screens/ui_quick_buy.h"
#include "game/ui/screens/ui_tip_box.h"
#include "game/ui/ui_assets.h"
#include "game/ui/ui_page.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace flowtest {

// A behaviour part the snake's row names, so the bridge attaches something real.
class FlowFixturePart final : public engine::Component {
  SF_COMPONENT(FlowFixturePart)
};

class FlowHarness {
 public:
  FlowHarness() {
    Common::ClassRegistry<engine::Component>::Instance().Register<FlowFixturePart>("FlowFixturePart");
    models["BundleRes/Prefab/Snake.prefab"] = R"({"root": {"name": "Snake"}})";
    StartApp();
  }
  virtual ~FlowHarness() {
    render.reset();
    app.reset();
    Common::ClassRegistry<engine::Component>::Instance().Unregister("FlowFixturePart");
    Common::ConfigManager::Dispose();
    Common::LanguageManager::Dispose();
    Common::AppConfig::SetContentRoot("");
    engine::AudioDevice::Close();
  }
  FlowHarness(const FlowHarness&) = delete;
  FlowHarness& operator=(const FlowHarness&) = delete;

  // A new app (ending the last one, as a process would), standing on 2025-09-06, set up as the program
  // is, with the fixture's tables, the snake model and the stand-in layouts connected.
  void StartApp() {
    render.reset();
    app.reset();
    app = std::make_unique<engine::App>(
        engine::AppOptions{.fixedDelta = 0.1, .dataDir = dataDir.path(), .contentDir = sftest::AssetRoot()});
    app->OnTeardown([] { Common::AssetsManager::Reset(); });
    // A player who has seen the controls page of a first game (the test of that page clears this).
    app->settings().SetInt(UIControls::kShownKey, 1);
    StandOn(2025, 9, 6);
    render = app::SetUpProgram(*app, {.noGpu = true});
    // The program reads the shipped tables; the test's own replace them.
    Common::ConfigManager::Dispose();
    Common::ConfigManager::Instance().SetTextSource(
        [this](const std::string& path) { return TableText(path); });
    PlayerLinks::SetPrefabLoader([this](const std::string& path) -> std::shared_ptr<engine::Prefab> {
      auto it = models.find(path);
      if (it == models.end()) return nullptr;
      std::string error;
      auto prefab = engine::Prefab::FromDocument(it->second, path, error);
      EXPECT_TRUE(prefab) << error;
      return prefab;
    });
    Common::UIAssets::Ins().SetLayoutSource([this](const std::string& path) { return LayoutText(path); });
  }

  // The text of a table; nullopt for a table the test doesn't have.
  virtual std::optional<std::string> TableText(const std::string& path) = 0;

  // A layout of the page at `path`: the shipped one when there is one, else a bare stand-in element, so
  // the page can be made and shown before its real layout exists.
  std::optional<std::string> LayoutText(const std::string& path) {
    if (auto shipped = ReadFile(sftest::AssetRoot() / path)) return shipped;
    std::string name = std::filesystem::path(path).stem().string();
    return R"({"root": {"name": ")" + name +
           R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}]}})";
  }
  static std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Moves the local clock to noon of that day.
  static void StandOn(int year, int month, int day) {
    auto when = LocalDate::LocalTime(year, month, day);
    LocalDate::SetSource([when] { return when; });
  }

  void Frames(int count) { app->RunFrames(count); }
  // Runs frames until `done` holds (at most `limit`); true if it did.
  bool RunUntil(const std::function<bool()>& done, int limit = 100) {
    for (int i = 0; i < limit && !done(); ++i)
      app->RunFrame();
    return done();
  }
  // Runs frames for `seconds` of game time.
  void RunFor(float seconds) { Frames(static_cast<int>(seconds * 10.0f + 0.5f)); }

  std::string SceneName() { return app->scenes().active().name(); }
  // Loads the boot scene and runs until the menu scene has started.
  bool BootToMain() {
    if (!app->scenes().LoadSceneNow("Boot")) return false;
    return RunUntil([this] { return SceneName() == "Main" && Page<UIMain>(); });
  }
  // Starts a game (from the menu or the game-over page) and runs until the new play scene has made its
  // snake.
  PlayerSnake* StartGame() {
    if (!GameManager::Ins().GamePlay()) return nullptr;
    Frames(1);  // the load happens at the end of this frame
    if (!RunUntil([this] { return SceneName() == "GamePlay" && Shown<UIPlay>(); })) return nullptr;
    return Self();
  }
  // The user's snake, or nullptr.
  static PlayerSnake* Self() {
    auto& players = PlayerManager::Ins().playerDic;
    auto it = players.find(GameManager::Ins().playerIDSelf);
    return it == players.end() ? nullptr : dynamic_cast<PlayerSnake*>(it->second.get());
  }

  // The page of class T if the current UI root has made it; never makes a root or a page.
  template <class T>
  static T* Page() {
    if (Common::UIPage::viewCount() == 0) return nullptr;
    return Common::UIPage::Instance()->getView<T>(false);
  }
  template <class T>
  static bool Shown() {
    T* page = Page<T>();
    return page && page->view && page->view->activeInHierarchy();
  }

  // The music playing now, by clip name ("" without one).
  static std::string MusicName() {
    if (!Common::AudioManager::Exists()) return "";
    const auto& clip = Common::AudioManager::Instance().bgm().clip();
    return clip ? clip->name() : "";
  }

  sftest::LogCapture log;
  sftest::TempDir dataDir;
  std::unique_ptr<engine::App> app;
  std::unique_ptr<engine::RenderSystem> render;
  std::map<std::string, std::string> models;
};

// Small fixture tables: the snake with 3 hit points, four goods, five food types, four tasks.
inline const std::map<std::string, std::string>& FixtureTables() {
  static const std::map<std::string, std::string> tables = {
      {"BundleRes/Config/Config_Player.csv",
       "Players\n"
       "id,resName(string),propertyType(int[]),propertyDefault(int[]),skill(int[]),equip(int[]),goods(int[]),"
       "killEffect(int[]),component(int[]),des(string)\n"
       "10000,Snake,10000|10001|10002|10003|10004|10005|10006|10007|10008,1|0|0|3|1|0|1|1|3,20001,0,0,30001,"
       "1,"
       "snake\n"},
      {"BundleRes/Config/Config_Player_Property.csv",
       "Properties\nid,growUp(float),des(string)\n"
       "10000,0,level\n10001,0,exp\n10002,0,score\n10003,0,hp\n10004,0,hurt\n10005,0,armor\n"
       "10006,0,time scale\n10007,0,cd rate\n10008,0,max hp\n"},
      {"BundleRes/Config/Config_Player_Effect.csv",
       "Effects\nid,propertyType(int),buff(float),buffType(int),des(string)\n30001,10002,0,0,nothing\n"},
      {"BundleRes/Config/Config_Player_Skill.csv",
       "Skills\nid,effect(int[]),cd(float[]),time(float),animations(string[]),intervalTime(float[]),des("
       "string)\n"
       "20001,30001,1,0,Attack1,0.5,attack\n"},
      {"BundleRes/Config/Config_Player_Component.csv",
       "Components\nid,component(string),des(string)\n1,FlowFixturePart,fixture part\n"},
      {"BundleRes/Config/Config_Player_Equip.csv",
       "Equipment\nid,resName(string),effect(int[]),type(int),name(string),des(string)\n"
       "40001,Sword,30001,0,sword,nothing\n"},
      {"BundleRes/Config/Config_Player_Goods.csv",
       "Goods\nid,resName(string),effect(int[]),time(float),name(string),des(string)\n"
       "10000,Life,30001,0,life,life\n10001,Revive,30001,0,revive,revive\n"
       "10002,Energy,30001,0,energy,energy\n10003,Clear,30001,0,clear,clear\n"},
      {"BundleRes/Config/Config_Food.csv",
       "Food\nid,resName(string),nodeType(int),splitCount(int),des(string)\n"
       "10000,Food,0,3,a\n10001,Food,1,3,b\n10002,Food,2,3,c\n10003,Food,3,3,d\n10004,Food,4,3,e\n"},
      // One task per kind for the menu's task panel, out of reach so that no reward changes a flow.
      {"BundleRes/Config/Config_Player_Task.csv",
       "Tasks\nid,taskType(int),trigger(int),done(int),reward(int[]),rewardType(int[]),rewardCount(int[]),"
       "name(string),des(string)\n"
       "1,1,0,100000,0,2,1,online,online\n2,2,0,100000,0,2,1,games,games\n3,3,0,100000,0,2,1,unlock,unlock\n"
       "4,4,0,100000,0,2,1,login,login\n"},
  };
  return tables;
}

class FlowTest : public ::testing::Test, public FlowHarness {
 protected:
  std::optional<std::string> TableText(const std::string& path) override {
    auto it = FixtureTables().find(path);
    if (it == FixtureTables().end()) return std::nullopt;
    return it->second;
  }
};

}  // namespace flowtest
