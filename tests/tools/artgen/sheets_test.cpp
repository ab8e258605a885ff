// The two 10 x 10 picture sheets: decoded back from their PNG bytes, every cell is filled, no two cells
// look alike, and the cell borders stay clear so filtering never bleeds one cell into the next; the food
// pictures stay apart at a bead's size on screen for red-green colour-blind players too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "tools/artgen/colour_vision.h"
#include "tools/artgen/food_sheets.h"

namespace {

struct Decoded {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // Four bytes per pixel, rows from the top. In a sheet 1280 wide, pixel (3, 1) starts at byte
  // (1280 + 3) * 4 = 5132. The coordinates are not checked here.
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

Decoded DecodePng(const std::vector<uint8_t>& png) {
  Decoded d;
  int channels = 0;
  // The last argument asks for four channels whatever the file stores, so each pixel has an alpha
  // byte. On failure the pointer is null and the pixels stay empty.
  stbi_uc* px = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &d.w, &d.h, &channels, 4);
  if (px) {
    d.rgba.assign(px, px + static_cast<size_t>(d.w) * d.h * 4);
    stbi_image_free(px);
  }
  return d;
}

// Opens the fonts once for the suite, and its tests share the one glyph source.
class ArtgenSheets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    glyphs_ = new artgen::GlyphSource();
    std::string error;
    ASSERT_TRUE(glyphs_->Open(artgen::kDefaultEmojiFont, artgen::kDefaultTextFont, &error)) << error;
  }
  static void TearDownTestSuite() { delete glyphs_; }
  static artgen::GlyphSource* glyphs_;
};
artgen::GlyphSource* ArtgenSheets::glyphs_ = nullptr;

TEST_F(ArtgenSheets, BothSheetsHaveAHundredFilledDistinctCellsWithClearBorders) {
  const int cell = 128;
  struct Sheet {
    const char* name;
    // Both builders have this signature, so one test body covers both sheets.
    artgen::Image (*build)(artgen::GlyphSource&, int, std::string*);
  };
  for (const Sheet& sheet :
       {Sheet{"food atlas", artgen::BuildFoodAtlas}, Sheet{"level icons", artgen::BuildLevelIcons}}) {
    SCOPED_TRACE(sheet.name);
    std::string error;
    artgen::Image image = sheet.build(*glyphs_, cell, &error);
    ASSERT_EQ(error, "");
    Decoded png = DecodePng(image.EncodePng());
    ASSERT_EQ(png.w, cell * 10);
    ASSERT_EQ(png.h, cell * 10);
    // A 16 x 16 signature per cell (premultiplied averages), for comparing cells.
    std::vector<std::vector<float>> signatures;
    for (int k = 0; k < 100; ++k) {
      // Cells run row by row: cell 37 is column 7, row 3, and starts at pixel (896, 384).
      int x0 = (k % 10) * cell, y0 = (k / 10) * cell;
      int covered = 0, borderInk = 0;
      std::vector<float> sig(16 * 16 * 4, 0.0f);
      for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
          const uint8_t* p = png.At(x0 + x, y0 + y);
          // A pixel counts as covered when more than half opaque, but any alpha at all in the
          // two-pixel frame counts as ink on the border.
          covered += p[3] > 128;
          if (x < 2 || y < 2 || x >= cell - 2 || y >= cell - 2) borderInk += p[3] > 0;
          // Each signature entry covers 8 x 8 pixels, because 128 / 16 = 8. Pixel (20, 9) falls in
          // block (2, 1), which starts at (16 + 2) * 4 = 72. The 8 here and the 64 below have to
          // change with the cell size.
          float* s = &sig[((y / 8) * 16 + x / 8) * 4];
          // Weighting by alpha keeps the hidden colour of transparent pixels out of the
          // comparison. Dividing by 255 twice brings the product to 0..1, and by 64 averages it
          // over the block.
          for (int c = 0; c < 3; ++c)
            s[c] += p[c] * p[3] / (255.0f * 255.0f * 64);
          s[3] += p[3] / (255.0f * 64);
        }
      }
      // For a 128-pixel cell the limit is 6553 pixels, two fifths of its area.
      EXPECT_GT(covered, cell * cell * 2 / 5) << "cell " << k << " is mostly empty";
      EXPECT_EQ(borderInk, 0) << "cell " << k << " touches its border";
      signatures.push_back(std::move(sig));
    }
    float closest = 1e9f;
    int closestA = -1, closestB = -1;
    // Compares each pair once and remembers the closest, so that a failure names the two cells to
    // look at.
    for (int a = 0; a < 100; ++a) {
      for (int b = a + 1; b < 100; ++b) {
        float diff = 0;
        for (size_t i = 0; i < signatures[a].size(); ++i)
          diff += std::fabs(signatures[a][i] - signatures[b][i]);
        // Turns the sum into a mean over the 1024 signature values, so the limit below is on a
        // 0..1 scale.
        diff /= signatures[a].size();
        if (diff < closest) closest = diff, closestA = a, closestB = b;
      }
    }
    EXPECT_GT(closest, 0.01f) << "cells " << closestA << " and " << closestB << " look alike";
  }
}

