#pragma once
// Glyph pictures from FreeType: colour emoji from the bitmap strike of the emoji font, and bold-ish
// white text from the CJK/Latin font (outlines emboldened before rasterising).
#include <memory>
#include <string>

#include "tools/artgen/image.h"

namespace artgen {

constexpr const char* kDefaultEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr const char* kDefaultTextFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class GlyphSource {
 public:
  GlyphSource();
  ~GlyphSource();
  GlyphSource(const GlyphSource&) = delete;
  GlyphSource& operator=(const GlyphSource&) = delete;

  // Opens both fonts; on failure returns false and says why in *error.
  bool Open(const std::string& emojiFont, const std::string& textFont, std::string* error);

  // The emoji for one code point at the font's own strike size (about 136 x 128), premultiplied; an
  // empty image when the font has no such glyph.
  Image Emoji(char32_t codePoint);
  // White text (ASCII) at the given pixel size, emboldened by `bold` pixels, with `pad` clear pixels
  // around it; empty when it can't be drawn.
  Image Text(const std::string& text, int pixelSize, float bold, int pad);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace artgen
