// One frame of a character controller walking a 96 x 96-quad terrain (with and without a field of food
// triggers), and downward ray casts against that terrain.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"

using namespace engine;

namespace {

// Times the physics step through a moving controller, and ray casts on their own against the same
// terrain. Frame is the shared body of the two controller benchmarks, which differ only in whether
// food is laid out, so comparing them gives the cost of the triggers. Walker moves the head from
// its Update, so each RunFrame includes one controller move. The ray benchmark runs no frames at
// all.
float Hills(float x, float z) {
  return 1.5f * std::sin(x * 0.4f) * std::cos(z * 0.3f) + 0.3f * std::sin(z * 1.7f) + 1.0f;
}

void Terrain() {
  GameObject* go = GameObject::Create("terrain");
  go->SetLayer(Layers::Terrain);
  go->AddComponent<MeshCollider>()->SetMesh(
      std::make_shared<CollisionMesh>(CollisionMesh::HeightGrid(96, 96, -15, -15, 30, 30, Hills)));
}

// Walks in a wide circle at 2 units/s, pressed down by gravity, as the snake's head does.
class Walker : public Component {
  SF_COMPONENT(Walker)
 protected:
  void Update() override {
    // Turning 0.3 radians a second at speed 2 gives a circle of radius 2 / 0.3, about 6.7 units.
    // From the start at x = 8, z = 0 it stays inside the terrain's -15 to 15.
    angle += Time::deltaTime() * 0.3f;
    Vector3 v(std::cos(angle) * 2, -15, std::sin(angle) * 2);
    gameObject()->GetComponent<CharacterController>()->Move(v * Time::deltaTime());
  }
  float angle = 0;
};

void Frame(benchmark::State& state, bool food) {
  Log::SetStderrLevel(LogLevel::Error);
  App app(AppOptions{.fixedDelta = 1.0 / 60});
  Terrain();
  if (food)
    for (int i = 0; i < 15; ++i)
      for (int j = 0; j < 15; ++j) {
        float x = -14 + 2 * float(i), z = -14 + 2 * float(j);
        GameObject* item = GameObject::Create("food");
        item->SetTag("Food");
        item->transform().SetPosition({x, Hills(x, z) + 0.3f, z});
        auto* s = item->AddComponent<SphereCollider>();
        s->radius = 0.3f;
        s->isTrigger = true;
      }
  GameObject* head = GameObject::Create("head");
  head->transform().SetPosition({8, 5, 0});
  auto* cc = head->AddComponent<CharacterController>();
  cc->radius = 0.3f;
  cc->height = 0.6f;
  head->AddComponent<SphereCollider>()->isTrigger = true;
  head->AddComponent<Walker>();
  // Lets the head land before timing starts: it begins at y = 5 and sinks 15 units a second,
  // enough for 7.5 units in these 30 frames.
  app.RunFrames(30);
  for (auto _ : state)
    app.RunFrame();
  // The library multiplies the 1 by the iteration count and divides by the time, which gives
  // frames per second.
  state.counters["frames_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ControllerFrame(benchmark::State& state) {
  Frame(state, false);
}
BENCHMARK(BM_ControllerFrame)->Unit(benchmark::kMicrosecond);

void BM_ControllerFrameWith225FoodTriggers(benchmark::State& state) {
  Frame(state, true);
}
BENCHMARK(BM_ControllerFrameWith225FoodTriggers)->Unit(benchmark::kMicrosecond);

void BM_RaycastTerrain(benchmark::State& state) {
  App app(AppOptions{.fixedDelta = 1.0 / 60});
  Terrain();
  LayerMask mask = LayerMask::GetMask({"Terrain"});
  RaycastHit hit;
  uint32_t k = 0;
  for (auto _ : state) {
    // Scatters the rays without the cost of a random generator. k = 1 gives remainders 1959 and
    // 429, so x = 4.69 and z = -10.61. The remainder stays below 2980 even when the product wraps,
    // so rays stay within -14.9 to 14.89.
    float x = -14.9f + float(k * 7919 % 2980) * 0.01f, z = -14.9f + float(k * 104729 % 2980) * 0.01f;
    ++k;
    // The hills stay below 2.8, so a ray from y = 10 starts above the ground everywhere.
    benchmark::DoNotOptimize(Physics::Raycast({x, 10, z}, Vector3::down(), 100, mask, hit));
  }
  state.counters["rays_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RaycastTerrain);

}  // namespace

BENCHMARK_MAIN();
