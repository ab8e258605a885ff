// The food atlas, the level icon sheet and the picture listing.
#include "tools/artgen/food_sheets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "tools/artgen/colour_vision.h"
#include "tools/artgen/math3.h"

namespace artgen {

// Paints two square sheets of 100 cells and writes a text table describing them. One ordered
// picture list drives all three: PictureForType and TierForType turn a cell index into a picture
// and a round number, so the sheets and the table agree as long as they go through those two. Each
// cell is painted back to front on its own small image from signed-distance shapes, then gets the
// scaled emoji and is copied into its slot. A missing emoji abandons the whole sheet, with the
// reason left in the error string.
const std::vector<FoodPicture>& FoodPictures() {
  static const std::vector<FoodPicture> pictures = {
      {0x1F352, "🍒", "cherries"},     {0x1F353, "🍓", "strawberry"},  {0x1FAD0, "🫐", "blueberries"},
      {0x1F347, "🍇", "grapes"},       {0x1F95C, "🥜", "peanuts"},  {0x1F330, "🌰", "chestnut"},
      {0x1F34B, "🍋", "lemon"},        {0x1F34A, "🍊", "tangerine"},   {0x1F34F, "🍏", "green apple"},
      {0x1F34E, "🍎", "red apple"},    {0x1F350, "🍐", "pear"},        {0x1F351, "🍑", "peach"},
      {0x1F95D, "🥝", "kiwi"},      {0x1F345, "🍅", "tomato"},      {0x1F955, "🥕", "carrot"},
      {0x1F33D, "🌽", "corn"},         {0x1F966, "🥦", "broccoli"}, {0x1F346, "🍆", "eggplant"},
      {0x1F344, "🍄", "mushroom"},     {0x1F34C, "🍌", "banana"},      {0x1F96D, "🥭", "mango"},
      {0x1F965, "🥥", "coconut"},   {0x1F34D, "🍍", "pineapple"},   {0x1F348, "🍈", "melon"},
      {0x1F349, "🍉", "watermelon"},   {0x1F95A, "🥚", "egg"},      {0x1F35E, "🍞", "bread"},
      {0x1F950, "🥐", "croissant"}, {0x1F968, "🥨", "pretzel"},  {0x1F9C0, "🧀", "cheese"},
      {0x1F36A, "🍪", "cookie"},       {0x1F36C, "🍬", "candy"},       {0x1F36D, "🍭", "lollipop"},
      {0x1F36B, "🍫", "chocolate"},    {0x1F369, "🍩", "doughnut"},    {0x1F9C1, "🧁", "cupcake"},
      {0x1F366, "🍦", "ice cream"},    {0x1F36E, "🍮", "custard"},     {0x1F95E, "🥞", "pancakes"},
      {0x1F355, "🍕", "pizza"},        {0x1F354, "🍔", "hamburger"},   {0x1F32E, "🌮", "taco"},
      {0x1F357, "🍗", "chicken leg"},  {0x1F363, "🍣", "sushi"},       {0x1F967, "🥧", "pie"},
      {0x1F370, "🍰", "shortcake"},    {0x1F36F, "🍯", "honey pot"},   {0x1F382, "🎂", "birthday cake"},
      {0x1F48E, "💎", "gem"},          {0x1F451, "👑", "crown"},
  };
  return pictures;
}

// The list holds 50 pictures, so type 53 wraps to index 3, the grapes. Types must not be negative,
// because the cast to size_t would turn them into huge indices. The returned reference points into
// the static list and stays valid for the rest of the run.
const FoodPicture& PictureForType(int type) {
  const auto& list = FoodPictures();
  return list[static_cast<size_t>(type) % list.size()];
}

// Integer division gives 0 for types 0 to 49 and 1 for 50 to 99. Adding or removing a picture
// moves this border, and with it which cells turn golden.
int TierForType(int type) {
  return type / static_cast<int>(FoodPictures().size());
}

namespace {

// Hue counts in turns and its whole part is dropped, so callers can pass ever growing values. For
// h = 1.648, s = 0.42, v = 0.97 the fraction 0.648 lands in sector 3 (0.648 * 6 = 3.89), giving
// about (0.56, 0.61, 0.97), a light blue.
Rgba Hsv(float h, float s, float v, float a = 1) {
  h = h - std::floor(h);
  float c = v * s, x = c * (1 - std::fabs(std::fmod(h * 6, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  // The modulo catches a tiny negative hue whose fraction rounds up to exactly 1: sector 6 becomes
  // sector 0 again.
  switch (static_cast<int>(h * 6) % 6) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return {r + m, g + m, b + m, a};
}

// The clamp lets the gradients below run past both ends: their t drops under 0 near the top of a
// medal and exceeds 1 in the far corners, where the end colour simply holds.
Rgba Mix(Rgba a, Rgba b, float t) {
  t = Clamp01(t);
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Backdrop outlines, by shape index, as signed distances in pixels from a centre with half size s.
float ShapeDistance(int shape, float x, float y, float s) {
  // Negative results are inside the outline. The caller passes s = 0.45 of the cell, which leaves
  // a margin around the shape for the soft shadow.
  switch (shape) {
    case 0:  // circle
      return std::sqrt(x * x + y * y) - s * 0.95f;
    case 1:  // rounded square
      return RoundRectDistance(x, y, 0, 0, s * 0.86f, s * 0.86f, s * 0.34f);
    case 2: {  // rounded hexagon, pointy top
      float ax = std::fabs(x), ay = std::fabs(y), r = s * 0.8f;
      float d = std::max(ax * 0.8660254f + ay * 0.5f, ay) - r;
      return d - s * 0.1f;
    }
    case 3: {  // scalloped flower
      float a = std::atan2(y, x), r = std::sqrt(x * x + y * y);
      // The cosine runs through eight periods per turn, so eight lobes reach 0.95 s with dips to
      // 0.77 s between them. This measures along the radius only, which is close enough for edges
      // a few pixels wide.
      return r - s * (0.86f + 0.09f * std::cos(8 * a));
    }
    default: {  // rounded diamond
      // Turning the point by 45 degrees (0.7071 is 1 / sqrt 2) lets the rounded square formula
      // draw a diamond. Its tips reach (0.7 - 0.26) * 1.414 + 0.26, about 0.88 s.
      float u = (x + y) * 0.70710678f, v = (x - y) * 0.70710678f;
      return RoundRectDistance(u, v, 0, 0, s * 0.7f, s * 0.7f, s * 0.26f);
    }
  }
}

// A backdrop colour in hue, saturation and value.
struct Backdrop {
  float hue, saturation, value;
  Rgba Colour() const { return Hsv(hue, saturation, value); }
};

// The backdrop shape of node type k: neighbouring types differ, and a golden type takes another shape
// than the plain type that shows the same picture.
int ShapeForType(int k) {
  return (k + 2 * TierForType(k)) % 5;
}

// A four-point sparkle centred at (cx, cy) with radius r.
float SparkleDistance(float x, float y, float cx, float cy, float r) {
  float dx = std::fabs(x - cx), dy = std::fabs(y - cy);
  // A star made of the union of two thin diamonds.
  float d1 = dx / r + dy / (r * 0.28f), d2 = dx / (r * 0.28f) + dy / r;
  // The smaller value is the union of both diamonds, with 1 on the outline. Multiplying by r / 4
  // brings the slope close to 1 per pixel, so FillShape smooths the sparkle's edges over about a
  // pixel at any radius.
  return (std::min(d1, d2) - 1) * r * 0.25f;
}

// The emoji of a picture scaled so its longer side is `size`, with a soft shadow under it.
Image PictureLayer(GlyphSource& glyphs, const FoodPicture& pic, int size, int canvas, std::string* error) {
  Image emoji = glyphs.Emoji(pic.codePoint);
  if (emoji.Width() == 0) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "the emoji font has no picture for U+%X (%s)",
                  static_cast<unsigned>(pic.codePoint), pic.name);
    *error = buf;
    return {};
  }
  // With size 84 and a 136 x 128 emoji the scale is 0.618, giving 84 x 79 pixels. The lower bound
  // of 1 below keeps a very narrow glyph from vanishing when rounded.
  float scale = static_cast<float>(size) / std::max(emoji.Width(), emoji.Height());
  int w = std::max(1, static_cast<int>(std::lround(emoji.Width() * scale)));
  int h = std::max(1, static_cast<int>(std::lround(emoji.Height() * scale)));
  Image scaled = Resample(emoji, w, h);
  Image layer(canvas, canvas);
  int x = (canvas - w) / 2, y = (canvas - h) / 2;
  Image shadow = Blur(scaled.Silhouette({0.05f, 0.04f, 0.1f, 0.35f}), 2);
  // The shadow goes down first and a little lower, so only its offset and blurred parts show
  // around the emoji.
  layer.DrawOver(shadow, x, y + std::max(2, size / 32));
  layer.DrawOver(scaled, x, y);
  return layer;
}

// White digits with a dark outline.
Image NumberLabel(GlyphSource& glyphs, int number, int pixelSize, float outline) {
  // Dilate and Blur keep the size of their input, so the room for the outline has to be reserved
  // when the text is drawn. An outline of 2.67 pixels gives a pad of 5.
  int pad = static_cast<int>(std::ceil(outline)) + 2;
  Image text = glyphs.Text(std::to_string(number), pixelSize, pixelSize / 22.0f, pad);
  if (text.Width() == 0) return {};
  Image label(text.Width(), text.Height());
  Image ring = Dilate(text, outline).Silhouette({0.1f, 0.08f, 0.16f, 1});
  // Three layers share one size and origin: a blurred copy of the ring one pixel lower, the sharp
  // ring, then the white digits. The digits must come last, since the dilated ring also covers
  // their area.
  label.DrawOver(Blur(ring, 1), 0, 1);
  label.DrawOver(ring, 0, 0);
  label.DrawOver(text.Silhouette({1, 1, 1, 1}), 0, 0);
  return label;
}

// Cell k's backdrop in `backdrop`'s colours, `cellSize` pixels square: a soft shadow, the rim, the face
// lit from the upper left and, on golden cells, a gold rim and sparkles.
Image BackdropCell(int k, const Backdrop& backdrop, int cellSize) {
  const int tier = TierForType(k);
  const float half = cellSize * 0.5f, s = cellSize * 0.45f;
  const float px = cellSize / 128.0f;  // the design's pixel
  Image cell(cellSize, cellSize);
  int shape = ShapeForType(k);
  Rgba base = backdrop.Colour();
  Rgba light = Mix(base, {1, 1, 1, 1}, tier == 0 ? 0.55f : 0.4f);
  Rgba rim = tier == 0
                 ? Hsv(backdrop.hue, std::min(1.0f, backdrop.saturation + 0.13f), backdrop.value * 0.74f)
                 : Rgba{0.98f, 0.78f, 0.22f, 1};
  auto dist = [&](float x, float y) { return ShapeDistance(shape, x - half, y - half, s); };
  cell.FillShape(
      0, 0, cellSize, cellSize, [&](float x, float y) { return dist(x, y - 2 * px) - px; },
      [](float, float, float) {
        return Rgba{0.05f, 0.05f, 0.12f, 0.28f};
      },
      3.0f * px);
  cell.FillShape(0, 0, cellSize, cellSize, dist, [&](float, float, float) { return rim; });
  float rimWidth = tier == 0 ? cellSize * 0.035f : cellSize * 0.045f;
  cell.FillShape(
      0, 0, cellSize, cellSize, [&](float x, float y) { return dist(x, y) + rimWidth; },
      [&](float x, float y, float) {
        float gx = (x - half * 0.6f) / cellSize, gy = (y - half * 0.55f) / cellSize;
        return Mix(light, base, std::sqrt(gx * gx + gy * gy) * 1.6f);
      });
  if (tier > 0) {
    Rgba spark{1, 0.97f, 0.75f, 0.95f};
    for (const auto& at : {std::array<float, 3>{0.2f, 0.2f, 0.11f}, std::array<float, 3>{0.8f, 0.15f, 0.06f}})
      cell.FillShape(
          0, 0, cellSize, cellSize,
          [&](float x, float y) {
            return SparkleDistance(x, y, cellSize * at[0], cellSize * at[1], cellSize * at[2]);
          },
          [&](float, float, float) { return spark; });
  }
  return cell;
}

// The size of a cell's picture, and how far it sits above the cell's centre.
int PictureSize(int cellSize) {
  return static_cast<int>(cellSize * 0.66f);
}
int PictureLift(int cellSize) {
  return cellSize / 32;
}

// A cell as a bead shows it at the smallest phone size: about ten texels across, standing in the bead's
// lining, in CIELAB for each sight, with the level number left out.
constexpr int kSeenSize = 10;
using SeenCell = std::array<std::vector<std::array<float, 3>>, 3>;
SeenCell SeeCell(const Image& backdrop, const Image& picture) {
  Image cell(backdrop.Width(), backdrop.Height());
  cell.Fill({0.9f, 0.97f, 0.78f, 1});
  cell.DrawOver(backdrop, 0, 0);
  cell.DrawOver(picture, 0, -PictureLift(backdrop.Width()));
  Image small = Resample(cell, kSeenSize, kSeenSize);
  SeenCell seen;
  for (size_t v = 0; v < 3; ++v)
    for (int y = 0; y < kSeenSize; ++y)
      for (int x = 0; x < kSeenSize; ++x)
        seen[v].push_back(SeenLab(small.Get(x, y), kSights[v]));
  return seen;
}

// The mean difference between two seen cells for the eye least able to tell them apart.
float WorstSeenDifference(const SeenCell& a, const SeenCell& b) {
  float worst = 1e9f;
  for (size_t v = 0; v < 3; ++v) {
    float sum = 0;
    for (size_t i = 0; i < a[v].size(); ++i)
      sum += LabDistance(a[v][i], b[v][i]);
    worst = std::min(worst, sum / static_cast<float>(a[v].size()));
  }
  return worst;
}

// The backdrops of the hundred cells, picked one type after another from a palette of soft colours:
// each the colour in which the cell, picture and all, stands furthest from every cell before it for the
// eye least able to tell them apart (normal sight or either red-green colour blindness). No two types
// then lean on a colour difference that part of the players can't see.
std::vector<Backdrop> ChooseBackdrops(GlyphSource& glyphs, std::string* error) {
  constexpr int kProbeCell = 24;  // cells drawn this small to judge them
  std::vector<Backdrop> palette;
  const float tones[][2] = {{0.42f, 0.97f}, {0.65f, 0.92f}, {0.55f, 0.7f}, {0.28f, 0.84f}, {0.7f, 0.56f}};
  for (const auto& tone : tones)
    for (int h = 0; h < 24; ++h)
      palette.push_back({0.03f + h / 24.0f, tone[0], tone[1]});
  std::vector<Backdrop> chosen;
  std::vector<SeenCell> seen;
  for (int k = 0; k < kSheetCells * kSheetCells; ++k) {
    Image picture = PictureLayer(glyphs, PictureForType(k), PictureSize(kProbeCell), kProbeCell, error);
    if (picture.Width() == 0) return {};
    size_t best = 0;
    float bestScore = -1;
    SeenCell bestSeen;
    for (size_t c = 0; c < palette.size(); ++c) {
      SeenCell candidate = SeeCell(BackdropCell(k, palette[c], kProbeCell), picture);
      float score = 1e9f;
      for (const SeenCell& earlier : seen)
        score = std::min(score, WorstSeenDifference(candidate, earlier));
      if (score > bestScore) bestScore = score, best = c, bestSeen = std::move(candidate);
    }
    chosen.push_back(palette[best]);
    seen.push_back(std::move(bestSeen));
  }
  return chosen;
}

}  // namespace

Image BuildFoodAtlas(GlyphSource& glyphs, int cellSize, std::string* error) {
  Image atlas(cellSize * kSheetCells, cellSize * kSheetCells);
  const std::vector<Backdrop> backdrops = ChooseBackdrops(glyphs, error);
  if (backdrops.empty()) return {};
  for (int k = 0; k < kSheetCells * kSheetCells; ++k) {
    const FoodPicture& pic = PictureForType(k);
    Image cell = BackdropCell(k, backdrops[static_cast<size_t>(k)], cellSize);
    Image picture = PictureLayer(glyphs, pic, PictureSize(cellSize), cellSize, error);
    if (picture.Width() == 0) return {};
    cell.DrawOver(picture, 0, -PictureLift(cellSize));
    Image number = NumberLabel(glyphs, k + 1, std::max(10, cellSize * 15 / 64), cellSize / 48.0f);
    if (number.Width() > 0) {
      cell.DrawOver(number, cellSize - number.Width() - cellSize / 32,
                    cellSize - number.Height() - cellSize / 40);
    }
    atlas.DrawOver(cell, (k % kSheetCells) * cellSize, (k / kSheetCells) * cellSize);
  }
  return atlas;
}

std::string LevelIconFile(int level) {
  return "LevelIcons/level_" + std::to_string(level) + ".png";
}

// Levels count from 0 and use the same index as the atlas: level 57 takes the sixth metal, the
// picture of type 7 and golden sparkles. The layers run from shadow over metal to face and must
// keep that order, as each covers the middle of the one before.
Image BuildLevelIcons(GlyphSource& glyphs, int cellSize, std::string* error) {
  // One medal metal per row of ten levels, from bronze up to diamond.
  const Rgba metals[kSheetCells] = {
      {0.80f, 0.50f, 0.26f, 1}, {0.72f, 0.74f, 0.78f, 1}, {0.96f, 0.76f, 0.2f, 1}, {0.32f, 0.74f, 0.5f, 1},
      {0.3f, 0.55f, 0.92f, 1},  {0.62f, 0.4f, 0.86f, 1},  {0.9f, 0.3f, 0.38f, 1},  {0.2f, 0.72f, 0.78f, 1},
      {0.95f, 0.5f, 0.75f, 1},  {0.78f, 0.92f, 1.0f, 1},
  };
  Image sheet(cellSize * kSheetCells, cellSize * kSheetCells);
  const float half = cellSize * 0.5f;
  for (int level = 0; level < kSheetCells * kSheetCells; ++level) {
    Rgba metal = metals[level / kSheetCells];
    Rgba metalLight = Mix(metal, {1, 1, 1, 1}, 0.55f), metalDark = Mix(metal, {0, 0, 0, 1}, 0.35f);
    Rgba face = Hsv(0.03f + 0.618034f * level, 0.22f, 0.99f);
    Rgba faceDeep = Hsv(0.03f + 0.618034f * level, 0.4f, 0.88f);
    Image cell(cellSize, cellSize);
    float outer = cellSize * 0.43f, ring = cellSize * 0.07f;
    // Notched medal edge, then the metal ring lit from above, then the inner face.
    auto edge = [&](float x, float y) {
      float dx = x - half, dy = y - half, a = std::atan2(dy, dx);
      // Sixteen cosine periods make the radius swing between 0.94 and 1.0 of outer, which gives
      // the notched edge.
      return std::sqrt(dx * dx + dy * dy) - outer * (0.97f + 0.03f * std::cos(16 * a));
    };
    cell.FillShape(
        0, 0, cellSize, cellSize, [&](float x, float y) { return edge(x, y - 2) - 1; },
        [](float, float, float) {
          return Rgba{0.05f, 0.05f, 0.12f, 0.3f};
        },
        3.0f);
    cell.FillShape(0, 0, cellSize, cellSize, edge, [&](float, float y, float) {
      return Mix(metalLight, metalDark, (y / cellSize - 0.1f) * 1.2f);
    });
    auto inner = [&](float x, float y) { return std::hypot(x - half, y - half) - (outer - ring); };
    // This disc is 1.5 pixels wider than the face and shaded the opposite way, dark at the top.
    // Once the face covers its middle, a thin bevel remains where the ring meets the face.
    cell.FillShape(
        0, 0, cellSize, cellSize, [&](float x, float y) { return inner(x, y) - 1.5f; },
        [&](float, float y, float) { return Mix(metalDark, metalLight, (y / cellSize - 0.15f) * 1.3f); });
    cell.FillShape(0, 0, cellSize, cellSize, inner, [&](float x, float y, float) {
      float gx = (x - half * 0.7f) / cellSize, gy = (y - half * 0.6f) / cellSize;
      return Mix(face, faceDeep, std::sqrt(gx * gx + gy * gy) * 1.8f);
    });
    // A glint on the ring.
    cell.FillShape(
        0, 0, cellSize, cellSize,
        [&](float x, float y) {
          return SparkleDistance(x, y, cellSize * 0.27f, cellSize * 0.2f, cellSize * 0.08f);
        },
        [](float, float, float) {
          return Rgba{1, 1, 1, 0.9f};
        });
    // Golden levels (the second round of pictures) wear gold sparkles on the rim.
    if (TierForType(level) > 0) {
      // Each entry holds x, y and radius as fractions of the cell: a large sparkle at the bottom
      // centre and a smaller one on either side.
      const float spots[3][3] = {{0.5f, 0.87f, 0.11f}, {0.2f, 0.74f, 0.07f}, {0.8f, 0.74f, 0.07f}};
      for (const auto& s : spots) {
        cell.FillShape(
            0, 0, cellSize, cellSize,
            [&](float x, float y) {
              return SparkleDistance(x, y, cellSize * s[0], cellSize * s[1], cellSize * s[2]);
            },
            [](float, float, float) {
              return Rgba{1.0f, 0.84f, 0.25f, 1};
            });
      }
    }
    Image picture =
        PictureLayer(glyphs, PictureForType(level), static_cast<int>(cellSize * 0.6f), cellSize, error);
    if (picture.Width() == 0) return {};
    cell.DrawOver(picture, 0, 0);
    sheet.DrawOver(cell, (level % kSheetCells) * cellSize, (level / kSheetCells) * cellSize);
  }
  return sheet;
}

std::string FoodAtlasListing() {
  std::string out;
  out += "# Food atlas cells (BundleRes/Texture/food_atlas.png), generated by sf-artgen.\n";
  out += "# Node type k sits at column k mod 10 and row k div 10 from the top; food row 10000 + k.\n";
  out += "# The level icon LevelIcons/level_<k>.png shows the same picture for unlock level k.\n";
  out +=
      "# Columns: type, level shown in the cell (k + 1), emoji, code point, name, tier (1 = golden cell).\n";
  for (int k = 0; k < kSheetCells * kSheetCells; ++k) {
    const FoodPicture& pic = PictureForType(k);
    char buf[160];
    std::snprintf(buf, sizeof(buf), "%d\t%d\t%s\tU+%X\t%s%s\t%d\n", k, k + 1, pic.emoji,
                  static_cast<unsigned>(pic.codePoint), TierForType(k) > 0 ? "golden " : "", pic.name,
                  TierForType(k));
    out += buf;
  }
  return out;
}

}  // namespace artgen
