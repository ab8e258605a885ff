#pragma once
// A fresh app with a 1080 x 1920 screen, fixture page layouts given by path, and pointer helpers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"

namespace sftest {

// A layout root of the reference size with the given children (each a JSON object) and root components.
std::string LayoutDocument(const std::string& name, const std::string& children = "",
                           const std::string& extraComponents = "");
// An element object: a RectTransform with anchors, size and position, plus more components and children.
std::string ElementJson(const std::string& name, const std::string& rect, const std::string& components = "",
                        const std::string& children = "", bool active = true);

// The shipped layout at `path` (under assets/), or "" if there is none.
std::string ShippedLayout(const std::string& path);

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
