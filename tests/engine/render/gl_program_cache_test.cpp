// The program cache: compiled shader programs kept in a folder between devices (and runs), keyed by the
// driver and the program's text; a damaged file is compiled afresh, other drivers' files are cleared.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/material.h"
#include "engine/render/render_device.h"
#include "tests/engine/render/render_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

const char* const kShader = R"(Shader "Test/Cached"
Property _Color color 0 1 0 1
Pass "P"
#vertex
void main() { gl_Position = SF_OBJECT_TO_CLIP(in_Position); }
#fragment
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
)";

class ProgramCacheTest : public sftest::GpuTest {
 protected:
  std::unique_ptr<RenderDevice> Device() {
    DeviceSettings s;
    s.backend = DeviceBackend::Headless;
    s.gles = gles();
    s.width = s.height = 16;
    s.programCacheDir = folder_.path();
    return CreateRenderDevice(s);
  }
  // The cache files, below the driver's own folder.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    for (auto& entry : fs::recursive_directory_iterator(folder_.path()))
      if (entry.is_regular_file()) out.push_back(entry.path());
    return out;
  }
  // Draws the shader over the device's screen and reads the middle back.
  static Color Drawn(RenderDevice& device, const std::shared_ptr<Shader>& shader) {
    Material material(shader);
    device.BeginFrame();
    device.Blit(nullptr, nullptr, &material, 0);
    Texture image;
    EXPECT_TRUE(device.ReadPixels(nullptr, image));
    return image.GetPixel(8, 8);
  }
  sftest::TempDir folder_;
};
SF_INSTANTIATE_GPU_TEST(ProgramCacheTest);

TEST_P(ProgramCacheTest, ASecondDeviceTakesTheProgramsTheFirstCompiled) {
  auto shader = sftest::MustParse(kShader);
  auto first = Device();
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->PrepareShader(*shader));  // the plain and the instanced variant
  if (first->programCounts().compiled > 0 && Files().empty())
    GTEST_SKIP() << "the driver hands out no binaries";
  EXPECT_EQ(first->programCounts().compiled, 2 + 1);  // with the device's own copy shader, plain only
  EXPECT_EQ(Files().size(), 3u);
  first.reset();

  auto second = Device();
  EXPECT_EQ(second->programCounts().fromCache, 1);  // the copy shader at start-up
  EXPECT_EQ(Drawn(*second, shader), sftest::kGreen);
  EXPECT_EQ(second->programCounts().compiled, 0);
  EXPECT_EQ(second->programCounts().fromCache, 2);

  // Other text is another program: a changed shader compiles.
  auto changed = sftest::MustParse(std::string(kShader) + "\n// changed\n");
  EXPECT_EQ(Drawn(*second, changed), sftest::kGreen);
  EXPECT_EQ(second->programCounts().compiled, 1);
}

TEST_P(ProgramCacheTest, ADamagedFileIsCompiledAfreshAndOtherDriversFilesAreCleared) {
  auto shader = sftest::MustParse(kShader);
  {
    auto first = Device();
    ASSERT_TRUE(first);
    EXPECT_EQ(Drawn(*first, shader), sftest::kGreen);
  }
  std::vector<fs::path> files = Files();
  if (files.empty()) GTEST_SKIP() << "the driver hands out no binaries";
  // Every file damaged in the middle of its binary, and a folder left by another driver.
  for (const fs::path& file : files) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(fs::file_size(file) / 2));
    f.put('\x5a').put('\xa5').put('\x5a');
  }
  fs::create_directories(folder_ / "0123456789abcdef");
  sftest::WriteWholeFile(folder_ / "0123456789abcdef" / "old.bin", "stale");

  auto second = Device();
  ASSERT_TRUE(second);
  EXPECT_EQ(Drawn(*second, shader), sftest::kGreen);
  EXPECT_EQ(second->programCounts().fromCache, 0);
  EXPECT_EQ(second->programCounts().compiled, int(files.size()));
  EXPECT_FALSE(fs::exists(folder_ / "0123456789abcdef"));
  second.reset();
  // Written again whole: the next device takes them.
  auto third = Device();
  EXPECT_EQ(Drawn(*third, shader), sftest::kGreen);
  EXPECT_EQ(third->programCounts().compiled, 0);
}

}  // namespace
