// FreeType faces and the shelf-packed glyph atlas.
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/assets/asset_kinds.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
// One FreeType library for the process; faces are made and dropped on the main thread only.
FT_Library Library() {
  // Initialised once, on first use. A failure is remembered as null, and FromBytes then returns
  // null for every font.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
      Log::Error("FreeType could not start; text will not draw");
      return FT_Library(nullptr);
    }
    return lib;
  }();
  return library;
}
constexpr int kPadding = 1;  // empty texels around each glyph so bilinear sampling never bleeds
}  // namespace

struct Font::Face {
  FontBytes bytes;  // FreeType reads the face from this memory for as long as it lives
  std::string name;
  FT_Face face = nullptr;
  int pixelSize = 0;  // the size the face is set to
  // The destructor body runs before the members are destroyed, so FreeType lets go of the face
  // while bytes still exists.
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

void FontFileAsset::Release() {
  bytes.reset();
  Asset::Release();
}

void RegisterFontAssetKinds() {
  for (const char* extension : {".ttf", ".otf", ".ttc"}) {
    if (AssetKinds::Has(extension)) continue;
    AssetKinds::Register(
        extension,
        [](const std::string& path, std::string_view bytes, std::string& error) -> std::shared_ptr<Asset> {
          if (bytes.empty()) {
            error = path + ": an empty font file";
            return nullptr;
          }
          return std::make_shared<FontFileAsset>(
              path, std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()));
        });
  }
}

FontBytes ReadFontFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty()) return nullptr;
  return std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

Font::Font() = default;
// Defined here, where Face is a complete type, so that destroying face_ can run its destructor.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, std::string name, int faceIndex) {
  FontFace face{std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), faceIndex, name};
  return FromFaces({face}, std::move(name));
}

std::shared_ptr<Font> Font::FromFaces(const std::vector<FontFace>& faces, std::string name) {
  FT_Library lib = Library();
  if (!lib) return nullptr;
  std::shared_ptr<Font> font(new Font());
  for (const FontFace& source : faces) {
    auto face = std::make_unique<Face>();
    face->bytes = source.bytes;
    face->name = source.name;
    if (!face->bytes || face->bytes->empty() ||
        FT_New_Memory_Face(lib, face->bytes->data(), FT_Long(face->bytes->size()), FT_Long(source.faceIndex),
                           &face->face) != 0) {
      face->face = nullptr;
      Log::Error(Cat("font ", source.name, ": not a font FreeType can read"));
      continue;
    }
    FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
    font->faces_.push_back(std::move(face));
  }
  if (font->faces_.empty()) return nullptr;
  font->name_ = std::move(name);
  font->ClearAtlas();
  font->generation_ = 0;
  return font;
}

const std::string& Font::faceName(int index) const {
  return faces_[size_t(index)]->name;
}

int Font::FaceFor(char32_t codepoint) const {
  for (size_t i = 0; i < faces_.size(); ++i)
    if (FT_Get_Char_Index(faces_[i]->face, FT_ULong(codepoint)) != 0) return int(i);
  return -1;
}

bool Font::HasCharacter(char32_t codepoint) const {
  return FaceFor(codepoint) >= 0;
}

bool Font::SetPixelSize(Face& face, int pixelSize) {
  if (pixelSize == face.pixelSize) return true;
  if (FT_Set_Pixel_Sizes(face.face, 0, FT_UInt(pixelSize)) != 0) return false;
  face.pixelSize = pixelSize;
  return true;
}

FontLineMetrics Font::MetricsOf(Face& face, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  FontLineMetrics m;
  if (!SetPixelSize(face, pixelSize)) return {float(pixelSize), 0, float(pixelSize)};
  const FT_Size_Metrics& sm = face.face->size->metrics;
  m.ascender = float(sm.ascender) / 64.0f;
  m.descender = float(-sm.descender) / 64.0f;
  m.lineHeight = float(sm.height) / 64.0f;
  if (m.lineHeight <= 0) m.lineHeight = m.ascender + m.descender;
  return m;
}

FontLineMetrics Font::GetLineMetrics(int pixelSize) {
  return MetricsOf(*faces_.front(), pixelSize);
}

FontLineMetrics Font::GetLineMetrics(int pixelSize, char32_t codepoint) {
  int which = FaceFor(codepoint);
  return MetricsOf(*faces_[size_t(std::max(which, 0))], pixelSize);
}

