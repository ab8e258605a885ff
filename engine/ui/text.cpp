// Text layout: rich text runs to glyphs, line breaking, alignment, outline and shadow quads.
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/ui_resources.h"

namespace engine {

namespace {

// Turns a label's string into positioned glyph quads. Compute does the work in four steps: styled
// characters with atlas glyphs, greedy line breaking, line metrics, placement; it works in canvas
// units and divides pixel measures from the font by the scale. Layout caches one Compute result
// under a key of its inputs, and PopulateMesh turns that result into shadow, outline and fill
// quads. The preferred sizes call Compute directly and leave the cache alone. Glyph data depends
// on the font's atlas generation, so that number is checked after fetching glyphs and again in
// Layout.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters a line never starts with (closing punctuation stays with the word before it).
bool NoBreakBefore(char32_t c) {
  static const char32_t kClosing[] = U"，。！？、；：）」』】》〉”’,.!?;:)]}%";
  // The array includes the literal's terminating zero; testing k first keeps a U+0000 in the text
  // from matching it.
  for (char32_t k : kClosing)
    if (k && k == c) return true;
  return false;
}

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == 0x3000;
}

// Punctuation that ends a clause: a line may end after it, and in CJK text that is where a phrase ends.
bool EndsClause(char32_t c) {
  static const char32_t kEnds[] = U"，。！？、；：,.!?;:";
  for (char32_t k : kEnds)
    if (k && k == c) return true;
  return false;
}

// Where a line may end before chars[i], by preference. A space or the end of a clause separates words and
// phrases in any language; between CJK characters a line may end anywhere, which is the fallback.
enum class Break { None, Character, Phrase };

// A line ends at a phrase break when one leaves the line at least a third full; else at the last character
// break, so "获得1个清屏炸弹" moves to the next line whole rather than split inside its name.
constexpr float kPhraseFill = 1.0f / 3;

struct Ch {
  char32_t cp;
  float size;
  Color color;
  int pixelSize;
  const GlyphInfo* glyph;
  float advance;  // canvas units
};

}  // namespace

void Text::SetFontPath(std::string path) {
  fontPath_ = std::move(path);
  font_.reset();
}

// Loads on first use and keeps the font. A null result is not kept, so the next call asks
// UIResources again.
std::shared_ptr<Font> Text::font() const {
  if (!font_) font_ = UIResources::Ins().LoadFont(fontPath_);
  return font_;
}

std::shared_ptr<TextureBase> Text::mainTexture() const {
  auto f = font();
  return f ? std::shared_ptr<TextureBase>(f->atlas()) : nullptr;
}

float Text::ScaleOr(float canvasScale) const {
  if (canvasScale > 0) return canvasScale;
  Canvas* c = canvas();
  return c ? c->scaleFactor() : 1.0f;
}

