#pragma once
// Sprite: a rectangle of a texture with a pivot and nine-slice borders, as the UI draws it.
//
// Sprites come from "BundleRes/Sprites/<name>.png" with an optional sidecar "<name>.sprite":
//   {"border": [left, bottom, right, top], "pivot": [x, y]}
// borders in pixels, pivot normalised. A sprite's pixels map 1:1 to canvas units of the reference layout.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite {
 public:
  // A sprite over `rect` (pixels, origin bottom-left) of `texture`; the whole texture when rect is empty.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                        Vector2 pivot = {0.5f, 0.5f}, Vector4 border = {});
  // Decodes a PNG (or any stb image) and reads the sidecar text when given (empty: no sidecar). A broken
  // image gives null with a logged error naming `name`; a broken sidecar is logged and ignored.
  static std::shared_ptr<Sprite> FromEncoded(std::span<const uint8_t> image, std::string_view sidecarJson,
                                             std::string name);
  // Reads the sidecar fields into a sprite; false (with `error`) for malformed text.
  static bool ParseSidecar(std::string_view json, Vector4& border, Vector2& pivot, std::string& error);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }
  // left, bottom, right, top in pixels.
  Vector4 border() const { return border_; }
  bool hasBorder() const { return border_.x > 0 || border_.y > 0 || border_.z > 0 || border_.w > 0; }
  // The sprite's rect in uv space of its texture.
  Rect uvRect() const;

  std::string name;
  // Where the sprite was loaded from ("" for sprites made in code); layouts name sprites by it.
  std::string path;

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  Vector4 border_;
};

// The asset kinds of sprites, for bundles: ".png" gives a SpriteAsset (the whole picture, no borders; also
// the way to a bundled texture) unless another module took ".png" first, and ".sprite" gives the slice
// sidecar. Apply a sidecar with Sprite::Create(png->sprite->texture(), {}, slice->pivot, slice->border).
class SpriteAsset : public Asset {
 public:
  SpriteAsset(std::string path, std::shared_ptr<Sprite> s) : Asset(std::move(path)), sprite(std::move(s)) {}
  void Release() override {
    sprite.reset();
    Asset::Release();
  }
  std::shared_ptr<Sprite> sprite;
};

class SpriteSliceAsset : public Asset {
 public:
  SpriteSliceAsset(std::string path, Vector4 b, Vector2 p) : Asset(std::move(path)), border(b), pivot(p) {}
  Vector4 border;
  Vector2 pivot{0.5f, 0.5f};
};

void RegisterSpriteAssetKinds();

}  // namespace engine
