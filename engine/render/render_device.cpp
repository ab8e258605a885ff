// The device front end shared by every backend: validation, instance splitting, records and stats.
#include "engine/render/render_device.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/log.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/null_device.h"

namespace engine {

namespace {

// Gives each device its own serial. Counting starts at 1, and the atomic increment keeps two
// constructors from drawing the same value.
std::atomic<uint64_t> g_nextSerial{1};

}  // namespace

const char* DeviceBackendName(DeviceBackend backend) {
  switch (backend) {
    case DeviceBackend::Window:
      return "window";
    case DeviceBackend::Headless:
      return "headless";
    case DeviceBackend::Null:
      return "null";
  }
  // Reached only by a value outside the enum, such as a bad cast.
  return "?";
}

// The hooks are not called here because the derived backend does not exist yet during base
// construction. Sizes below 1 are raised to 1, while settings_ keeps the values as requested.
RenderDevice::RenderDevice(const DeviceSettings& settings, GraphicsApi api)
    : settings_(settings), api_(api), serial_(g_nextSerial.fetch_add(1)) {
  SetMaxInstancesPerDraw(settings.maxInstancesPerDraw);
  width_ = std::max(settings.width, 1);
  height_ = std::max(settings.height, 1);
  viewport_ = {0, 0, width_, height_};
}

RenderDevice::~RenderDevice() = default;

// Compares the full text, so the same problem with another material name counts as a new message.
// The set lives as long as the device and is not cleared between frames.
void RenderDevice::ErrorOnce(const std::string& message) {
  if (reported_.insert(message).second) Log::Error(message);
}

// Updates the stored size without calling a hook. The viewport follows only while the default
// framebuffer is bound; a bound render texture keeps its own.
void RenderDevice::SetDefaultSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  if (!target_) viewport_ = {0, 0, width_, height_};
}

// OnBeginFrame comes before SetRenderTarget because a backend may change the default size there,
// and the full viewport is computed from that size. View and projection carry over from the last
// frame.
void RenderDevice::BeginFrame() {
  records_.clear();
  stats_ = {};
  OnBeginFrame();
  SetRenderTarget(nullptr);
}

// The count goes up after the hook, so OnPresent still sees the number of the frame being shown.
void RenderDevice::Present() {
  OnPresent();
  ++frameCount_;
}

// A size below 1 is refused here, unlike in the constructor, which clamps it. While a render
// texture is bound the viewport is left alone; binding the default framebuffer later applies the
// new size.
void RenderDevice::Resize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Error(Cat("RenderDevice: cannot resize to ", width, "x", height));
    return;
  }
  OnResize(width, height);
  SetDefaultSize(width, height);
  if (!target_) OnSetViewport(viewport_);
}

int RenderDevice::targetWidth() const {
  return target_ ? target_->width() : width_;
}

int RenderDevice::targetHeight() const {
  return target_ ? target_->height() : height_;
}

void RenderDevice::SetRenderTarget(RenderTexture* target, RenderTexture* secondColor) {
  if (secondColor && (!target || secondColor->width() != target->width() ||
                      secondColor->height() != target->height() || secondColor->hasDepth())) {
    ErrorOnce(Cat("SetRenderTarget: the second colour target '", secondColor->name,
                  "' must be colour only and of the first target's size; not bound"));
    secondColor = nullptr;
  }
  target_ = target;
  second_ = secondColor;
  secondWrites_ = false;
  OnSetRenderTarget(target, secondColor);
  viewport_ = {0, 0, targetWidth(), targetHeight()};
  OnSetViewport(viewport_);
}

// Only negative sizes are corrected. The origin, and a rectangle reaching past the target, go to
// the backend as given.
void RenderDevice::SetViewport(const RectInt& viewport) {
  viewport_ = viewport;
  viewport_.width = std::max(viewport_.width, 0);
  viewport_.height = std::max(viewport_.height, 0);
  OnSetViewport(viewport_);
}

// With neither flag set nothing is counted or recorded. A clear record carries just its kind and
// target; the other fields keep their defaults.
void RenderDevice::Clear(bool clearColor, bool clearDepth, const Color& color, float depth) {
  if (!clearColor && !clearDepth) return;
  ++stats_.clears;
  if (recording_) {
    DrawRecord r;
    r.kind = DrawRecord::Kind::Clear;
    r.target = target_;
    records_.push_back(std::move(r));
  }
  OnClear(clearColor, clearDepth, color, depth);
}

// The product applies the view first and the projection second to a column vector. It is computed
// once here and reused by the draws that follow.
void RenderDevice::SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection) {
  view_ = view;
  projection_ = projection;
  viewProjection_ = projection * view;
}

// The lower bound of 1 matters: DrawMeshInstanced divides by this value and also steps its loop by
// it.
void RenderDevice::SetMaxInstancesPerDraw(int limit) {
  maxInstances_ = std::max(limit, 1);
}

