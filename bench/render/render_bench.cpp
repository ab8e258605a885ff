// Render layer figures: OBJ parsing, CPU texture sampling, instanced drawing on the null and headless
// devices, and PNG encoding.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/obj_format.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"

using namespace engine;

namespace {

// A grid of quads with normals, uvs and colours: about `vertices` distinct vertices.
std::string GridObj(int side) {
  std::string text;
  // Room for about 90 bytes per vertex is set aside up front, which saves most of the regrowth
  // while the text is appended.
  text.reserve(size_t(side) * size_t(side) * 90);
  char line[256];
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      std::snprintf(line, sizeof line, "v %d %.4f %d %.3f %.3f %.3f\n", x,
                    std::sin(x * 0.1) * std::cos(z * 0.1), z, x / double(side), z / double(side), 0.5);
      text += line;
      std::snprintf(line, sizeof line, "vt %.5f %.5f\nvn 0 1 0\n", x / double(side), z / double(side));
      text += line;
    }
  // A quad needs a neighbour to the right and one in the next row, so both loops stop one short: a
  // side of 316 gives 99,856 vertices but 315 × 315 quads.
  for (int z = 0; z + 1 < side; ++z)
    for (int x = 0; x + 1 < side; ++x) {
      // OBJ indices count from 1, hence the + 1. With side 316 the first quad has a = 1 and b =
      // 317, so its corners run 1, 317, 318, 2. One number serves for position, uv and normal
      // because the loop above writes one of each per vertex.
      int a = z * side + x + 1, b = a + side;
      std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, b + 1,
                    b + 1, b + 1, a + 1, a + 1, a + 1);
      text += line;
    }
  return text;
}

// 100 k vertices (316 × 316 grid); reports milliseconds per file.
void BM_ReadObj100kVertices(benchmark::State& state) {
  // Built once outside the timed loop, so the figure holds parsing alone and not the formatting of
  // the text.
  const std::string text = GridObj(316);
  for (auto _ : state) {
    auto mesh = ReadObj(text, "grid.obj");
    benchmark::DoNotOptimize(mesh);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadObj100kVertices)->Unit(benchmark::kMillisecond);

// Terrain-style height queries on a 1024² float map.
void BM_GetPixelBilinear(benchmark::State& state) {
  Texture map(1024, 1024, TextureFormat::R32F);
  // The strides of 7 and 5 write a scattered subset of the texels, which keeps the set-up short. x
  // ^ y stays under 1024 here, so the stored heights lie in [0, 1).
  for (int y = 0; y < 1024; y += 7)
    for (int x = 0; x < 1024; x += 5)
      map.SetPixel(x, y, {float(x ^ y) / 1024.0f, 0, 0, 1});
  map.SetWrapMode(WrapMode::Clamp);
  float u = 0.0f, sum = 0.0f;
  for (auto _ : state) {
    // The step is about three quarters of a texel (0.000731 × 1024 ≈ 0.75), so the query point
    // keeps moving along the map's diagonal and the blend weights change from call to call.
    u += 0.000731f;
    if (u > 1) u -= 1;
    sum += map.GetPixelBilinear(u, 1 - u).r;
  }
  // The sum is handed over so that the compiler can't drop the sampling as unused work.
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_GetPixelBilinear);

// The instance's _UVData goes straight out as its colour, which keeps shading trivial and leaves
// the cost in the per-instance data and the draw itself.
const char* const kInstancedShader = R"(Shader "Bench/Instanced"
Instanced _UVData
Pass "Forward" LightMode=UniversalForward
#vertex
out vec4 v_color;
void main() { v_color = _UVData; gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color; }
)";

