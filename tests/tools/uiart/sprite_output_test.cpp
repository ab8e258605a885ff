// Checks the rasterised UI sprites: every SVG source became a PNG of its declared size, every sprite has a
// slice sidecar whose borders fit, sliced sprites stretch without seams, fixed-size ones are not clipped at
// their edges, and the sprite list documents every name.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

// left, bottom, right, top: the order of the sidecar's "border" array.
using Border = std::array<int, 4>;

// The build folder comes from CTest's environment when it is set, else from the path this test was built in.
fs::path BuildRoot() {
  return std::getenv("SF_BUILD_ROOT") ? sftest::BuildRoot() : fs::path(SF_UIART_BUILD_ROOT);
}
fs::path SourceDir() {
  return sftest::AssetRoot() / "UI-src";
}
fs::path SpriteDir() {
  return BuildRoot() / "generated" / "BundleRes" / "Sprites";
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> Sources() {
  std::vector<fs::path> out;
  if (!fs::is_directory(SourceDir())) return out;
  for (const auto& e : fs::directory_iterator(SourceDir()))
    if (e.path().extension() == ".svg") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

bool LoadPng(const fs::path& p, Image& img) {
  int n = 0;
  unsigned char* px = stbi_load(p.string().c_str(), &img.w, &img.h, &n, 4);
  if (!px) return false;
  img.rgba.assign(px, px + static_cast<size_t>(img.w) * img.h * 4);
  stbi_image_free(px);
  return true;
}

// The value of a whole-number attribute (name="123") inside one tag, or -1.
int TagNumber(const std::string& tag, const std::string& name) {
  for (size_t at = tag.find(name + "=\""); at != std::string::npos; at = tag.find(name + "=\"", at + 1)) {
    if (at > 0 && tag[at - 1] != ' ' && tag[at - 1] != '\n') continue;  // "stroke-width" is not "width"
    const size_t digits = at + name.size() + 2;
    const size_t end = tag.find('"', digits);
    if (end == std::string::npos || end == digits) return -1;
    const std::string value = tag.substr(digits, end - digits);
    if (value.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(value);
  }
  return -1;
}

// The width and height attributes of the root <svg> element, in pixels.
bool SvgSize(const std::string& text, int& w, int& h) {
  const size_t open = text.find("<svg ");
  const size_t close = open == std::string::npos ? open : text.find('>', open);
  if (close == std::string::npos) return false;
  const std::string tag = text.substr(open, close - open);
  w = TagNumber(tag, "width");
  h = TagNumber(tag, "height");
  return w > 0 && h > 0;
}

bool SamePixel(const uint8_t* a, const uint8_t* b, int tolerance) {
  for (int c = 0; c < 4; ++c)
    if (std::abs(a[c] - b[c]) > tolerance) return false;
  return true;
}

// A nine-slice stretch repeats the centre columns (when the x axis has a border) and the centre rows (when
// the y axis has one). Returns a description of the first place where that would show a seam, or "".
std::string FindSeam(const Image& img, const Border& b, int tolerance = 3) {
  const int left = b[0], bottom = b[1], right = b[2], top = b[3];
  if (left || right) {
    for (int y = 0; y < img.h; ++y)
      for (int x = left + 1; x < img.w - right; ++x)
        if (!SamePixel(img.at(x, y), img.at(left, y), tolerance))
          return "column " + std::to_string(x) + " differs from column " + std::to_string(left) + " at row " +
                 std::to_string(y);
  }
  if (top || bottom) {
    for (int x = 0; x < img.w; ++x)
      for (int y = top + 1; y < img.h - bottom; ++y)
        if (!SamePixel(img.at(x, y), img.at(x, top), tolerance))
          return "row " + std::to_string(y) + " differs from row " + std::to_string(top) + " at column " +
                 std::to_string(x);
  }
  return "";
}

bool ReadSidecar(const fs::path& p, Border& border, std::string& error) {
  const auto doc = nlohmann::json::parse(ReadText(p), nullptr, false);
  if (doc.is_discarded()) return error = "not JSON", false;
  if (!doc.contains("border") || !doc["border"].is_array() || doc["border"].size() != 4)
    return error = "border is not an array of four", false;
  for (size_t i = 0; i < 4; ++i) {
    if (!doc["border"][i].is_number_integer() || doc["border"][i].get<int>() < 0)
      return error = "border values must be whole numbers >= 0", false;
    border[i] = doc["border"][i].get<int>();
  }
  if (!doc.contains("pivot") || !doc["pivot"].is_array() || doc["pivot"].size() != 2)
    return error = "pivot is not an array of two", false;
  for (const auto& v : doc["pivot"])
    if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0)
      return error = "pivot values must lie in [0, 1]", false;
  return true;
}

bool Sliced(const Border& b) {
  return b[0] || b[1] || b[2] || b[3];
}

TEST(UiSprites, EverySourceBecomesASpriteOfItsDeclaredSize) {
  const auto sources = Sources();
  ASSERT_GE(sources.size(), 40u) << "expected the UI kit in " << SourceDir();
  for (const auto& svg : sources) {
    SCOPED_TRACE(svg.filename().string());
    int w = 0, h = 0;
    ASSERT_TRUE(SvgSize(ReadText(svg), w, h)) << "root <svg> needs whole-pixel width and height";
    Image img;
    ASSERT_TRUE(LoadPng(SpriteDir() / (svg.stem().string() + ".png"), img)) << "missing or unreadable PNG";
    EXPECT_EQ(img.w, w);
    EXPECT_EQ(img.h, h);
    int visible = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4)
      visible += img.rgba[i] > 0;
    EXPECT_GT(visible, 0) << "the sprite is blank";
  }
}

TEST(UiSprites, SidecarsFitTheirSpritesAndSlicedOnesStretchWithoutSeams) {
  int sliced = 0;
  for (const auto& svg : Sources()) {
    const std::string name = svg.stem().string();
    SCOPED_TRACE(name);
    Image img;
    ASSERT_TRUE(LoadPng(SpriteDir() / (name + ".png"), img));
    Border b{};
    std::string error;
    ASSERT_TRUE(ReadSidecar(SpriteDir() / (name + ".sprite"), b, error)) << error;
    EXPECT_LT(b[0] + b[2], img.w) << "left + right borders leave no centre";
    EXPECT_LT(b[1] + b[3], img.h) << "bottom + top borders leave no centre";
    if (!Sliced(b)) continue;
    ++sliced;
    EXPECT_EQ(FindSeam(img, b), "");
  }
  EXPECT_GE(sliced, 10) << "panels, buttons, bars, entries and tabs are sliced";
}

TEST(UiSprites, FixedSizeSpritesAreNotClippedAtTheirEdges) {
  for (const auto& svg : Sources()) {
    const std::string name = svg.stem().string();
    SCOPED_TRACE(name);
    Border b{};
    std::string error;
    ASSERT_TRUE(ReadSidecar(SpriteDir() / (name + ".sprite"), b, error)) << error;
    if (Sliced(b)) continue;
    Image img;
    ASSERT_TRUE(LoadPng(SpriteDir() / (name + ".png"), img));
    int touching = 0;
    for (int x = 0; x < img.w; ++x)
      touching += (img.at(x, 0)[3] > 0) + (img.at(x, img.h - 1)[3] > 0);
    for (int y = 0; y < img.h; ++y)
      touching += (img.at(0, y)[3] > 0) + (img.at(img.w - 1, y)[3] > 0);
    EXPECT_EQ(touching, 0) << "the drawing runs into the canvas edge (a clipped stroke)";
  }
}

TEST(UiSprites, SpriteListDocumentsEveryName) {
  const std::string list = ReadText(SourceDir() / "SPRITES.md");
  ASSERT_FALSE(list.empty());
  for (const auto& svg : Sources()) {
    const std::string name = svg.stem().string();
    EXPECT_NE(list.find("`" + name + "`"), std::string::npos) << name << " is missing from SPRITES.md";
  }
}

TEST(UiSprites, SeamFinderCatchesFeaturesInsideTheStretchedCentre) {
  Image img;
  img.w = 8;
  img.h = 6;
  img.rgba.assign(static_cast<size_t>(img.w) * img.h * 4, 255);
  EXPECT_EQ(FindSeam(img, {2, 2, 2, 2}), "");
  img.rgba[(static_cast<size_t>(1) * img.w + 4) * 4 + 0] = 0;  // a dot in the top border, centre column 4
  EXPECT_NE(FindSeam(img, {2, 2, 2, 2}), "");
  EXPECT_EQ(FindSeam(img, {0, 2, 0, 2}), "") << "an axis without borders scales, it has no seam";
}

}  // namespace