// The shader is checked first because the pass range depends on it. With two passes, -1, 0 and 1
// are accepted and 2 is refused. On false the callers return before touching stats or records.
bool RenderDevice::CheckDraw(const Mesh& mesh, int subMesh, const Material& material, int pass,
                             const char* what) {
  const Shader* shader = material.shader().get();
  if (!shader) {
    ErrorOnce(Cat(what, ": material '", material.name, "' has no shader; nothing drawn"));
    return false;
  }
  if (pass < -1 || pass >= shader->passCount()) {
    ErrorOnce(Cat(what, ": shader '", shader->name(), "' has no pass ", pass, "; nothing drawn"));
    return false;
  }
  if (subMesh < 0 || subMesh >= mesh.subMeshCount()) {
    ErrorOnce(Cat(what, ": mesh '", mesh.name, "' has no sub-mesh ", subMesh, "; nothing drawn"));
    return false;
  }
  return true;
}

// Names are copied as text because the mesh and material pointers do not keep their objects alive.
// Blits pass a null mesh and possibly a null material, which leaves those names empty.
void RenderDevice::Record(DrawRecord::Kind kind, const Mesh* mesh, int subMesh, const Material* material,
                          int pass, int instances, int batches, const Matrix4x4& matrix) {
  if (!recording_) return;
  DrawRecord r;
  r.kind = kind;
  r.mesh = mesh;
  r.meshName = mesh ? mesh->name : "";
  r.subMesh = subMesh;
  r.material = material;
  if (material) {
    r.materialName = material->name;
    if (const Shader* shader = material->shader().get()) {
      r.shaderName = shader->name();
      if (pass >= 0 && pass < shader->passCount()) {
        r.passName = shader->pass(pass).name;
        r.lightMode = shader->pass(pass).lightMode;
      }
    }
  }
  r.pass = pass;
  r.instanceCount = instances;
  r.batches = batches;
  r.matrix = matrix;
  r.target = target_;
  records_.push_back(std::move(r));
}

void RenderDevice::DrawMesh(const Mesh& mesh, int subMesh, const Material& material, int pass,
                            const Matrix4x4& matrix, const MaterialPropertyBlock* block) {
  if (!CheckDraw(mesh, subMesh, material, pass, "DrawMesh")) return;
  int first = pass < 0 ? 0 : pass;
  int last = pass < 0 ? material.shader()->passCount() - 1 : pass;
  const int64_t triangles = int64_t(mesh.GetTriangles(subMesh).size() / 3);
  for (int p = first; p <= last; ++p) {
    ++stats_.drawCalls;
    ++stats_.gpuDrawCalls;
    ++stats_.instances;
    stats_.triangles += triangles;
    Record(DrawRecord::Kind::Mesh, &mesh, subMesh, &material, p, 1, 1, matrix);
    OnDraw({&mesh, subMesh, &material, p, block, false, std::span<const Matrix4x4>(&matrix, 1), 0});
  }
}

void RenderDevice::DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material, int pass,
                                     std::span<const Matrix4x4> matrices,
                                     const MaterialPropertyBlock* block) {
  if (!CheckDraw(mesh, subMesh, material, pass, "DrawMeshInstanced")) return;
  if (!material.enableInstancing) {
    ErrorOnce(
        Cat("DrawMeshInstanced: material '", material.name, "' must have instancing enabled; nothing drawn"));
    return;
  }
  const int count = int(matrices.size());
  const int batches = (count + maxInstances_ - 1) / maxInstances_;
  int first = pass < 0 ? 0 : pass;
  int last = pass < 0 ? material.shader()->passCount() - 1 : pass;
  const int64_t triangles = int64_t(mesh.GetTriangles(subMesh).size() / 3);
  for (int p = first; p <= last; ++p) {
    ++stats_.drawCalls;
    stats_.gpuDrawCalls += batches;
    stats_.instances += count;
    stats_.triangles += triangles * count;
    Record(DrawRecord::Kind::Instanced, &mesh, subMesh, &material, p, count, batches,
           count ? matrices[0] : Matrix4x4::identity());
    for (int start = 0; start < count; start += maxInstances_) {
      int n = std::min(maxInstances_, count - start);
      OnDraw({&mesh, subMesh, &material, p, block, true, matrices.subspan(size_t(start), size_t(n)), start});
    }
  }
}

bool RenderDevice::PrepareShader(const Shader& shader) {
  return OnPrepareShader(shader);
}

