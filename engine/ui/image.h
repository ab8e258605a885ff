#pragma once
// Image (a sprite: simple, nine-sliced or filled) and RawImage (any texture through a uv rectangle).
// Layouts name the sprite or texture by path ("sprite": "BundleRes/Sprites/panel_bg.png"); an image
// without a sprite draws its colour as a solid rectangle.
#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// Fill origins by method: Horizontal Left 0, Right 1; Vertical Bottom 0, Top 1; Radial90 BottomLeft 0,
// TopLeft 1, TopRight 2, BottomRight 3; Radial180 Bottom 0, Left 1, Top 2, Right 3; Radial360 Bottom 0,
// Right 1, Top 2, Left 3.

class Image final : public Graphic {
  SF_COMPONENT(Image)
 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // Shown instead of `sprite` while set (a button's sprite swap).
  const std::shared_ptr<Sprite>& overrideSprite() const { return override_; }
  void SetOverrideSprite(std::shared_ptr<Sprite> sprite) { override_ = std::move(sprite); }
  const std::shared_ptr<Sprite>& activeSprite() const { return override_ ? override_ : sprite_; }

  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float pixelsPerUnitMultiplier = 1;  // sliced: borders are border pixels / this, in canvas units

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  // Sizes the element to the sprite's pixel size.
  void SetNativeSize();

  std::shared_ptr<TextureBase> mainTexture() const override;
  void PopulateMesh(VertexHelper& vh, float canvasScale) override;
  void Serialize(FieldVisitor& v) override;

 private:
  void Simple(VertexHelper& vh, const Rect& r, Color c);
  void Sliced(VertexHelper& vh, const Rect& r, Color c);
  void Filled(VertexHelper& vh, const Rect& r, Color c);

  std::shared_ptr<Sprite> sprite_;
  std::shared_ptr<Sprite> override_;
  std::string spritePath_;
  float fillAmount_ = 1;
};

class RawImage : public Graphic {
  SF_COMPONENT(RawImage)
 public:
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture);
  Rect uvRect{0, 0, 1, 1};

  std::shared_ptr<TextureBase> mainTexture() const override { return texture_; }
  void PopulateMesh(VertexHelper& vh, float canvasScale) override;
  void Serialize(FieldVisitor& v) override;

 private:
  std::shared_ptr<Texture> texture_;
  std::string texturePath_;
};

}  // namespace engine
