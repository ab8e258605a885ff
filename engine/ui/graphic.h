#pragma once
// Graphic: the base of everything the UI draws (images, raw images, texts). A graphic fills a VertexHelper
// with triangles in its element's local space (canvas units); the UI system transforms them to pixels,
// clips them and batches neighbours that share a texture, in hierarchy order.
//
// Colour: `color` is the graphic's own (what layouts set and pages read); the tint (set by a selectable's
// colour transition) and the fade alpha (a toggle's check mark) multiply it when drawn.
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas;

struct UIVertex {
  Vector2 position;  // local space
  Vector2 uv;
  Color color;
};

class VertexHelper {
 public:
  void Clear() {
    vertices.clear();
    indices.clear();
    snapQuads.clear();
  }
  int AddVert(Vector2 position, Vector2 uv, Color color) {
    vertices.push_back({position, uv, color});
    return int(vertices.size()) - 1;
  }
  void AddTriangle(int a, int b, int c) {
    indices.push_back(uint32_t(a));
    indices.push_back(uint32_t(b));
    indices.push_back(uint32_t(c));
  }
  // A quad from its lower-left corner and size, uv likewise; returns its first vertex.
  int AddQuad(Rect position, Rect uv, Color color);
  // Marks the quad starting at `firstVertex` as a glyph of `pixelW` x `pixelH` pixels: when the element is
  // not rotated, it is placed on whole pixels at its exact bitmap size, so glyphs stay crisp.
  void SnapQuad(int firstVertex, int pixelW, int pixelH) {
    snapQuads.push_back({firstVertex, pixelW, pixelH});
  }

  struct Snap {
    int firstVertex, pixelW, pixelH;
  };
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Snap> snapQuads;
};

class Graphic : public Component {
 public:
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  const Color& tintColor() const { return tint_; }
  void SetTintColor(const Color& c) { tint_ = c; }
  float fadeAlpha() const { return fadeAlpha_; }
  void SetFadeAlpha(float a) { fadeAlpha_ = a; }

  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) the element, or null.
  Canvas* canvas() const;

  // The texture the triangles sample (null: the white texture).
  virtual std::shared_ptr<TextureBase> mainTexture() const { return nullptr; }
  // Fills `vh` in local space; colours include `color` (the tint and fades are applied when drawing).
  virtual void PopulateMesh(VertexHelper& vh, float canvasScale) = 0;
  // Whether a pointer at this local point hits the graphic (inside the rect by default).
  virtual bool HitTest(Vector2 local) const;

  void Serialize(FieldVisitor& v) override;

 protected:
  Color color_ = Color::white();
  bool raycastTarget_ = true;
  Color tint_ = Color::white();
  float fadeAlpha_ = 1;
};

}  // namespace engine
