// The whole generator: two runs write the same files byte for byte, every expected file is there, and
// a missing font is a clear error that writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir.h"
#include "tools/artgen/artgen.h"

namespace {

// Binary mode keeps line ends untouched, which a byte comparison needs. A file that cannot be
// opened gives an empty vector, not an error.
std::vector<char> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ArtgenGenerate, TwoRunsWriteTheSameBytes) {
  sftest::TempDir first, second;
  artgen::Options options;
  options.outRoot = first.path().string();
  artgen::Result a = artgen::Generate(options);
  ASSERT_TRUE(a.ok) << a.error;
  options.outRoot = second.path().string();
  artgen::Result b = artgen::Generate(options);
  ASSERT_TRUE(b.ok) << b.error;
  ASSERT_EQ(a.files, b.files);
  for (const std::string& file : a.files) {
    std::vector<char> x = ReadAll(first / file), y = ReadAll(second / file);
    EXPECT_FALSE(x.empty()) << file;
    EXPECT_TRUE(x == y) << file << " differs between runs";
  }
  // The files the game and the bundle packer look for.
  const std::vector<std::string> expected = {
      "BundleRes/Model/terrain_island.obj",
      "BundleRes/Model/terrain_height.bin",
      "BundleRes/Model/water_slice.obj",
      "BundleRes/Model/snake_head.obj",
      "BundleRes/Model/snake_head_jaw.obj",
      "BundleRes/Model/snake_head_weapon.obj",
      "BundleRes/Model/snake_node.obj",
      "BundleRes/Model/food_quad.obj",
      "BundleRes/Model/tree_round_trunk.obj",
      "BundleRes/Model/tree_round_crown.obj",
      "BundleRes/Model/tree_leaf.obj",
      "BundleRes/Model/grass_blade.obj",
      "BundleRes/Model/hazard_spiky_rock.obj",
      "BundleRes/Model/hazard_thorn_bush.obj",
      "BundleRes/Model/hazard_cactus.obj",
      "BundleRes/Model/fx_star.obj",
      "BundleRes/Model/fx_ring.obj",
      "BundleRes/Texture/food_atlas.png",
      "BundleRes/Texture/food_atlas.txt",
      "BundleRes/Texture/LevelIcons/level_0.png",
      "BundleRes/Texture/LevelIcons/level_99.png",
      "BundleRes/Texture/grass_noise.png",
      "BundleRes/Texture/water_normal.png",
      "BundleRes/Texture/particle_soft.png",
  };
  for (const std::string& file : expected) {
    EXPECT_NE(std::find(a.files.begin(), a.files.end(), file), a.files.end()) << file;
  }
}

TEST(ArtgenGenerate, MissingFontIsAClearErrorAndWritesNothing) {
  sftest::TempDir out;
  artgen::Options options;
  options.outRoot = out.path().string();
  // The path lies inside the new temporary folder, where nothing has created such a file.
  options.emojiFont = (out / "no-such-font.ttf").string();
  artgen::Result result = artgen::Generate(options);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("no-such-font.ttf"), std::string::npos) << result.error;
  // Catches output written before the font was found to be missing.
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));
}

TEST(ArtgenGenerate, AnUnwritableOutputFolderFails) {
  sftest::TempDir out;
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the generator runs.
  std::ofstream(out / "file") << "x";  // a file where the output folder should be
  artgen::Options options;
  options.outRoot = (out / "file").string();
  artgen::Result result = artgen::Generate(options);
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
}

}  // namespace
