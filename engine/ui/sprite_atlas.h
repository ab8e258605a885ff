#pragma once
// The UI's sprite atlas: the small textures the UI draws, gathered onto shared pages so that neighbouring
// images with different sprites share a draw. A texture joins the first time it is drawn: it gets a place
// on a page, with a one-texel border copied from its own edges so filtering never reaches a neighbour,
// and its pixels are written there before the next draw (again when they change), never uploaded as a
// texture of their own; a GPU-only texture then lets its pixels go (see Texture::SetGpuOnly). It keeps its
// place while it lives; a page whose textures are all gone is emptied for new ones. Textures that don't fit
// keep drawing on their own: render textures, point-filtered ones, and those larger than kMaxSide; once
// kMaxPages pages are full, newcomers too. A page is as wide as kPageSize and only as tall as its shelves
// need (a power of two): when it grows, its places move and generation() counts up (coordinates taken
// before then are stale), and what it held is copied onto the taller page at the next upload.
//
//   if (const SpriteAtlas::Place* place = atlas.Find(texture)) uv = uv * place->scale + place->offset;
//   atlas.Upload(device);  // before the draws
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"

namespace engine {

class RenderDevice;

class SpriteAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kMinPageHeight = 64;
  static constexpr int kMaxSide = 256;
  static constexpr int kMaxPages = 2;

  // Where a texture lies: its uv (0 … 1 over the texture) becomes uv × scale + offset on the page.
  struct Place {
    std::shared_ptr<RenderTexture> page;
    Vector2 scale{1, 1}, offset{0, 0};
  };

  SpriteAtlas();
  ~SpriteAtlas();

  // The texture's place, given it one if it may join; null when it draws on its own.
  const Place* Find(const std::shared_ptr<TextureBase>& texture);
  // Copies onto the pages the textures that joined or changed since the last upload to this device (all
  // of them on a device the pages have not been drawn on).
  void Upload(RenderDevice& device);
  size_t size() const { return entries_.size(); }
  int pages() const { return int(pages_.size()); }
  // Counts up whenever places move (a page grew).
  uint64_t generation() const { return generation_; }

 private:
  struct Entry {
    std::weak_ptr<TextureBase> texture;
    uint64_t version = 0;  // the content copied; 0: not yet
    int page = 0;
    RectInt cell;  // on the page, border included
    Place place;
  };
  struct Page {
    std::shared_ptr<RenderTexture> texture;
    std::shared_ptr<RenderTexture> outgrown;  // the page before it grew, until its pixels are copied over
    int x = 0, y = 0, shelf = 0;              // the next free spot: along the current shelf, of that height
  };
  bool Allocate(int width, int height, int& page, RectInt& cell);
  bool WriteCell(RenderDevice& device, const TextureBase& texture, const Entry& entry);
  void CopyCell(RenderDevice& device, const TextureBase& texture, const Entry& entry);
  void Grow(int page, int height);
  void PlaceEntry(Entry& entry);
  void DropExpired();

  std::vector<Page> pages_;
  std::unordered_map<const TextureBase*, Entry> entries_;
  std::unique_ptr<Material> copy_;   // for textures whose pixels can't be written as they are
  std::vector<uint8_t> cellPixels_;  // one cell with its border, on its way to a page
  uint64_t device_ = 0;              // the device the pages were last filled on
  uint64_t generation_ = 0;
};

}  // namespace engine