// The shared body of the two instancing benchmarks. Device, mesh, material and instance data are
// built once; the timed part is clear, one instanced draw and present, plus a pixel read-back on a
// real device.
void InstancedFrame(benchmark::State& state, DeviceBackend backend) {
  Log::SetStderrLevel(LogLevel::Warning);
  DeviceSettings settings;
  settings.backend = backend;
  settings.width = settings.height = 256;
  auto device = CreateRenderDevice(settings);
  // A machine that can't create the device reports a skipped benchmark instead of failing the
  // whole run.
  if (!device) {
    state.SkipWithError("device unavailable");
    return;
  }
  device->SetDrawRecording(false);
  Mesh quad("quad");
  quad.SetVertices({{-0.01f, -0.01f, 0}, {-0.01f, 0.01f, 0}, {0.01f, 0.01f, 0}, {0.01f, -0.01f, 0}});
  quad.SetTriangles({0, 1, 2, 0, 2, 3});
  Material material(Shader::Parse(kInstancedShader, "bench"));
  material.enableInstancing = true;
  const int count = int(state.range(0));
  std::vector<Matrix4x4> matrices;
  std::vector<Vector4> uv;
  for (int i = 0; i < count; ++i) {
    // Instances fill a 64 × 64 grid with a spacing of 1/32, starting at -1: i = 70 lands at x =
    // 6/32 - 1 = -0.8125, y = 1/32 - 1 = -0.96875. The quads are 0.02 wide, so neighbours don't
    // overlap; past 4096 instances the positions repeat.
    matrices.push_back(Matrix4x4::Translate({float(i % 64) / 32 - 1, float(i / 64 % 64) / 32 - 1, 0}));
    uv.push_back({0.1f, 0.1f, 0.1f * float(i % 10), 0.1f * float(i / 10 % 10)});
  }
  MaterialPropertyBlock block;
  // The vectors are matched to the matrices by index, so both lists must hold `count` entries.
  block.SetVectorArray("_UVData", uv);
  Texture readBack;
  for (auto _ : state) {
    device->BeginFrame();
    device->Clear(true, true);
    device->DrawMeshInstanced(quad, 0, material, 0, matrices, &block);
    // Without the read-back a GPU could still be working through queued frames, and the loop would
    // time little more than their submission.
    if (backend != DeviceBackend::Null)
      device->ReadPixels(nullptr, RectInt{0, 0, 1, 1}, readBack);  // waits for the GPU
    device->Present();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

void BM_InstancedFrameNull(benchmark::State& state) {
  InstancedFrame(state, DeviceBackend::Null);
}
BENCHMARK(BM_InstancedFrameNull)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

void BM_InstancedFrameHeadless(benchmark::State& state) {
  InstancedFrame(state, DeviceBackend::Headless);
}
BENCHMARK(BM_InstancedFrameHeadless)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The pipeline's own cost per frame on the null device: culling, sorting and issuing `count` renderers.
void BM_PipelineFrameNull(benchmark::State& state) {
  Log::SetStderrLevel(LogLevel::Warning);
  App app(AppOptions{.fixedDelta = 1.0 / 30});
  DeviceSettings settings;
  settings.backend = DeviceBackend::Null;
  RenderSystem render(CreateRenderDevice(settings));
  render.device().SetDrawRecording(false);
  render.AttachTo(app);
  GameObject* cameraObject = GameObject::Create("Camera");
  cameraObject->transform().SetPosition({0, 0, -30});
  cameraObject->AddComponent<Camera>();
  // One mesh and one material are shared by all the quads, so the objects differ in their
  // transforms alone.
  auto mesh = std::make_shared<Mesh>("quad");
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  auto material = std::make_shared<Material>(Shader::Parse(kInstancedShader, "bench"));
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject* o = GameObject::Create("Quad");
    // Rows of 40 with the depth cycling through 0 to 6, so that sorting meets mixed distances: i =
    // 85 sits at (-15, -18, 1).
    o->transform().SetPosition({float(i % 40) - 20, float(i / 40 % 40) - 20, float(i % 7)});
    o->AddComponent<MeshFilter>()->sharedMesh = mesh;
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  }
  for (auto _ : state)
    app.RunFrame();
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_PipelineFrameNull)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EncodePng540x960(benchmark::State& state) {
  Texture shot(540, 960);
  // Short gradients, repeating every 32 columns and 64 rows, give the encoder more to do than a
  // flat colour would.
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 540; ++x)
      shot.SetPixel(x, y, {float(x % 32) / 32, float(y % 64) / 64, 0.5f, 1});
  for (auto _ : state)
    benchmark::DoNotOptimize(shot.EncodeToPNG());
}
BENCHMARK(BM_EncodePng540x960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
