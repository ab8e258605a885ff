#pragma once
// The food pictures and the two 10 x 10 picture sheets built from them:
// - the food atlas: cell of node type k at column k mod 10, row k div 10 counted from the top; each cell
//   a soft rounded backdrop (shape differs between neighbouring types, colour is chosen so that every
//   pair of types stays apart for red-green colour-blind eyes too), the food emoji, and
//   the level number k + 1 in the lower right corner with a dark outline;
// - the level icon sheet: the same pictures on round medal badges, level L at the same cell as type L.
// The picture list runs from small and cheap to big and precious; types past its end reuse it on
// "golden" cells (another backdrop colour, a gold rim and a sparkle), so all 100 cells differ.
#include <string>
#include <vector>

#include "tools/artgen/glyphs.h"
#include "tools/artgen/image.h"

namespace artgen {

struct FoodPicture {
  char32_t codePoint;
  const char* emoji;  // UTF-8
  const char* name;
};

constexpr int kSheetCells = 10;  // per side

const std::vector<FoodPicture>& FoodPictures();

// The picture and tier (0 = plain, 1 = golden, ...) of node type k.
const FoodPicture& PictureForType(int type);
int TierForType(int type);

// Both return an empty image and set *error when a picture is missing from the emoji font.
Image BuildFoodAtlas(GlyphSource& glyphs, int cellSize, std::string* error);
Image BuildLevelIcons(GlyphSource& glyphs, int cellSize, std::string* error);
// Where the game finds the icon of unlock level k: a picture of its own, cut from the sheet, so the HUD
// holds only the icons it shows.
std::string LevelIconFile(int level);

// The table designer's listing: one line per node type with level, emoji, code point, name and tier.
std::string FoodAtlasListing();

}  // namespace artgen
