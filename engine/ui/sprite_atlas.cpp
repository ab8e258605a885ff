// Shelf packing of small UI textures onto shared pages, and their copies on the GPU.
#include "engine/ui/sprite_atlas.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/log.h"
#include "engine/render/render_device.h"
#include "engine/render/shader.h"

namespace engine {

namespace {

// Draws a texture over a cell one texel larger on every side: the border repeats the edge texels.
const char* const kCopyShader = R"(Shader "Hidden/UI/AtlasCopy"
Property _MainTex texture black
Property _Texels vector 1 1 0 0
Pass "Copy" Cull=Off ZWrite=Off ZTest=Always
#vertex
out vec2 v_uv;
void main() {
  v_uv = in_UV;
  gl_Position = vec4(in_Position.xy, 0.0, 1.0);
}
#fragment
uniform sampler2D _MainTex;
uniform vec4 _Texels;
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec2 uv = (v_uv * (_Texels.xy + 2.0) - 1.0) / _Texels.xy;
  fragColor = texture(_MainTex, clamp(uv, 0.5 / _Texels.xy, 1.0 - 0.5 / _Texels.xy));
}
)";

}  // namespace

SpriteAtlas::SpriteAtlas() = default;
SpriteAtlas::~SpriteAtlas() = default;

const SpriteAtlas::Place* SpriteAtlas::Find(const std::shared_ptr<TextureBase>& texture) {
  if (!texture || texture->isRenderTexture() || texture->filterMode() != FilterMode::Bilinear) return nullptr;
  const int w = texture->width(), h = texture->height();
  if (w > kMaxSide || h > kMaxSide) return nullptr;
  auto it = entries_.find(texture.get());
  if (it != entries_.end()) {
    if (it->second.texture.lock() == texture) {
      if (it->second.version != texture->contentVersion()) it->second.version = 0;
      return &it->second.place;
    }
    entries_.erase(it);  // a texture gone, its address taken by another
  }
  int page = 0;
  RectInt cell;
  if (!Allocate(w + 2, h + 2, page, cell)) {
    DropExpired();
    if (!Allocate(w + 2, h + 2, page, cell)) return nullptr;
  }
  Entry& entry = entries_[texture.get()];
  entry.texture = texture;
  entry.page = page;
  entry.cell = cell;
  PlaceEntry(entry);
  return &entry.place;
}

void SpriteAtlas::PlaceEntry(Entry& entry) {
  const std::shared_ptr<RenderTexture>& page = pages_[size_t(entry.page)].texture;
  const float w = float(page->width()), h = float(page->height());
  const RectInt& cell = entry.cell;
  entry.place = {page,
                 {float(cell.width - 2) / w, float(cell.height - 2) / h},
                 {float(cell.x + 1) / w, float(cell.y + 1) / h}};
}

// A page only as tall as its shelves: a taller one takes its place, and its places move with it.
void SpriteAtlas::Grow(int page, int height) {
  Page& p = pages_[size_t(page)];
  int tall = std::max(kMinPageHeight, p.texture ? p.texture->height() : 0);
  while (tall < height)
    tall *= 2;
  tall = std::min(tall, kPageSize);
  if (p.texture && tall <= p.texture->height()) return;
  if (p.texture && !p.outgrown) p.outgrown = p.texture;  // the one whose pixels are on the GPU
  p.texture = std::make_shared<RenderTexture>(kPageSize, tall, TextureFormat::RGBA8, false);
  p.texture->name = "UI sprite atlas";
  for (auto& [key, entry] : entries_)
    if (entry.page == page) PlaceEntry(entry);
  ++generation_;
}

bool SpriteAtlas::Allocate(int width, int height, int& page, RectInt& cell) {
  for (size_t p = 0; p <= pages_.size(); ++p) {
    if (p == pages_.size()) {
      if (int(pages_.size()) == kMaxPages) return false;
      pages_.emplace_back();
    }
    Page& candidate = pages_[p];
    if (candidate.x + width > kPageSize) {  // the shelf is full: start the next one
      candidate.y += candidate.shelf;
      candidate.x = candidate.shelf = 0;
    }
    if (candidate.y + height > kPageSize) continue;
    cell = {candidate.x, candidate.y, width, height};
    candidate.x += width;
    candidate.shelf = std::max(candidate.shelf, height);
    page = int(p);
    if (!candidate.texture || candidate.y + candidate.shelf > candidate.texture->height())
      Grow(page, candidate.y + candidate.shelf);
    return true;
  }
  return false;
}

