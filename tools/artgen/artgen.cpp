// Builds and writes all generated art.
#include "tools/artgen/artgen.h"

#include <cstdio>
#include <filesystem>

#include "tools/artgen/food_sheets.h"
#include "tools/artgen/glyphs.h"
#include "tools/artgen/models.h"
#include "tools/artgen/obj_writer.h"
#include "tools/artgen/output.h"
#include "tools/artgen/preview.h"
#include "tools/artgen/terrain.h"
#include "tools/artgen/textures.h"

namespace artgen {

namespace {
// Builds the generated art in memory, then writes it out in two optional steps: the asset tree and
// a single preview picture. The island height field is made first, because the terrain mesh, the
// height map, the underwater share and the preview all derive from it. The food atlas is likewise
// shared by the asset files and the preview. A failing step returns at once with ok still false,
// so later steps can rely on the earlier ones.
constexpr uint32_t kSeed = kArtSeed;
const std::string kModelDir = "BundleRes/Model/";
const std::string kTextureDir = "BundleRes/Texture/";
}  // namespace

Result Generate(const Options& options) {
  Result result;
  GlyphSource glyphs;
  if (!glyphs.Open(options.emojiFont.empty() ? kDefaultEmojiFont : options.emojiFont,
                   options.textFont.empty() ? kDefaultTextFont : options.textFont, &result.error)) {
    return result;
  }

  HeightField field = GenerateIsland(kTerrainQuads, kSeed);
  Mesh terrain = BuildTerrainMesh(field, kSeed);
  std::vector<ModelFile> models = BuildCreatureModels();
  for (std::vector<ModelFile> more : {BuildSceneryModels(kSeed), BuildEffectModels()}) {
    for (ModelFile& m : more)
      models.push_back(std::move(m));
  }

  Image atlas = BuildFoodAtlas(glyphs, options.foodCell, &result.error);
  if (atlas.Width() == 0) return result;

  if (!options.outRoot.empty()) {
    Output out(options.outRoot);
    char share[32];
    std::snprintf(share, sizeof(share), "%.1f %%", UnderwaterShare(field) * 100);
    out.WriteText(
        kModelDir + "terrain_island.obj",
        ToObj(terrain, "terrain island",
              {"30 x 30 (x and z from -15 to 15), 96 x 96 quads, water line at y = 0.",
               "Each quad is split along its (x0, z0)-(x1, z1) diagonal; terrain_height.bin samples",
               std::string("this surface. Under water: ") + share + " of the square.",
               "Vertex colours: sand by the water, grass inland, rock on the steeper slopes."}));
    if (!out.Ok()) {
      result.error = "cannot write below " + options.outRoot;
      return result;
    }
    out.WriteBytes(kModelDir + "terrain_height.bin", EncodeHeightMap(field, kHeightMapSize));
    for (const ModelFile& m : models)
      out.WriteText(kModelDir + m.file, ToObj(m.mesh, m.title, m.notes));

    out.WriteBytes(kTextureDir + "food_atlas.png", atlas.EncodePng());
    out.WriteText(kTextureDir + "food_atlas.txt", FoodAtlasListing());
    Image icons = BuildLevelIcons(glyphs, options.sheetCell, &result.error);
    if (icons.Width() == 0) return result;
    const int cell = options.sheetCell;
    for (int level = 0; level < kSheetCells * kSheetCells; ++level) {
      Image icon = Crop(icons, (level % kSheetCells) * cell, (level / kSheetCells) * cell, cell, cell);
      out.WriteBytes(kTextureDir + LevelIconFile(level), icon.EncodePng());
    }
    out.WriteBytes(kTextureDir + "grass_noise.png", GrassNoise(256, kSeed + 1).EncodePng());
    out.WriteBytes(kTextureDir + "water_normal.png", WaterNormal(256, kSeed + 2).EncodePng());
    out.WriteBytes(kTextureDir + "particle_soft.png", SoftParticle(128).EncodePng());
    out.WriteBytes(kTextureDir + "sparkle.png", Sparkle(128).EncodePng());
    result.files = out.Files();
    if (!out.Ok()) {
      result.error = "some files could not be written below " + options.outRoot;
      return result;
    }
  }

  if (!options.previewPath.empty()) {
    std::filesystem::path path(options.previewPath);
    Output out(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
    if (!out.WriteBytes(path.filename().string(), RenderPreview(field, terrain, models, atlas).EncodePng())) {
      result.error = "cannot write the preview " + options.previewPath;
      return result;
    }
  }
  result.ok = true;
  return result;
}

}  // namespace artgen