const GlyphInfo& Font::GetGlyph(char32_t codepoint, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  uint64_t key = Key(codepoint, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  GlyphInfo info;
  int which = FaceFor(codepoint);
  info.present = which >= 0;
  Face& chosen = *faces_[size_t(std::max(which, 0))];
  FT_Face face = chosen.face;
  FT_UInt index = FT_Get_Char_Index(face, FT_ULong(codepoint));
  if (SetPixelSize(chosen, pixelSize) && FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0 &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_Bitmap& bm = face->glyph->bitmap;
    info.advance = float(face->glyph->advance.x) / 64.0f;
    info.bearingX = face->glyph->bitmap_left;
    info.bearingY = face->glyph->bitmap_top;
    if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      int w = int(bm.width), h = int(bm.rows);
      RectInt r;
      if (!Pack(w, h, r)) {
        // A full atlas even at the largest size: start over. Texts see the new generation and lay out again.
        Log::Warning(Cat("font ", name_, ": glyph atlas full at ", atlas_->width(), " x ", atlas_->height(),
                         "; cleared"));
        ClearAtlas();
        SetPixelSize(chosen, pixelSize);
        FT_Load_Glyph(face, index, FT_LOAD_DEFAULT);
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        if (!Pack(w, h, r)) return glyphs_[key] = info;  // larger than an empty atlas: drawn blank
      }
      const FT_Bitmap& b = face->glyph->bitmap;
      auto data = atlas_->rawData();
      int aw = atlas_->width();
      for (int row = 0; row < h; ++row)  // FreeType rows run top-down, atlas rows bottom-up
        std::memcpy(&data[size_t(r.y + h - 1 - row) * size_t(aw) + size_t(r.x)],
                    b.buffer + ptrdiff_t(row) * b.pitch, size_t(w));
      info.width = w;
      info.height = h;
      info.atlasRect = r;
      atlasDirty_ = true;
    }
  }
  return glyphs_[key] = info;
}

bool Font::Pack(int w, int h, RectInt& out) {
  // A 10 x 12 glyph asks for 12 x 14 texels and accepts shelves 14 to 20 high (14 + 14 / 3 + 2).
  int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
  for (;;) {
    int aw = atlas_->width(), ah = atlas_->height();
    // The tightest shelf that takes it; shelves much taller than the glyph are left for bigger ones.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
      if (s.height >= ph && s.height <= ph + ph / 3 + 2 && s.x + pw <= aw &&
          (!best || s.height < best->height))
        best = &s;
    if (!best && shelfTop_ + ph <= ah && pw <= aw) {
      shelves_.push_back({shelfTop_, ph, 0});
      shelfTop_ += ph;
      // Taken after push_back, which may move the shelves in memory.
      best = &shelves_.back();
    }
    if (best) {
      // The rectangle returned leaves out the padding, while the shelf advances by the padded
      // width.
      out = {best->x + kPadding, best->y + kPadding, w, h};
      best->x += pw;
      return true;
    }
    if (aw >= kMaxAtlasSize && ah >= kMaxAtlasSize) return false;
    // Each round doubles one side and tries again, so the loop ends with a fit or at the size
    // limit.
    GrowAtlas();
  }
}

void Font::GrowAtlas() {
  int aw = atlas_->width(), ah = atlas_->height();
  int nw = aw, nh = ah;
  if (nh <= nw && nh < kMaxAtlasSize)
    nh *= 2;
  else
    nw *= 2;
  std::vector<uint8_t> old(atlas_->rawData().begin(), atlas_->rawData().end());
  atlas_->Reinitialize(nw, nh, TextureFormat::Alpha8);  // starts clear
  auto data = atlas_->rawData();
  for (int y = 0; y < ah; ++y)
    std::memcpy(&data[size_t(y) * size_t(nw)], &old[size_t(y) * size_t(aw)], size_t(aw));
  atlasDirty_ = true;
}

void Font::ClearAtlas() {
  glyphs_.clear();
  shelves_.clear();
  shelfTop_ = 0;
  if (!atlas_) {
    atlas_ = std::make_shared<Texture>(kInitialAtlasSize, kInitialAtlasSize, TextureFormat::Alpha8);
    atlas_->name = name_ + " atlas";
    atlas_->SetFilterMode(FilterMode::Bilinear);
    atlas_->SetWrapMode(WrapMode::Clamp);
  } else {
    atlas_->Reinitialize(kInitialAtlasSize, kInitialAtlasSize, TextureFormat::Alpha8);
  }
  atlasDirty_ = true;
  ++generation_;
}

void Font::ApplyAtlas() {
  // Glyph writes only set the flag, so many new glyphs cost a single Apply.
  if (!atlasDirty_) return;
  atlas_->Apply();
  atlasDirty_ = false;
}

}  // namespace engine
