#pragma once
// Font: a chain of FreeType faces read from bytes, and their shared glyph atlas.
//
// Each character is drawn from the first face of the chain that has it (a Latin face, then a CJK face for
// what the first lacks); a character no face has is drawn as the first face's missing-glyph box. The faces
// read their font files in place: the bytes are shared with whoever loaded them, never copied.
//
// Glyphs are rasterised at the exact pixel size they are drawn at (font size x canvas scale), so text stays
// crisp at every screen size. The atlas is one Alpha8 texture (coverage, drawn as white) packed in shelves
// from the bottom up; it starts small and, when full, grows (keeping every glyph where it is) up to
// kMaxAtlasSize, so it is as large as what is drawn needs; past that it is cleared and `atlasGeneration()`
// moves on, which tells texts to lay out again.
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"

namespace engine {

// A font file's bytes, shared by the asset that loaded them and the faces made from them.
using FontBytes = std::shared_ptr<const std::vector<uint8_t>>;

struct FontFace {
  FontBytes bytes;
  int faceIndex = 0;  // the face within a collection (.ttc)
  std::string name;   // for messages
};

// A font file from a bundle (".ttf", ".otf", ".ttc"): its bytes, for fonts to share.
class FontFileAsset : public Asset {
 public:
  FontFileAsset(std::string path, FontBytes bytes) : Asset(std::move(path)), bytes(std::move(bytes)) {}
  void Release() override;
  FontBytes bytes;
};
// Registers the font file kinds with the asset kinds (idempotent).
void RegisterFontAssetKinds();
// A font file read whole from disk; null when it can't be read.
FontBytes ReadFontFile(const std::filesystem::path& file);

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
  static constexpr int kInitialAtlasSize = 256;
  static constexpr int kMaxAtlasSize = 4096;
  static constexpr int kMaxPixelSize = 512;

  // Null with a logged error when FreeType cannot read the bytes.
  static std::shared_ptr<Font> FromBytes(std::vector<uint8_t> bytes, std::string name, int faceIndex = 0);
  // A chain of faces, first choice first. A face FreeType cannot read is logged and left out; null when
  // none is left.
  static std::shared_ptr<Font> FromFaces(const std::vector<FontFace>& faces, std::string name);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  int faceCount() const { return int(faces_.size()); }
  const std::string& faceName(int index) const;
  // Some face of the chain has the character.
  bool HasCharacter(char32_t codepoint) const;
  // The face that draws the character: its index in the chain, or -1 when none has it.
  int FaceFor(char32_t codepoint) const;
  // The glyph at this pixel size (clamped to 1 … kMaxPixelSize), rasterised into the atlas on first use.
  // The reference stays valid until the atlas is cleared.
  const GlyphInfo& GetGlyph(char32_t codepoint, int pixelSize);
  // The first face's line metrics at this pixel size.
  FontLineMetrics GetLineMetrics(int pixelSize);
  // The line metrics of the face that draws the character (the first face's when none has it).
  FontLineMetrics GetLineMetrics(int pixelSize, char32_t codepoint);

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
  bool SetPixelSize(Face& face, int pixelSize);
  FontLineMetrics MetricsOf(Face& face, int pixelSize);
  bool Pack(int w, int h, RectInt& out);
  void GrowAtlas();
  static uint64_t Key(char32_t cp, int size) { return (uint64_t(size) << 32) | uint64_t(cp); }

  std::string name_;
  std::vector<std::unique_ptr<Face>> faces_;
  std::unordered_map<uint64_t, GlyphInfo> glyphs_;
  std::vector<Shelf> shelves_;
  int shelfTop_ = 0;
  std::shared_ptr<Texture> atlas_;
  bool atlasDirty_ = false;
  int generation_ = 0;
};

}  // namespace engine
