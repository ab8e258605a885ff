#pragma once
// A fresh app on a 30 fps fixed clock per test, and small builders for collider objects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"

namespace sftest {

// Records every trigger entry its object gets, as "other-name/other-tag"; may act on one.
class ContactLog : public engine::Component {
  SF_COMPONENT(ContactLog)
 public:
  std::vector<std::string> entered;
  std::function<void(engine::Collider&)> onEnter;

 protected:
  void OnTriggerEnter(engine::Collider& other) override {
    entered.push_back(other.gameObject()->name() + "/" + other.gameObject()->tag());
    if (onEnter) onEnter(other);
  }
};

// Moves its object's controller by velocity x deltaTime every Update, as game code does.
class Driver : public engine::Component {
  SF_COMPONENT(Driver)
 public:
  engine::Vector3 velocity;
  int lastFlags = 0;
  std::function<void(engine::CharacterController&)> afterMove;

 protected:
  void Update() override {
    auto* cc = gameObject()->GetComponent<engine::CharacterController>();
    lastFlags = cc->Move(velocity * engine::Time::deltaTime());
    if (afterMove) afterMove(*cc);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { app = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 1.0 / 30}); }
  void TearDown() override { app.reset(); }

  static engine::GameObject* Object(const std::string& name, engine::Vector3 position, int layer = 0) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition(position);
    go->SetLayer(layer);
    return go;
  }
  static engine::BoxCollider* Box(const std::string& name, engine::Vector3 position, engine::Vector3 size,
                                  int layer = 0) {
    auto* box = Object(name, position, layer)->AddComponent<engine::BoxCollider>();
    box->size = size;
    return box;
  }
  static engine::SphereCollider* Sphere(const std::string& name, engine::Vector3 position, float radius,
                                        bool trigger = false) {
    auto* s = Object(name, position)->AddComponent<engine::SphereCollider>();
    s->radius = radius;
    s->isTrigger = trigger;
    return s;
  }
  // A flat grid floor at height y over [-half, half]^2, facing up.
  static engine::MeshCollider* Floor(const std::string& name, float y, float half, int quads = 4,
                                     int layer = 0) {
    auto* m = Object(name, {0, y, 0}, layer)->AddComponent<engine::MeshCollider>();
    m->SetMesh(std::make_shared<engine::CollisionMesh>(engine::CollisionMesh::HeightGrid(
        quads, quads, -half, -half, 2 * half, 2 * half, [](float, float) { return 0.0f; })));
    return m;
  }
  // Feet at `feet`: the default capsule is 2 high, so its centre sits 1 above.
  static engine::CharacterController* Controller(engine::Vector3 feet) {
    return Object("player", feet + engine::Vector3(0, 1, 0))->AddComponent<engine::CharacterController>();
  }
  // Runs `frames` frames with the controller driven at `velocity`.
  void Walk(engine::CharacterController* cc, engine::Vector3 velocity, int frames) {
    auto* driver = cc->gameObject()->GetComponent<Driver>();
    if (!driver) driver = cc->gameObject()->AddComponent<Driver>();
    driver->velocity = velocity;
    app->RunFrames(frames);
  }
  // A new app on a clock of `fps` frames per second.
  void RestartAt(double fps) {
    app.reset();
    app = std::make_unique<engine::App>(engine::AppOptions{.fixedDelta = 1.0 / fps});
  }
  static float Foot(engine::CharacterController* cc) {
    return cc->transform()->position().y - cc->height / 2;
  }

  std::unique_ptr<engine::App> app;
};

}  // namespace sftest
