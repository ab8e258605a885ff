#pragma once
// A fresh app with a 1080 x 1920 screen, fixture page layouts given by path, and pointer helpers; the
// pieces the page families' fixtures share (files read whole, an empty scene, the club-button flags).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_event.h"

namespace sftest {

// A layout root of the reference size with the given children (each a JSON object) and root components.
std::string LayoutDocument(const std::string& name, const std::string& children = "",
                           const std::string& extraComponents = "");
// An element object: a RectTransform with anchors, size and position, plus more components and children.
std::string ElementJson(const std::string& name, const std::string& rect, const std::string& components = "",
                        const std::string& children = "", bool active = true);

// The shipped layout at `path` (under assets/), or "" if there is none.
std::string ShippedLayout(const std::string& path);

// The whole text of a file (a shipped table, a layout), or nullopt when it can't be read.
std::optional<std::string> ReadText(const std::filesystem::path& file);

// Makes every scene of `app` an empty document and loads the one named `name`; true when it loaded.
bool LoadEmptyScene(engine::App& app, const std::string& name);

// Records the flags of the club-button event (设置游戏圈按钮显示) while it lives.
class ClubButtonLog : public Common::ListenerOwner {
 public:
  ClubButtonLog();
  void On(const Common::IEventData& evt);
  std::vector<bool> shown;
};

class GameUiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes `text` the layout at `path` ("BundleRes/UI/<Page>.prefab").
  void AddLayout(const std::string& path, const std::string& text) { layouts_[path] = text; }
  void Tap(engine::Vector2 p) {
    engine::EventSystem::InjectPointer({-1, engine::PointerAction::Down, p});
    engine::EventSystem::InjectPointer({-1, engine::PointerAction::Up, p});
  }
  engine::Vector2 CentreOf(engine::GameObject* o);

  std::unique_ptr<engine::App> app_;
  std::map<std::string, std::string> layouts_;
};

}  // namespace sftest
