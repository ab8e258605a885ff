#pragma once
// Text: a label drawn from a font's glyph atlas, with alignment, wrapping, overflow, line spacing, rich
// text (<size=N>, <color=#RRGGBB>; see rich_text.h), and an optional outline and drop shadow.
//
// Glyphs are rasterised at fontSize x the canvas scale, laid out in canvas units, and placed on whole
// pixels when drawn, so a label is as sharp at 720 x 1280 as at 1080 x 2400. The layout is kept until the
// text, a setting, the rect's size, the scale or the font's atlas generation changes.
//
// Wrapping keeps words and phrases whole: a line ends at a space or after a clause's punctuation ("，",
// "、", ", ") when that leaves it at least a third full, else between two CJK characters, never before
// closing punctuation such as "，" or "！"; a word longer than the line is broken where it overflows. With
// vertical overflow Truncate, lines after the first that do not fit the rect's height are dropped.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text final : public Graphic {
  SF_COMPONENT(Text)
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  // "" is the default font.
  const std::string& fontPath() const { return fontPath_; }
  void SetFontPath(std::string path);
  std::shared_ptr<Font> font() const;

  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1;
  bool richText = true;
  Color outlineColor{0, 0, 0, 0.6f};
  float outlineSize = 0;  // canvas units; 0: no outline
  Color shadowColor{0, 0, 0, 0.4f};
  Vector2 shadowOffset{0, 0};  // canvas units; zero: no shadow

  // One laid-out character (for drawing, tests and tools).
  struct LaidGlyph {
    char32_t codepoint;
    Rect rect;  // canvas units, local space (empty for blanks)
    RectInt atlasRect;
    int line;
    Color color;
    float size;  // its font size in canvas units
    bool present;
  };
  // The layout at this canvas scale (the current canvas's when 0).
  const std::vector<LaidGlyph>& Layout(float canvasScale = 0);
  int lineCount(float canvasScale = 0);
  // The width the text needs on one line per paragraph, and the height it needs wrapped at the rect's width.
  float preferredWidth(float canvasScale = 0);
  float preferredHeight(float canvasScale = 0);

  std::shared_ptr<TextureBase> mainTexture() const override;
  void PopulateMesh(VertexHelper& vh, float canvasScale) override;
  void Serialize(FieldVisitor& v) override;

 private:
  struct Key {
    std::string text;
    int fontSize;
    Vector2 size;
    float scale;
    int generation;
    const Font* font;
    int alignment, hwrap, vwrap;
    float lineSpacing;
    bool richText;
    Color color;
    bool operator==(const Key&) const = default;
  };
  struct Result {
    std::vector<LaidGlyph> glyphs;
    int lines = 0;
    float width = 0, height = 0;
  };
  float ScaleOr(float canvasScale) const;
  Result Compute(float canvasScale, bool wrap, Rect rect);

  std::string text_;
  std::string fontPath_;
  mutable std::shared_ptr<Font> font_;
  int fontSize_ = 32;
  Key key_{};
  bool haveLayout_ = false;
  Result layout_;
};

}  // namespace engine
