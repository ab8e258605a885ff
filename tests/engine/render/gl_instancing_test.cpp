// Instanced drawing on the GPU: splitting above the device limit and per-instance vectors that stay
// with their matrices.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/material.h"
#include "engine/render/render_device.h"
#include "tests/engine/render/render_test_util.h"
#include "tests/support/log_capture.h"

namespace {

using namespace engine;
using sftest::MustParse;

using sftest::kRed;

// The 64 × 64 screen as an 8 × 8 grid of 8-pixel cells; cell k is column k % 8, row k / 8.
Matrix4x4 CellMatrix(int k) {
  // Cell k = 9 is column 1, row 1, so x = y = -1 + 1.5 × 0.25 = -0.625. On the 64-pixel screen
  // that is (-0.625 + 1) × 32 = 12, the same pixel that CellCenterX and CellCenterY give: 1 × 8 +
  // 4.
  float x = -1 + (float(k % 8) + 0.5f) * 0.25f, y = -1 + (float(k / 8) + 0.5f) * 0.25f;
  return sftest::Translation(x, y, 0);
}
int CellCenterX(int k) {
  return (k % 8) * 8 + 4;
}
int CellCenterY(int k) {
  return (k / 8) * 8 + 4;
}

// Draws small quads on the cell grid, so that each instance can be found again by reading the
// pixel at the centre of its cell.
class InstancingTest : public sftest::GpuTest {
 protected:
  void SetUp() override {
    sftest::GpuTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before the rest of the setup runs.
    if (IsSkipped() || HasFatalFailure()) return;
    material_ = std::make_shared<Material>(MustParse(sftest::kColorShader));
    material_->enableInstancing = true;
    // Set as a single vector and not as an array, so one red serves all the instances of a draw.
    block_.SetVector("_InstanceColor", Vector4{1, 0, 0, 1});
  }
  Texture ReadScreen() {
    Texture image;
    EXPECT_TRUE(device().ReadPixels(nullptr, image));
    return image;
  }
  // The quad is 0.16 clip units wide, about 5 of the cell's 8 pixels. The gap keeps neighbouring
  // cells apart, so CountRegions can count one region per instance.
  std::shared_ptr<Mesh> cell_ = sftest::ClipQuad(-0.08f, -0.08f, 0.08f, 0.08f);
  std::shared_ptr<Material> material_;
  MaterialPropertyBlock block_;
};
SF_INSTANTIATE_GPU_TEST(InstancingTest);

TEST_P(InstancingTest, DrawAboveTheLimitDrawsEveryInstanceInSeveralBatches) {
  // A limit of 7 splits 20 instances into batches of 7, 7 and 6.
  device().SetMaxInstancesPerDraw(7);
  std::vector<Matrix4x4> matrices;
  for (int k = 0; k < 20; ++k)
    matrices.push_back(CellMatrix(k * 3 % 64));  // scattered over the grid
  device().DrawMeshInstanced(*cell_, 0, *material_, 0, matrices, &block_);

  // k × 3 runs from 0 to 57 and gives 20 different cells, so a lost or doubled instance at a batch
  // border would lower the count.
  EXPECT_EQ(sftest::CountRegions(ReadScreen(), kRed), 20);
  auto draws = sftest::MeshDraws(device());
  // The split stays inside the device: one call gives one record with 3 batches, and only the GPU
  // draw count shows the three draws.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].instanceCount, 20);
  EXPECT_EQ(draws[0].batches, 3);
  EXPECT_EQ(device().frameStats().gpuDrawCalls, 3);
}

// Instance k gets a colour that encodes k; reading each cell back must give that cell's own k,
// across batch boundaries too.
TEST_P(InstancingTest, VectorArrayElementStaysWithItsMatrixAcrossBatches) {
  // With 10 instances these limits give one batch, four batches (3, 3, 3, 1) and ten batches. An
  // array that started again at element 0 in each batch would pass with the first limit and fail
  // with the others.
  for (int limit : {1023, 3, 1}) {
    SCOPED_TRACE(limit);
    device().SetMaxInstancesPerDraw(limit);
    device().Clear(true, true, {0, 0, 0, 1});
    // The cells are distinct and out of order, so an instance's position on screen says nothing
    // about its index.
    const int cells[] = {9, 3, 60, 17, 42, 0, 33, 28, 51, 14};
    std::vector<Matrix4x4> matrices;
    std::vector<Vector4> colours;
    for (int k = 0; k < 10; ++k) {
      matrices.push_back(CellMatrix(cells[k]));
      // Adding 1 keeps instance 0 apart from the black background, which would decode to -1.
      // Instance 4 is stored as 5 / 16, reads back as about 80 / 255, and rounds to 5 again after
      // × 16.
      colours.push_back({float(k + 1) / 16.0f, 0, 1, 1});
    }
    MaterialPropertyBlock block;
    block.SetVectorArray("_InstanceColor", colours);
    device().DrawMeshInstanced(*cell_, 0, *material_, 0, matrices, &block);
    Texture image = ReadScreen();
    for (int k = 0; k < 10; ++k) {
      Color c = image.GetPixel(CellCenterX(cells[k]), CellCenterY(cells[k]));
      EXPECT_EQ(int(std::lround(c.r * 16.0f)) - 1, k) << "cell " << cells[k];
      EXPECT_NEAR(c.b, 1.0f, 0.01f);
    }
  }
}

TEST_P(InstancingTest, VectorArrayOnTheMaterialAndSharedVectorsAlsoReachInstances) {
  std::vector<Matrix4x4> left = {CellMatrix(0), CellMatrix(8)};
  // A copy, so that the array does not end up on the fixture's shared material, which the second
  // draw uses. The first draw passes no block, so the colours can come only from the material.
  Material fromMaterial(*material_);
  fromMaterial.SetVectorArray("_InstanceColor", {{0, 1, 0, 1}, {0, 0, 1, 1}});
  device().DrawMeshInstanced(*cell_, 0, fromMaterial, 0, left);
  // A plain vector on the block is shared by every instance.
  std::vector<Matrix4x4> right = {CellMatrix(7), CellMatrix(15)};
  device().DrawMeshInstanced(*cell_, 0, *material_, 0, right, &block_);
  Texture image = ReadScreen();
  // Array elements follow the order of the matrices: green goes to cell 0, and blue to cell 8, one
  // row up.
  EXPECT_COLOR_NEAR(image.GetPixel(CellCenterX(0), CellCenterY(0)), (Color{0, 1, 0, 1}));
  EXPECT_COLOR_NEAR(image.GetPixel(CellCenterX(8), CellCenterY(8)), (Color{0, 0, 1, 1}));
  EXPECT_COLOR_NEAR(image.GetPixel(CellCenterX(7), CellCenterY(7)), kRed);
  EXPECT_COLOR_NEAR(image.GetPixel(CellCenterX(15), CellCenterY(15)), kRed);
}

TEST_P(InstancingTest, EmptyInstanceListDrawsNothingAndInstancingOffIsRefused) {
  sftest::LogCapture log;
  device().DrawMeshInstanced(*cell_, 0, *material_, 0, {}, &block_);
  // Copying the working material and changing only the flag makes instancing the sole reason for
  // the refusal.
  Material plain(*material_);
  plain.enableInstancing = false;
  plain.name = "plain";
  std::vector<Matrix4x4> one = {CellMatrix(0)};
  device().DrawMeshInstanced(*cell_, 0, plain, 0, one, &block_);
  EXPECT_EQ(sftest::CountRegions(ReadScreen(), kRed), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "material 'plain' must have instancing enabled"));
  auto draws = sftest::MeshDraws(device());
  ASSERT_EQ(draws.size(), 1u);  // the empty draw is recorded, the refused one is not
  EXPECT_EQ(draws[0].instanceCount, 0);
  EXPECT_EQ(draws[0].batches, 0);
}

}  // namespace
