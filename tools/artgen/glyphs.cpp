// FreeType-backed glyph pictures.
#include "tools/artgen/glyphs.h"

#include <algorithm>
#include <cmath>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace artgen {

// Turns characters into premultiplied float images through FreeType. This struct owns the library
// and both font faces, which Open fills in order: library, emoji face with its bitmap size, text
// face. Emoji and Text then load one glyph at a time into the face's shared slot and copy the
// pixels out before the next load overwrites them. Until their face is open, both return an empty
// image.
struct GlyphSource::Impl {
  FT_Library library = nullptr;
  FT_Face emoji = nullptr;
  FT_Face text = nullptr;
  // The faces belong to the library, so they have to be released before it. The null checks cover
  // an Open that stopped halfway.
  ~Impl() {
    if (emoji) FT_Done_Face(emoji);
    if (text) FT_Done_Face(text);
    if (library) FT_Done_FreeType(library);
  }
};

GlyphSource::GlyphSource() : impl_(std::make_unique<Impl>()) {}
// Defined here rather than in the header because unique_ptr needs the complete Impl to delete it.
GlyphSource::~GlyphSource() = default;

bool GlyphSource::Open(const std::string& emojiFont, const std::string& textFont, std::string* error) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    *error = "FreeType could not start";
    return false;
  }
  if (FT_New_Face(impl_->library, emojiFont.c_str(), 0, &impl_->emoji) != 0) {
    *error = "cannot open the emoji font " + emojiFont;
    return false;
  }
  if (!FT_HAS_COLOR(impl_->emoji) || impl_->emoji->num_fixed_sizes < 1) {
    *error = "the emoji font has no colour bitmap strike: " + emojiFont;
    return false;
  }
  // The largest strike (the colour emoji font has a single one of 109 px).
  int best = 0;
  for (int i = 1; i < impl_->emoji->num_fixed_sizes; ++i) {
    if (impl_->emoji->available_sizes[i].height > impl_->emoji->available_sizes[best].height) best = i;
  }
  // Bitmap strikes can't be scaled freely, so one is picked by index. The choice stays with the
  // face and applies to each later Emoji call.
  if (FT_Select_Size(impl_->emoji, best) != 0) {
    *error = "cannot select the emoji strike";
    return false;
  }
  if (FT_New_Face(impl_->library, textFont.c_str(), 0, &impl_->text) != 0) {
    *error = "cannot open the text font " + textFont;
    return false;
  }
  return true;
}

Image GlyphSource::Emoji(char32_t codePoint) {
  if (!impl_->emoji) return {};
  FT_UInt index = FT_Get_Char_Index(impl_->emoji, codePoint);
  // Glyph index 0 is FreeType's answer for a character the font doesn't map.
  if (index == 0 || FT_Load_Glyph(impl_->emoji, index, FT_LOAD_COLOR) != 0) return {};
  FT_GlyphSlot slot = impl_->emoji->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return {};
  const FT_Bitmap& bm = slot->bitmap;
  // Only four-byte colour pixels can be read by the loop below, so a glyph that comes out grey
  // counts as missing.
  if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return {};
  Image out(static_cast<int>(bm.width), static_cast<int>(bm.rows));
  for (unsigned y = 0; y < bm.rows; ++y) {
    // Rows are stepped by pitch, since a bitmap row may be longer than its visible pixels; the
    // signed cast also keeps a negative pitch working.
    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (unsigned x = 0; x < bm.width; ++x) {
      float* p = out.At(static_cast<int>(x), static_cast<int>(y));
      // Already premultiplied BGRA.
      p[0] = row[x * 4 + 2] / 255.0f;
      p[1] = row[x * 4 + 1] / 255.0f;
      p[2] = row[x * 4 + 0] / 255.0f;
      p[3] = row[x * 4 + 3] / 255.0f;
    }
  }
  return out;
}

Image GlyphSource::Text(const std::string& text, int pixelSize, float bold, int pad) {
  if (!impl_->text || text.empty()) return {};
  FT_Face face = impl_->text;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return {};
  // FreeType measures outlines in 64ths of a pixel: a bold of 1.36 becomes 87.
  int strength = static_cast<int>(std::lround(bold * 64));
  // First pass: extents; second: drawing.
  struct Placed {
    Image glyph;
    int x, top;
  };
  std::vector<Placed> placed;
  int penX = 0, minTop = 1 << 20, maxBottom = -(1 << 20), maxRight = 0;
  // Each byte is looked up as one character, so multi-byte UTF-8 would not come out as intended. A
  // character that fails to load or render is skipped without moving the pen.
  for (char ch : text) {
    if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
      continue;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && strength > 0) {
      // The outline must be thickened before rendering, which replaces it with a bitmap.
      FT_Outline_EmboldenXY(&slot->outline, strength, strength);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_Bitmap& bm = slot->bitmap;
    Image g(static_cast<int>(bm.width), static_cast<int>(bm.rows));
    for (unsigned y = 0; y < bm.rows; ++y) {
      for (unsigned x = 0; x < bm.width; ++x) {
        float a = bm.buffer[static_cast<ptrdiff_t>(y) * bm.pitch + x] / 255.0f;
        float* p = g.At(static_cast<int>(x), static_cast<int>(y));
        p[0] = p[1] = p[2] = p[3] = a;
      }
    }
    // bitmap_top counts upwards from the baseline while image rows run down, hence the sign
    // change: a digit 22 pixels tall standing on the baseline spans -22 to 0.
    int x = penX + slot->bitmap_left, top = -slot->bitmap_top;
    minTop = std::min(minTop, top);
    maxBottom = std::max(maxBottom, top + static_cast<int>(bm.rows));
    maxRight = std::max(maxRight, x + static_cast<int>(bm.width));
    placed.push_back({std::move(g), x, top});
    // The added strength makes up for the thicker outline, and the shift drops the fraction: (1088
    // + 87) >> 6 moves the pen 18 pixels.
    penX += static_cast<int>((slot->advance.x + strength) >> 6);
  }
  if (placed.empty()) return {};
  // Starting at 0 means only a glyph reaching left of the origin widens the image.
  int minLeft = 0;
  for (const Placed& p : placed)
    minLeft = std::min(minLeft, p.x);
  Image out(maxRight - minLeft + 2 * pad, maxBottom - minTop + 2 * pad);
  for (const Placed& p : placed)
    out.DrawOver(p.glyph, p.x - minLeft + pad, p.top - minTop + pad);
  return out;
}

}  // namespace artgen
