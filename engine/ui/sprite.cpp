// Sprites: construction, decoding with the slice sidecar, uv rectangles.
#include "engine/ui/sprite.h"

#include <nlohmann/json.hpp>

#include "engine/assets/asset_kinds.h"
#include "engine/platform/log.h"

namespace engine {

// Builds sprites from a texture, a pixel rectangle, a pivot and slice borders, and registers the
// loaders for picture and slice files. Create is the common path and returns null without a
// texture. FromEncoded decodes picture bytes and applies optional JSON through ParseSidecar, which
// the .sprite loader uses too. They treat bad JSON differently: FromEncoded logs it and goes on
// with default slices, while the loader fails and hands back the error.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       Vector4 border) {
  if (!texture) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  // A rect without area stands for the whole texture, which is how callers ask for the full
  // picture.
  if (rect.width <= 0 || rect.height <= 0)
    rect = Rect(0, 0, float(texture->width()), float(texture->height()));
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  sprite->border_ = border;
  return sprite;
}

bool Sprite::ParseSidecar(std::string_view json, Vector4& border, Vector2& pivot, std::string& error) {
  // With exceptions switched off by the last argument, bad JSON comes back as a discarded value
  // instead of throwing.
  auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  auto numbers = [&](const char* key, size_t count, float* out) {
    auto it = doc.find(key);
    // A missing key is not an error; the defaults set before the call remain.
    if (it == doc.end()) return true;
    if (!it->is_array() || it->size() != count) {
      error = Cat("\"", key, "\" must be an array of ", count, " numbers");
      return false;
    }
    for (size_t i = 0; i < count; ++i) {
      if (!(*it)[i].is_number()) {
        error = Cat("\"", key, "\" must be an array of ", count, " numbers");
        return false;
      }
      out[i] = (*it)[i].get<float>();
    }
    return true;
  };
  float b[4] = {0, 0, 0, 0};
  float p[2] = {0.5f, 0.5f};
  if (!numbers("border", 4, b) || !numbers("pivot", 2, p)) return false;
  for (float v : b)
    if (v < 0) {
      error = "\"border\" values must not be negative";
      return false;
    }
  // The outputs are written only after every check has passed, so a failed parse leaves the
  // caller's border and pivot untouched.
  border = {b[0], b[1], b[2], b[3]};
  pivot = {p[0], p[1]};
  return true;
}

std::shared_ptr<Sprite> Sprite::FromEncoded(std::span<const uint8_t> image, std::string_view sidecarJson,
                                            std::string name) {
  auto texture = Texture::Decode(image, name);
  if (!texture) {
    Log::Error(Cat("sprite ", name, ": the image could not be decoded"));
    return nullptr;
  }
  // Keeps sampling at the picture's edge from wrapping round to the opposite side.
  texture->SetWrapMode(WrapMode::Clamp);
  Vector4 border;
  Vector2 pivot{0.5f, 0.5f};
  if (!sidecarJson.empty()) {
    std::string error;
    if (!ParseSidecar(sidecarJson, border, pivot, error)) {
      Log::Error(Cat("sprite ", name, ": slice sidecar ignored: ", error));
      border = {};
      pivot = {0.5f, 0.5f};
    }
  }
  // Borders wider than the picture would fold the slices over each other.
  float w = float(texture->width()), h = float(texture->height());
  // x and z share the width, y and w the height. On a picture 64 wide, borders of 40 and 30 add up
  // to 70, so all four are dropped while the pivot is kept.
  if (border.x + border.z > w || border.y + border.w > h) {
    Log::Error(Cat("sprite ", name, ": slice borders exceed the ", w, " x ", h, " picture; ignored"));
    border = {};
  }
  auto sprite = Create(std::move(texture), {}, pivot, border);
  // Moved only here, because the messages above still read name.
  sprite->name = std::move(name);
  return sprite;
}

Rect Sprite::uvRect() const {
  float w = float(texture_->width()), h = float(texture_->height());
  // Pixels become fractions of the texture: x 32 and width 32 in a 64-pixel texture give 0.5 and
  // 0.5.
  return Rect(rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h);
}

void RegisterSpriteAssetKinds() {
  // A .png loader that is already registered is kept, whereas .sprite below is registered without
  // asking.
  if (!AssetKinds::Has(".png"))
    AssetKinds::Register(
        ".png",
        [](const std::string& path, std::string_view bytes, std::string& error) -> std::shared_ptr<Asset> {
          // Views the same bytes under another type without copying them, so data is valid only as
          // long as bytes is.
          std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
          auto texture = Texture::Decode(data, path);
          if (!texture) {
            error = "not a picture";
            return nullptr;
          }
          texture->SetWrapMode(WrapMode::Clamp);
          auto sprite = Sprite::Create(std::move(texture));
          sprite->path = path;
          return std::make_shared<SpriteAsset>(path, std::move(sprite));
        });
  AssetKinds::Register(
      ".sprite",
      [](const std::string& path, std::string_view bytes, std::string& error) -> std::shared_ptr<Asset> {
        Vector4 border;
        Vector2 pivot{0.5f, 0.5f};
        // The file's whole content is the slice JSON. Absent keys give zero borders and a centred
        // pivot.
        if (!Sprite::ParseSidecar(bytes, border, pivot, error)) return nullptr;
        return std::make_shared<SpriteSliceAsset>(path, border, pivot);
      });
}

}  // namespace engine