// A food picture as the player sees it on a bead at the smallest phone size (about ten texels of the
// look's block grid across), standing in the bead's cup, as CIELAB colours seen with `sight`.
constexpr int kSeenSize = 10;
std::vector<std::array<float, 3>> SeenCell(const artgen::Image& atlas, int cell, int k, artgen::Sight sight) {
  artgen::Image one(cell, cell);
  one.Fill({0.9f, 0.97f, 0.78f, 1});  // the bead's lining behind the picture
  artgen::Image picture(cell, cell);
  for (int y = 0; y < cell; ++y)
    for (int x = 0; x < cell; ++x) {
      const float* from = atlas.At((k % 10) * cell + x, (k / 10) * cell + y);
      std::copy(from, from + 4, picture.At(x, y));
    }
  one.DrawOver(picture, 0, 0);
  artgen::Image seen = artgen::Resample(one, kSeenSize, kSeenSize);
  std::vector<std::array<float, 3>> lab;
  for (int y = 0; y < kSeenSize; ++y)
    for (int x = 0; x < kSeenSize; ++x)
      lab.push_back(artgen::SeenLab(seen.Get(x, y), sight));
  return lab;
}

// Every pair of food types stays apart by its picture (backdrop shape and colour, and the food it shows)
// for players with normal sight and with either red-green colour blindness: as a bead shows them, two
// pictures differ by a mean CIELAB difference of at least 7.5, plain to see side by side.
TEST_F(ArtgenSheets, EveryPairOfFoodPicturesStaysDistinctUnderRedGreenColourBlindness) {
  const int cell = 128;
  std::string error;
  artgen::Image atlas = artgen::BuildFoodAtlas(*glyphs_, cell, &error);
  ASSERT_EQ(error, "");
  for (artgen::Sight sight : artgen::kSights) {
    SCOPED_TRACE(artgen::SightName(sight));
    std::vector<std::vector<std::array<float, 3>>> seen;
    for (int k = 0; k < 100; ++k)
      seen.push_back(SeenCell(atlas, cell, k, sight));
    float closest = 1e9f;
    int closestA = -1, closestB = -1;
    for (int a = 0; a < 100; ++a)
      for (int b = a + 1; b < 100; ++b) {
        float sum = 0;
        for (size_t i = 0; i < seen[a].size(); ++i)
          sum += artgen::LabDistance(seen[a][i], seen[b][i]);
        float mean = sum / static_cast<float>(seen[a].size());
        if (mean < closest) closest = mean, closestA = a, closestB = b;
      }
    std::printf("%s: closest pair %d and %d, mean difference %.1f\n", artgen::SightName(sight), closestA,
                closestB, closest);
    EXPECT_GE(closest, 7.5f) << "types " << closestA << " and " << closestB << " look alike";
  }
}

TEST_F(ArtgenSheets, AMissingPictureIsReportedNotDrawnBlank) {
  // The text font has no colour strike, so opening it as the emoji font fails with the reason.
  artgen::GlyphSource wrong;
  std::string error;
  EXPECT_FALSE(wrong.Open(artgen::kDefaultTextFont, artgen::kDefaultTextFont, &error));
  EXPECT_NE(error.find("colour"), std::string::npos) << error;
  // A width of 0 is how the glyph source reports that it has no picture for a character.
  EXPECT_EQ(glyphs_->Emoji(U'A').Width(), 0) << "letters have no colour picture";
  EXPECT_GT(glyphs_->Emoji(0x1F352).Width(), 64);
}

TEST(ArtgenPictureList, ListingNamesEveryTypeInAtlasOrder) {
  std::istringstream in(artgen::FoodAtlasListing());
  std::string line;
  int expected = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::string prefix = std::to_string(expected) + "\t" + std::to_string(expected + 1) + "\t";
    // Searching backwards from position 0 can match only at the start of the line.
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
    ++expected;
  }
  EXPECT_EQ(expected, 100);
  // At least thirty distinct pictures, from cheap (cherries) to precious (a crown last).
  EXPECT_GE(artgen::FoodPictures().size(), 30u);
  EXPECT_STREQ(artgen::FoodPictures().front().name, "cherries");
  EXPECT_STREQ(artgen::FoodPictures().back().name, "crown");
  EXPECT_EQ(artgen::TierForType(0), 0);
  // Integer division counts the full passes through the picture list: with 40 pictures, type 99
  // would be in tier 2.
  EXPECT_EQ(artgen::TierForType(99), 99 / static_cast<int>(artgen::FoodPictures().size()));
}

}  // namespace