Text::Result Text::Compute(float scale, bool wrap, Rect rect) {
  Result out;
  auto f = font();
  if (!f || text_.empty()) return out;

  // 1. Characters with their style and glyph.
  std::vector<Ch> chars;
  auto add = [&](std::string_view utf8, float size, Color c) {
    for (char32_t cp : DecodeUtf8(utf8)) {
      if (cp == U'\r') continue;
      int ps = std::max(1, int(std::lround(size * scale)));
      chars.push_back({cp, size, c, ps, nullptr, 0});
    }
  };
  float base = float(std::max(1, fontSize_));
  if (richText) {
    for (auto& run : ParseRichText(text_)) {
      Color c = run.hasColor ? Color{run.color.r, run.color.g, run.color.b, run.color.a * color_.a} : color_;
      add(run.text, run.size > 0 ? run.size : base, c);
    }
  } else {
    add(text_, base, color_);
  }
  // Glyph references stay valid unless the atlas is cleared while we fetch; then fetch again once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int gen = f->atlasGeneration();
    for (Ch& ch : chars) {
      if (ch.cp == U'\n') continue;
      ch.glyph = &f->GetGlyph(ch.cp == U'\t' ? U' ' : ch.cp, ch.pixelSize);
      ch.advance = ch.glyph->advance / scale * (ch.cp == U'\t' ? 4.0f : 1.0f);
    }
    if (gen == f->atlasGeneration()) break;
  }

  // 2. Lines: greedy, breaking at the last opportunity before the overflow.
  struct Line {
    size_t begin, end;  // [begin, end) of chars, without the newline
    float width = 0;
    float ascent = 0, descent = 0, height = 0;
  };
  std::vector<Line> lines;
  float limit = wrap ? std::max(rect.width, 0.0f) + 0.01f : 1e30f;
  auto breakBefore = [&](size_t k) {
    char32_t prev = chars[k - 1].cp, cp = chars[k].cp;
    if (NoBreakBefore(cp) || IsSpace(cp)) return Break::None;
    if (IsSpace(prev) || (EndsClause(prev) && (IsCjk(prev) || IsCjk(cp)))) return Break::Phrase;
    if (IsCjk(cp) || IsCjk(prev)) return Break::Character;
    return Break::None;
  };
  size_t i = 0, n = chars.size();
  while (true) {
    Line line{i, i};
    float x = 0;
    // The last places the line may end before, by kind, and how wide the line is up to each.
    size_t phraseAt = SIZE_MAX, characterAt = SIZE_MAX;
    float phraseX = 0;
    while (i < n && chars[i].cp != U'\n') {
      const Ch& ch = chars[i];
      if (i > line.begin) {
        Break kind = breakBefore(i);
        if (kind == Break::Phrase) phraseAt = i, phraseX = x;
        if (kind != Break::None) characterAt = i;
      }
      if (x + ch.advance > limit && i > line.begin && !IsSpace(ch.cp)) {
        if (phraseAt != SIZE_MAX && phraseX >= limit * kPhraseFill)
          i = phraseAt;
        else if (characterAt != SIZE_MAX)
          i = characterAt;
        break;
      }
      x += ch.advance;
      ++i;
    }
    line.end = i;
    lines.push_back(line);
    if (i >= n) break;
    if (chars[i].cp == U'\n') {
      ++i;
      if (i >= n) {
        lines.push_back({i, i});
        break;
      }
      continue;
    }
    while (i < n && IsSpace(chars[i].cp))  // a wrapped line does not start with the spaces it broke at
      ++i;
    if (i >= n) break;
  }

  // 3. Line metrics and widths (trailing spaces do not count for alignment).
  FontLineMetrics baseMetrics = f->GetLineMetrics(std::max(1, int(std::lround(base * scale))));
  for (Line& line : lines) {
    size_t last = line.end;
    while (last > line.begin && IsSpace(chars[last - 1].cp))
      --last;
    for (size_t k = line.begin; k < last; ++k)
      line.width += chars[k].advance;
    if (line.begin == line.end) {
      line.ascent = baseMetrics.ascender / scale;
      line.descent = baseMetrics.descender / scale;
      line.height = baseMetrics.lineHeight / scale;
    }
    // Each character counts with the face that draws it; blanks only on a line of nothing else, so a space
    // from the Latin face does not make a CJK line taller.
    bool inked = std::any_of(chars.begin() + ptrdiff_t(line.begin), chars.begin() + ptrdiff_t(line.end),
                             [](const Ch& ch) { return !IsSpace(ch.cp); });
    for (size_t k = line.begin; k < line.end; ++k) {
      if (inked && IsSpace(chars[k].cp)) continue;
      FontLineMetrics m =
          inked ? f->GetLineMetrics(chars[k].pixelSize, chars[k].cp) : f->GetLineMetrics(chars[k].pixelSize);
      line.ascent = std::max(line.ascent, m.ascender / scale);
      line.descent = std::max(line.descent, m.descender / scale);
      line.height = std::max(line.height, m.lineHeight / scale);
    }
    line.height *= lineSpacing;
  }
  if (verticalOverflow == VerticalWrapMode::Truncate && wrap) {
    float used = 0;
    size_t keep = 0;
    for (; keep < lines.size(); ++keep) {
      float h = keep + 1 == lines.size() ? lines[keep].ascent + lines[keep].descent : lines[keep].height;
      if (keep > 0 && used + h > rect.height + 0.5f) break;
      used += lines[keep].height;
    }
    lines.resize(keep);
  }
  float total = 0;
  for (size_t k = 0; k < lines.size(); ++k)
    total += k + 1 == lines.size() ? lines[k].ascent + lines[k].descent : lines[k].height;
  out.lines = int(lines.size());
  out.height = total;
  for (auto& line : lines)
    out.width = std::max(out.width, line.width);

  // 4. Placement.
  int a = int(alignment);
  int row = a / 3, col = a % 3;
  float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + total * 0.5f : rect.yMin() + total;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    float baseline = top - line.ascent;
    float x = col == 0   ? rect.xMin()
              : col == 1 ? rect.center().x - line.width * 0.5f
                         : rect.xMax() - line.width;
    for (size_t k = line.begin; k < line.end; ++k) {
      const Ch& ch = chars[k];
      const GlyphInfo& g = *ch.glyph;
      LaidGlyph lg{ch.cp, {}, g.atlasRect, int(li), ch.color, ch.size, g.present};
      if (g.width > 0 && g.height > 0)
        lg.rect = Rect(x + float(g.bearingX) / scale, baseline + float(g.bearingY - g.height) / scale,
                       float(g.width) / scale, float(g.height) / scale);
      out.glyphs.push_back(lg);
      x += ch.advance;
    }
    top -= line.height;
  }
  return out;
}