void SpriteAtlas::DropExpired() {
  std::vector<bool> used(pages_.size(), false);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture.expired()) {
      it = entries_.erase(it);
    } else {
      used[size_t(it->second.page)] = true;
      ++it;
    }
  }
  // A page with no texture left starts over; its old pixels are never read again.
  for (size_t p = 0; p < pages_.size(); ++p)
    if (!used[p]) pages_[p].x = pages_[p].y = pages_[p].shelf = 0;
}

// The texture's pixels and a one-texel border of its edge texels written straight into its cell: no
// upload of the texture itself, no draw. A GPU-only texture's pixels are read again if need be and go
// afterwards.
bool SpriteAtlas::WriteCell(RenderDevice& device, const TextureBase& base, const Entry& entry) {
  const auto& texture = static_cast<const Texture&>(base);
  if (texture.format() != TextureFormat::RGBA8) return false;
  std::span<const uint8_t> pixels = texture.PixelsForUpload();
  const int w = texture.width(), h = texture.height();
  if (pixels.size() != size_t(w) * size_t(h) * 4) return false;
  const RectInt& cell = entry.cell;
  cellPixels_.resize(size_t(cell.width) * size_t(cell.height) * 4);
  for (int y = 0; y < cell.height; ++y) {
    const int from = std::clamp(y - 1, 0, h - 1);
    const uint8_t* row = pixels.data() + size_t(from) * size_t(w) * 4;
    uint8_t* out = cellPixels_.data() + size_t(y) * size_t(cell.width) * 4;
    std::memcpy(out, row, 4);  // the left border
    std::memcpy(out + 4, row, size_t(w) * 4);
    std::memcpy(out + size_t(w + 1) * 4, row + size_t(w - 1) * 4, 4);  // the right border
  }
  device.WritePixels(pages_[size_t(entry.page)].texture.get(), cell, cellPixels_);
  texture.Uploaded();
  return true;
}

// Any other texture is drawn into its cell, the border repeating its edge texels.
void SpriteAtlas::CopyCell(RenderDevice& device, const TextureBase& texture, const Entry& entry) {
  if (!copy_) {
    auto shader = Shader::Parse(kCopyShader, "UI/AtlasCopy");
    if (!shader) return;
    copy_ = std::make_unique<Material>(shader);
  }
  static const int kTexels = PropertyToID("_Texels");
  copy_->SetVector(kTexels, {float(texture.width()), float(texture.height()), 0, 0});
  device.Blit(&texture, pages_[size_t(entry.page)].texture.get(), copy_.get(), 0, &entry.cell);
}

void SpriteAtlas::Upload(RenderDevice& device) {
  if (entries_.empty()) return;
  const bool devicesChanged = device.id() != device_;
  if (devicesChanged) {
    device_ = device.id();
    for (auto& [key, entry] : entries_)
      entry.version = 0;
  }
  // A page that grew gets what it held before, unless those pixels belong to another device (then every
  // texture is copied afresh below).
  for (Page& page : pages_) {
    if (!page.outgrown) continue;
    if (!devicesChanged) {
      const RectInt below{0, 0, page.outgrown->width(), page.outgrown->height()};
      device.Blit(page.outgrown.get(), page.texture.get(), nullptr, 0, &below);
    }
    page.outgrown.reset();
  }
  for (auto& [key, entry] : entries_) {
    if (entry.version != 0) continue;
    std::shared_ptr<TextureBase> texture = entry.texture.lock();
    if (!texture) continue;
    if (!WriteCell(device, *texture, entry)) CopyCell(device, *texture, entry);
    entry.version = texture->contentVersion();
    // Drawn from the page from now on: a texture that can have its pixels again lets its own GPU copy go,
    // so the GPU does not hold the picture twice (it is uploaded again if something draws it directly).
    if (!texture->isRenderTexture() && static_cast<const Texture&>(*texture).gpuOnly())
      texture->ReleaseGpuData();
  }
}

}  // namespace engine
