#pragma once
// A fresh app with a 1080 x 1920 screen, one scaled canvas and an event system, plus helpers that build
// elements and send pointer input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace sftest {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override { app_.reset(); }

  // An element under `parent` (the canvas when null) with the given anchors, size and position.
  engine::GameObject* Element(const std::string& name, engine::GameObject* parent = nullptr,
                              engine::Vector2 anchorMin = {0.5f, 0.5f},
                              engine::Vector2 anchorMax = {0.5f, 0.5f}, engine::Vector2 size = {100, 100},
                              engine::Vector2 position = {0, 0});
  // An element with a white Image (a raycast target).
  engine::Image* ImageElement(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                              engine::Vector2 position);
  void Screen(int w, int h) { engine::UISystem::Ins().SetScreenSize(w, h); }

  void Down(engine::Vector2 p, int id = -1) { Send(engine::PointerAction::Down, p, id); }
  void MoveTo(engine::Vector2 p, int id = -1) { Send(engine::PointerAction::Move, p, id); }
  void Up(engine::Vector2 p, int id = -1) { Send(engine::PointerAction::Up, p, id); }
  void Tap(engine::Vector2 p) {
    Down(p);
    Up(p);
  }
  void Send(engine::PointerAction phase, engine::Vector2 p, int id) {
    engine::EventSystem::InjectPointer({id, phase, p});
  }
  // The screen pixel at the centre of an element.
  engine::Vector2 CentreOf(engine::GameObject* o);

  std::unique_ptr<engine::App> app_;
  engine::GameObject* canvas_ = nullptr;
  engine::GameObject* events_ = nullptr;
};

}  // namespace sftest
