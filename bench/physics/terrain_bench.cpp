// The terrain height map: a 1024 x 1024 bake against a 96 x 96-quad terrain, and a million height samples.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/app/app.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "game/world/custom_terrain.h"

using namespace engine;

namespace {

// Times the two halves of the height map's life: building it from the mesh, and reading heights
// back from it. TerrainObject prepares the same terrain for both, and neither benchmark runs a
// frame, so the only bakes are the explicit MeshToHeightMap calls. Sampling needs one such bake
// first, done outside its timed loop.
float Hills(float x, float z) {
  return 1.5f * std::sin(x * 0.4f) * std::cos(z * 0.3f) + 0.3f * std::sin(z * 1.7f) + 1.0f;
}

CustomTerrain* TerrainObject() {
  GameObject* go = GameObject::Create("terrain");
  go->SetLayer(Layers::Terrain);
  go->SetActive(false);  // no bake on Start: the benchmark bakes
  auto mesh = std::make_shared<CollisionMesh>(CollisionMesh::HeightGrid(96, 96, -15, -15, 30, 30, Hills));
  go->AddComponent<MeshCollider>()->SetMesh(mesh);
  auto* terrain = go->AddComponent<CustomTerrain>();
  // The collider and the terrain share one mesh, so both describe the same surface.
  terrain->terrainMesh = mesh;
  go->SetActive(true);
  return terrain;
}

void BM_Bake1024(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Error);
  App app(AppOptions{.fixedDelta = 1.0 / 60});
  CustomTerrain* terrain = TerrainObject();
  for (auto _ : state) {
    terrain->MeshToHeightMap(*terrain->terrainMesh, 1024);
    benchmark::DoNotOptimize(terrain->heightMap().values.data());
  }
  // One ray is counted for each cell of the 1024 x 1024 map, 1,048,576 per iteration.
  state.counters["rays_per_s"] =
      benchmark::Counter(1024.0 * 1024.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Bake1024)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SampleHeightMillion(benchmark::State& state) {
  App app(AppOptions{.fixedDelta = 1.0 / 60});
  CustomTerrain* terrain = TerrainObject();
  terrain->MeshToHeightMap(*terrain->terrainMesh, 1024);
  for (auto _ : state) {
    float sum = 0;
    for (int k = 0; k < 1000000; ++k) {
      // Walks a 1000 x 1000 lattice row by row, 0.03 apart, from -15 to 14.97. For example k =
      // 1500 gives x = 0 and z = -14.97.
      float x = -15.0f + float(k % 1000) * 0.03f, z = -15.0f + float(k / 1000) * 0.03f;
      sum += terrain->SampleHeight({x, 0, z});
    }
    // Using the sum keeps the compiler from dropping the sampling loop.
    benchmark::DoNotOptimize(sum);
  }
  state.counters["samples_per_s"] = benchmark::Counter(1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SampleHeightMillion)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