// The returned reference points into the cache, and a later call that rebuilds the layout replaces
// its contents. A new setting that Compute reads has to join the key; outline and shadow are
// absent because PopulateMesh applies them afterwards.
const std::vector<Text::LaidGlyph>& Text::Layout(float canvasScale) {
  float scale = ScaleOr(canvasScale);
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->rect() : Rect();
  auto f = font();
  Key key{text_,
          fontSize_,
          r.size(),
          scale,
          f ? f->atlasGeneration() : 0,
          f.get(),
          int(alignment),
          int(horizontalOverflow),
          int(verticalOverflow),
          lineSpacing,
          richText,
          color_};
  if (!haveLayout_ || !(key == key_)) {
    layout_ = Compute(scale, horizontalOverflow == HorizontalWrapMode::Wrap, r);
    // Rasterising may have cleared the atlas (a full atlas starts over): lay out once more on the new one.
    if (f && f->atlasGeneration() != key.generation) {
      key.generation = f->atlasGeneration();
      layout_ = Compute(scale, horizontalOverflow == HorizontalWrapMode::Wrap, r);
    }
    key_ = std::move(key);
    haveLayout_ = true;
  }
  return layout_.glyphs;
}

int Text::lineCount(float canvasScale) {
  Layout(canvasScale);
  return layout_.lines;
}

// Runs a full Compute on every call, so it costs as much as a fresh layout.
float Text::preferredWidth(float canvasScale) {
  RectTransform* rt = rectTransform();
  return Compute(ScaleOr(canvasScale), false, rt ? rt->rect() : Rect()).width;
}

float Text::preferredHeight(float canvasScale) {
  RectTransform* rt = rectTransform();
  return Compute(ScaleOr(canvasScale), horizontalOverflow == HorizontalWrapMode::Wrap,
                 rt ? rt->rect() : Rect())
      .height;
}

// Each pass covers the whole label before the next one starts, so a glyph's shadow or outline
// never lies over a neighbour's fill.
void Text::PopulateMesh(VertexHelper& vh, float canvasScale) {
  const auto& glyphs = Layout(canvasScale);
  auto f = font();
  if (!f || glyphs.empty()) return;
  float scale = ScaleOr(canvasScale);
  float aw = float(f->atlas()->width()), ah = float(f->atlas()->height());
  auto emit = [&](const LaidGlyph& g, Vector2 offset, Color c) {
    Rect uv(float(g.atlasRect.x) / aw, float(g.atlasRect.y) / ah, float(g.atlasRect.width) / aw,
            float(g.atlasRect.height) / ah);
    Rect p(g.rect.x + offset.x, g.rect.y + offset.y, g.rect.width, g.rect.height);
    int first = vh.AddQuad(p, uv, c);
    // Records the glyph's bitmap size, which UISystem::AppendGraphic uses to put the quad on whole
    // pixels.
    vh.SnapQuad(first, g.atlasRect.width, g.atlasRect.height);
  };
  // Effects fade with their glyph: shadow alpha 0.4 on a glyph of alpha 0.5 gives 0.2.
  auto shade = [](Color c, const LaidGlyph& g) { return Color{c.r, c.g, c.b, c.a * g.color.a}; };
  if (shadowOffset.x != 0 || shadowOffset.y != 0)
    for (auto& g : glyphs)
      if (g.rect.width > 0) emit(g, shadowOffset, shade(shadowColor, g));
  if (outlineSize > 0) {
    // Eight offsets, at least one pixel apart, make an even rim around each glyph.
    float d = std::max(outlineSize, 1.0f / scale);
    static const Vector2 kDirs[8] = {{1, 0},
                                     {-1, 0},
                                     {0, 1},
                                     {0, -1},
                                     {0.7071f, 0.7071f},
                                     {-0.7071f, 0.7071f},
                                     {0.7071f, -0.7071f},
                                     {-0.7071f, -0.7071f}};
    for (auto& g : glyphs)
      if (g.rect.width > 0)
        for (Vector2 dir : kDirs)
          emit(g, dir * d, shade(outlineColor, g));
  }
  for (auto& g : glyphs)
    if (g.rect.width > 0) emit(g, {0, 0}, g.color);
}

void Text::Serialize(FieldVisitor& v) {
  Graphic::Serialize(v);
  v.Field("text", text_);
  v.Field("font", fontPath_);
  v.Field("fontSize", fontSize_);
  v.Field("alignment", alignment);
  v.Field("horizontalOverflow", horizontalOverflow);
  v.Field("verticalOverflow", verticalOverflow);
  v.Field("lineSpacing", lineSpacing);
  v.Field("richText", richText);
  v.Field("outlineColor", outlineColor);
  v.Field("outlineSize", outlineSize);
  v.Field("shadowColor", shadowColor);
  v.Field("shadowOffset", shadowOffset);
  // Reading writes fontPath_ directly, bypassing SetFontPath, so the font of the old path has to
  // be dropped here.
  if (v.reading()) font_.reset();
}

}  // namespace engine
