#pragma once
// Small value types shared by the render layer: pixel rectangles, texture formats and sampling modes,
// per-pass render state, and the base that lets a device attach its GPU copy to a CPU-side resource.
#include <cstdint>
#include <memory>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector.h"

namespace engine {

// A rectangle in pixels, origin at the bottom-left of the target (GL window convention).
struct RectInt {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const RectInt&) const = default;
};

// Alpha8 (textures only, not render targets): one byte of coverage per texel, sampled as white with that
// alpha (glyph atlases).
enum class TextureFormat { RGBA8, R32F, Alpha8 };
// Trilinear: bilinear within and between the levels of a mip chain the device builds at upload, for
// RGBA8 pictures drawn much smaller than they are stored (other textures sample it as bilinear).
enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

// Faces are front-facing when their corners run clockwise on screen (left-handed engine convention).
enum class CullMode { Off, Back, Front };
enum class CompareFunction { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class BlendFactor {
  Zero,
  One,
  SrcColor,
  OneMinusSrcColor,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstColor,
  OneMinusDstColor,
  DstAlpha,
  OneMinusDstAlpha
};

struct RenderState {
  CullMode cull = CullMode::Back;
  bool zWrite = true;
  CompareFunction zTest = CompareFunction::LessEqual;
  bool blend = false;
  BlendFactor blendSrc = BlendFactor::One;
  BlendFactor blendDst = BlendFactor::Zero;
  bool operator==(const RenderState&) const = default;
};

// Render queue landmarks; a material's queue orders opaque and transparent drawing.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

// What a device keeps on the GPU for one resource. `owner` is the process-unique serial of the device
// that made it (never reused, unlike an address); `version` is the resource's content version at the
// last upload.
struct GpuData {
  virtual ~GpuData() = default;
  uint64_t owner = 0;
  uint64_t version = 0;
};

// Base of resources with a GPU copy (meshes, textures, render targets, shaders). Changing the CPU data
// bumps the version, and the device uploads again at the next use. Copies start without a GPU copy.
class GpuResource {
 public:
  GpuResource() = default;
  GpuResource(const GpuResource& other) : version_(other.version_ + 1) {}
  GpuResource& operator=(const GpuResource& other) {
    if (this != &other) {
      version_ = other.version_ + 1;
      gpu_.reset();
    }
    return *this;
  }
  virtual ~GpuResource() = default;

  uint64_t contentVersion() const { return version_; }
  // The device-side copy; only devices read or replace it.
  GpuData* gpuData() const { return gpu_.get(); }
  void SetGpuData(std::unique_ptr<GpuData> data) const { gpu_ = std::move(data); }
  // Drops the GPU copy now (it is remade on the next use).
  void ReleaseGpuData() const { gpu_.reset(); }

 protected:
  void MarkChanged() { ++version_; }

 private:
  uint64_t version_ = 1;
  mutable std::unique_ptr<GpuData> gpu_;
};

}  // namespace engine
