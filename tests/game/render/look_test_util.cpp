// Shipped content, a small scene rig and the GPU fixture for the look tests.
#include "tests/game/render/look_test_util.h"

#include <fstream>
#include <sstream>

#include "engine/render/material_file.h"
#include "engine/render/obj_format.h"
#include "tests/support/temp_dir.h"

namespace sftest {

namespace fs = std::filesystem;

namespace {

// Reads in binary so image bytes reach the decoder unchanged. The stream is never checked: a file
// that cannot be opened comes back as an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int RegisterGameShaders() {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(AssetRoot() / "BundleRes" / "Shader")) {
    if (entry.path().extension() != ".shader") continue;
    // A shader that fails to parse has already failed the test in LoadGameShader, so it is skipped
    // here and left out of the count.
    if (auto shader = LoadGameShader(entry.path().filename().string())) {
      engine::Shader::Register(shader);
      ++count;
    }
  }
  return count;
}

std::shared_ptr<engine::Shader> LoadGameShader(const std::string& fileName) {
  fs::path path = AssetRoot() / "BundleRes" / "Shader" / fileName;
  std::string error;
  auto shader = engine::Shader::Parse(ReadText(path), fileName, &error);
  // EXPECT does not stop the test, so the caller still receives the null.
  EXPECT_NE(shader, nullptr) << error;
  return shader;
}

std::shared_ptr<engine::Material> LoadGameMaterial(const std::string& fileName) {
  fs::path path = AssetRoot() / "BundleRes" / "Material" / fileName;
  engine::MaterialLoadContext context;
  // Textures named by the material resolve through LoadContentTexture, so generated content wins
  // here too.
  context.loadTexture = [](std::string_view resourcePath) -> std::shared_ptr<engine::TextureBase> {
    return LoadContentTexture(std::string(resourcePath));
  };
  return engine::LoadMaterial(ReadText(path), fileName, context);
}

std::shared_ptr<engine::Mesh> LoadGeneratedModel(const std::string& fileName) {
  fs::path path = BuildRoot() / "generated" / "BundleRes" / "Model" / fileName;
  // Checked first because ReadText cannot tell a missing file from an empty one.
  if (!fs::exists(path)) return nullptr;
  return engine::ReadObj(ReadText(path), fileName);
}

std::shared_ptr<engine::Texture> LoadContentTexture(const std::string& resourcePath) {
  // The first root holding the file decides: if that copy fails to decode, the other root is not
  // tried.
  for (const fs::path& root : {BuildRoot() / "generated", AssetRoot()}) {
    fs::path path = root / resourcePath;
    if (!fs::exists(path)) continue;
    std::string bytes = ReadText(path);
    // The span only views `bytes`, which therefore has to live until Decode returns.
    return engine::Texture::Decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), resourcePath);
  }
  return nullptr;
}

void LookGpuTest::TearDown() {
  GpuTest::TearDown();
  // The registry is static, so shaders left in it would still be there for the next test.
  engine::Shader::ClearRegistry();
}

LookRig::LookRig(engine::RenderDevice& device,
                 std::vector<std::shared_ptr<engine::ScriptableRendererFeature>> features,
                 engine::AppOptions options)
    : app(options), system(device) {
  for (auto& feature : features)
    system.renderer().AddFeature(feature);
  system.AttachTo(app);
  engine::GameObject* object = engine::GameObject::Create("Main Camera");
  object->SetTag("MainCamera");
  object->transform().SetPosition({0, 0, -10});
  camera = object->AddComponent<engine::Camera>();
  camera->orthographic = true;
  // Half the view height: 2.5 gives 5 units, so on a 64 pixel high target one unit covers 12.8
  // pixels.
  camera->orthographicSize = 2.5f;
  camera->backgroundColor = engine::Color(0, 0, 0, 0);
  // MeshDrawsOnly reads these records.
  device.SetDrawRecording(true);
}

// Runs before the members are destroyed, so `system` and `app` still exist while the globals are
// cleared.
LookRig::~LookRig() {
  engine::Shader::ClearGlobals();
}

// Returns copies in recorded order, which stay valid whatever the device records next.
std::vector<engine::DrawRecord> MeshDrawsOnly(const engine::RenderDevice& device) {
  std::vector<engine::DrawRecord> out;
  for (const auto& r : device.drawRecords())
    if (r.kind == engine::DrawRecord::Kind::Mesh) out.push_back(r);
  return out;
}

std::unique_ptr<engine::RenderDevice> MakeNullDevice(int width, int height) {
  engine::DeviceSettings s;
  s.backend = engine::DeviceBackend::Null;
  s.width = width;
  s.height = height;
  return engine::CreateRenderDevice(s);
}

}  // namespace sftest
