#pragma once
// Font: a FreeType face read from bytes, and its glyph atlas.
//
// Glyphs are rasterised at the exact pixel size they are drawn at (font size x canvas scale), so text stays
// crisp at every screen size. The atlas is one RGBA8 texture (white, coverage in alpha) packed in shelves
// from the bottom up; when it is full it grows (keeping every glyph where it is) up to kMaxAtlasSize, and
// past that it is cleared and `atlasGeneration()` moves on, which tells texts to lay out again.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_types.h"
#include "engine/render/texture.h"

namespace engine {

struct GlyphInfo {
  bool present = false;            // the face has the character (else the face's missing-glyph box was used)
  int width = 0, height = 0;       // bitmap size in pixels (0 for blanks)
  int bearingX = 0, bearingY = 0;  // bitmap left edge from the pen, top edge above the baseline
  float advance = 0;               // pen advance in pixels
  RectInt atlasRect;               // where the bitmap sits in the atlas (pixels, bottom-up rows)
};

struct FontLineMetrics {
  float ascender = 0;    // pixels above the baseline
  float descender = 0;   // pixels below the baseline (positive)
  float lineHeight = 0;  // baseline to baseline
};

class Font {
 public:
  static constexpr int kInitialAtlasSize = 1024;
  static constexpr int kMaxAtlasSize = 4096;
  static constexpr int kMaxPixelSize = 512;

  // Null with a logged error when FreeType cannot read the bytes.
  static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, std::string name, int faceIndex = 0);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  bool HasCharacter(char32_t codepoint) const;
  // The glyph at this pixel size (clamped to 1 … kMaxPixelSize), rasterised into the atlas on first use.
  // The reference stays valid until the atlas is cleared.
  const GlyphInfo& GetGlyph(char32_t codepoint, int pixelSize);
  FontLineMetrics GetLineMetrics(int pixelSize);

  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  // Moves on whenever the atlas is cleared; glyph rects from an older generation are stale.
  int atlasGeneration() const { return generation_; }
  int glyphCount() const { return int(glyphs_.size()); }
  // Uploads the atlas if glyphs were added since the last call (the UI calls it once per frame).
  void ApplyAtlas();
  // Drops every glyph and starts a fresh atlas of the initial size.
  void ClearAtlas();

 private:
  Font();
  struct Face;
  struct Shelf {
    int y, height, x;
  };
  bool SetPixelSize(int pixelSize);
  bool Pack(int w, int h, RectInt& out);
  void GrowAtlas();
  static uint64_t Key(char32_t cp, int size) { return (uint64_t(size) << 32) | uint64_t(cp); }

  std::string name_;
  std::unique_ptr<Face> face_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  std::vector<Shelf> shelves_;
  int shelfTop_ = 0;
  std::shared_ptr<Texture> atlas_;
  bool atlasDirty_ = false;
  int generation_ = 0;
  int currentPixelSize_ = 0;
};

}  // namespace engine