void RenderDevice::Blit(const TextureBase* source, RenderTexture* dest, const Material* material, int pass,
                        const RectInt* destRect) {
  if (material) {
    const Shader* shader = material->shader().get();
    if (!shader) {
      ErrorOnce(Cat("Blit: material '", material->name, "' has no shader; nothing drawn"));
      return;
    }
    if (pass < 0 || pass >= shader->passCount()) {
      ErrorOnce(Cat("Blit: shader '", shader->name(), "' has no pass ", pass, "; nothing drawn"));
      return;
    }
  }
  SetRenderTarget(dest);
  if (destRect) SetViewport(*destRect);
  ++stats_.blits;
  if (!destRect || (destRect->x <= 0 && destRect->y <= 0 && destRect->x + destRect->width >= targetWidth() &&
                    destRect->y + destRect->height >= targetHeight()))
    ++stats_.fullScreenBlits;
  Record(DrawRecord::Kind::Blit, nullptr, 0, material, material ? pass : 0, 1, 1, Matrix4x4::identity());
  OnBlit(source, dest, material, pass);
}

// Clips the rectangle to the source, so `dest` may receive fewer pixels than asked for. An empty
// overlap is an error.
bool RenderDevice::ReadPixels(const RenderTexture* source, const RectInt& rect, Texture& dest) {
  int w = source ? source->width() : width_;
  int h = source ? source->height() : height_;
  RectInt r = rect;
  // The far edges are taken before the origin is clamped. For x = -10 and width 50 the edge is 40,
  // so the result is x = 0 and width 40; clamping first would read 50.
  int x1 = std::min(r.x + r.width, w), y1 = std::min(r.y + r.height, h);
  r.x = std::max(r.x, 0);
  r.y = std::max(r.y, 0);
  r.width = x1 - r.x;
  r.height = y1 - r.y;
  if (r.width <= 0 || r.height <= 0) {
    Log::Error(Cat("ReadPixels: rectangle ", rect.x, ",", rect.y, " ", rect.width, "x", rect.height,
                   " lies outside the ", w, "x", h, " target"));
    return false;
  }
  return OnReadPixels(source, r, dest);
}

void RenderDevice::WritePixels(RenderTexture* dest, const RectInt& rect, std::span<const uint8_t> rgba) {
  if (!dest || dest->format() != TextureFormat::RGBA8 || rect.x < 0 || rect.y < 0 || rect.width <= 0 ||
      rect.height <= 0 || rect.x + rect.width > dest->width() || rect.y + rect.height > dest->height() ||
      rgba.size() != size_t(rect.width) * size_t(rect.height) * 4) {
    ErrorOnce(Cat("WritePixels: ", rect.width, "x", rect.height, " texels at ", rect.x, ",", rect.y,
                  " do not fit the target as given; nothing written"));
    return;
  }
  OnWritePixels(dest, rect, rgba);
}

bool RenderDevice::ReadPixels(const RenderTexture* source, Texture& dest) {
  int w = source ? source->width() : width_;
  int h = source ? source->height() : height_;
  return ReadPixels(source, RectInt{0, 0, w, h}, dest);
}

bool RenderDevice::SaveScreenshotPNG(const std::filesystem::path& path) {
  Texture shot;
  shot.name = "screenshot";
  if (!ReadPixels(nullptr, shot)) {
    Log::Error(Cat("Screenshot '", path.string(), "' not written: the ", DeviceBackendName(backend()),
                   " device cannot read pixels"));
    return false;
  }
  // The default framebuffer's alpha is whatever the clears left; a screenshot is opaque.
  auto bytes = shot.rawData();
  // Steps over the fourth byte of each pixel, which relies on four bytes per pixel with alpha
  // last.
  for (size_t i = 3; i < bytes.size(); i += 4)
    bytes[i] = 255;
  return shot.SavePNG(path);
}

// The switch has no default case, so a value outside the enum falls through to the null return.
std::unique_ptr<RenderDevice> CreateRenderDevice(const DeviceSettings& settings) {
  switch (settings.backend) {
    case DeviceBackend::Null:
      return CreateNullDevice(settings);
    case DeviceBackend::Window:
    case DeviceBackend::Headless:
      return CreateGlDevice(settings);
  }
  return nullptr;
}

std::unique_ptr<RenderDevice> CreateRenderDeviceWithFallback(const DeviceSettings& settings) {
  DeviceSettings s = settings;
  for (;;) {
    if (auto device = CreateRenderDevice(s)) return device;
    if (s.backend == DeviceBackend::Null) return nullptr;
    DeviceBackend next = s.backend == DeviceBackend::Window ? DeviceBackend::Headless : DeviceBackend::Null;
    Log::Warning(Cat("Render device: ", DeviceBackendName(s.backend), " backend unavailable, trying ",
                     DeviceBackendName(next)));
    s.backend = next;
    // A window left to fit the display has no size of its own; an offscreen frame takes the default.
    if (s.width <= 0 || s.height <= 0) {
      s.width = DeviceSettings{}.width;
      s.height = DeviceSettings{}.height;
    }
  }
}

}  // namespace engine
