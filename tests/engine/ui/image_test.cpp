// Image geometry: simple with preserved aspect, nine-slice borders, and linear and radial fills.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/image.h"
#include "engine/ui/ui_resources.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using namespace engine;
using sftest::UiTest;

// Builds image meshes and checks them by covered area, a few vertex positions and texture
// coordinates. Make creates a centred Image, the test sets its fields, and Mesh fills a new
// VertexHelper, so a changed setting shows only after Mesh runs again. Area sums the absolute size
// of each triangle, so winding does not matter but overlapping triangles count twice.
float Area(const VertexHelper& vh) {
  float a = 0;
  for (size_t i = 0; i + 2 < vh.indices.size(); i += 3) {
    Vector2 p = vh.vertices[vh.indices[i]].position, q = vh.vertices[vh.indices[i + 1]].position,
            r = vh.vertices[vh.indices[i + 2]].position;
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

class ImageTest : public UiTest {
 protected:
  // The sprite is 100 x 50 texels, twice as wide as it is high. Positions are relative to the
  // rect's centre, so a 200-wide image runs from -100 to 100.
  Image* Make(Vector2 size, Vector4 border = {}) {
    auto tex = std::make_shared<Texture>(100, 50);
    Image* img = ImageElement("Image", nullptr, size, {0, 0});
    img->SetSprite(Sprite::Create(tex, {}, {0.5f, 0.5f}, border));
    return img;
  }
  VertexHelper Mesh(Image* img) {
    VertexHelper vh;
    img->PopulateMesh(vh, 1);
    return vh;
  }
};

TEST_F(ImageTest, PreserveAspectFitsTheSpriteInsideTheRect) {
  Image* img = Make({400, 400});
  img->preserveAspect = true;
  VertexHelper vh = Mesh(img);
  // The width allows a scale of 4 and the height 8. The smaller one wins, giving 400 x 200 with
  // its bottom at y = -100.
  EXPECT_NEAR(Area(vh), 400 * 200, 1);
  EXPECT_NEAR(vh.vertices[0].position.y, -100, 1e-3f);
}

TEST_F(ImageTest, SlicedKeepsBordersAndShrinksThemWhenTheRectIsSmall) {
  Image* img = Make({300, 200}, {10, 20, 30, 10});
  img->type = ImageType::Sliced;
  VertexHelper vh = Mesh(img);
  EXPECT_EQ(vh.indices.size(), 9u * 6);
  EXPECT_NEAR(Area(vh), 300 * 200, 1);
  // The left column is 10 wide and samples the sprite's first 10 texels.
  EXPECT_NEAR(vh.vertices[2].position.x - vh.vertices[0].position.x, 10, 1e-3f);
  EXPECT_NEAR(vh.vertices[2].uv.x, 0.1f, 1e-5f);
  img->fillCenter = false;
  // Without the centre, eight of the nine quads remain, at six indices each.
  EXPECT_EQ(Mesh(img).indices.size(), 8u * 6);
  img->fillCenter = true;
  // 20 wide with 40 of horizontal borders: both halve.
  img->rectTransform()->SetSizeDelta({20, 200});
  vh = Mesh(img);
  // The factor is 20 / (10 + 30) = 0.5, so the left border of 10 becomes 5.
  EXPECT_NEAR(vh.vertices[2].position.x - vh.vertices[0].position.x, 5, 1e-3f);
  EXPECT_NEAR(Area(vh), 20 * 200, 0.5f);
}

TEST_F(ImageTest, LinearFillsCutFromTheirOrigin) {
  Image* img = Make({200, 100});
  img->type = ImageType::Filled;
  img->SetFillAmount(0.25f);
  VertexHelper vh = Mesh(img);
  EXPECT_NEAR(Area(vh), 50 * 100, 0.5f);
  EXPECT_NEAR(vh.vertices[0].position.x, -100, 1e-3f);
  img->fillOrigin = 1;
  vh = Mesh(img);
  EXPECT_NEAR(vh.vertices[2].position.x, 100, 1e-3f);
  // Origin 1 keeps the right quarter, x from 50 to 100, so sampling starts at u = 0.75 instead of
  // squeezing the whole sprite in.
  EXPECT_NEAR(vh.vertices[0].uv.x, 0.75f, 1e-5f);
  img->fillMethod = FillMethod::Vertical;
  img->fillOrigin = 0;
  EXPECT_NEAR(Area(Mesh(img)), 200 * 25, 0.5f);
  img->SetFillAmount(0);
  EXPECT_TRUE(Mesh(img).indices.empty());
  img->SetFillAmount(7);
  // Amounts above 1 are clamped when set.
  EXPECT_EQ(img->fillAmount(), 1);
}

TEST_F(ImageTest, RadialFillsCoverTheirShareOfTheRect) {
  Image* img = Make({200, 200});
  img->type = ImageType::Filled;
  for (FillMethod m : {FillMethod::Radial90, FillMethod::Radial180, FillMethod::Radial360})
    for (int origin = 0; origin < 4; ++origin)
      for (bool cw : {true, false})
        for (float amount : {0.25f, 0.5f, 1.0f}) {
          // From a corner or an edge only the half and the whole are area shares of a square.
          if (amount == 0.25f && m != FillMethod::Radial360) continue;
          img->fillMethod = m;
          img->fillOrigin = origin;
          img->fillClockwise = cw;
          img->SetFillAmount(amount);
          VertexHelper vh = Mesh(img);
          // Every vertex stays in the rect.
          for (auto& v : vh.vertices) {
            EXPECT_LE(std::fabs(v.position.x), 100.01f);
            EXPECT_LE(std::fabs(v.position.y), 100.01f);
          }
          // A doubled or missing wedge shows up here as wrong area. The tolerance of 40 is 0.1% of
          // the full 40000.
          EXPECT_NEAR(Area(vh), 200 * 200 * amount, 40)
              << int(m) << " " << origin << " " << cw << " " << amount;
        }
}

}  // namespace
