// The forward renderer: culling, the per-camera frame with its pass events, renderer drawing, and
// temporary targets.
#include "engine/render/render_pipeline.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/app/time.h"
#include "engine/math/frustum.h"
#include "engine/platform/log.h"
#include "engine/render/light.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_device.h"
#include "engine/render/volume.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

// Built-in steps sit between the named events around them.
constexpr int kDepthPrepassEvent = 175;
// These values are compared as integers with the renderPassEvent of feature passes, so changing
// one moves the built-in step relative to them.
constexpr int kOpaquesEvent = 275;
constexpr int kTransparentsEvent = 475;
constexpr int kFinalBlitEvent = 800;

// Shared by the whole process, unlike RenderDevice::ErrorOnce, which remembers messages per
// device.
void ErrorOnce(const std::string& message) {
  static std::set<std::string> reported;
  if (reported.insert(message).second) Log::Error(message);
}

bool ClearsColour(CameraClearFlags flags) {
  return flags == CameraClearFlags::SolidColor || flags == CameraClearFlags::Skybox;
}

}  // namespace

// ---- temporary targets ---------------------------------------------------------------------------------

std::shared_ptr<RenderTexture> TemporaryTargets::Get(int id, const RenderTextureDescriptor& descriptor) {
  // Releasing the old holder first keeps one target per id. It also puts that texture in the free
  // list, so a repeated request with the same descriptor can get it back.
  Release(id);
  std::shared_ptr<RenderTexture> texture;
  for (size_t i = 0; i < free_.size(); ++i) {
    // The whole descriptor must match, so a change of size or format leads to a new texture while
    // the old one ages in the free list.
    if (free_[i].texture->descriptor() == descriptor) {
      texture = std::move(free_[i].texture);
      free_.erase(free_.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  if (!texture) texture = std::make_shared<RenderTexture>(descriptor);
  texture->name = PropertyName(id);
  held_.emplace_back(id, texture);
  // Publishes the target under its own id, so shaders can sample it by that name until it is
  // released.
  Shader::SetGlobalTexture(id, texture);
  return texture;
}

// Moves the target from held to free without destroying it. An id that is not held is ignored.
void TemporaryTargets::Release(int id) {
  for (size_t i = 0; i < held_.size(); ++i) {
    if (held_[i].first != id) continue;
    std::shared_ptr<RenderTexture> texture = std::move(held_[i].second);
    held_.erase(held_.begin() + std::ptrdiff_t(i));
    // The global is cleared only if it still shows this texture; a different texture set under the
    // same id since then is kept.
    if (Shader::GetGlobalTexture(id) == texture) Shader::ClearGlobal(id);
    // The idle count starts again at 0. Get takes the entry out of the list, so time spent in use
    // is not counted.
    free_.push_back({std::move(texture), 0});
    return;
  }
}

std::shared_ptr<RenderTexture> TemporaryTargets::Find(int id) const {
  for (const auto& [heldId, texture] : held_)
    if (heldId == id) return texture;
  return nullptr;
}

void TemporaryTargets::EndFrame() {
  // A target idle for two seconds' worth of frames is freed (the screen was resized, a feature stopped).
  for (Pooled& p : free_)
    ++p.idleFrames;
  // A target released with count 0 survives 120 calls and is freed on the 121st. Held targets are
  // not touched.
  free_.erase(std::remove_if(free_.begin(), free_.end(), [](const Pooled& p) { return p.idleFrames > 120; }),
              free_.end());
}

void TemporaryTargets::Clear() {
  held_.clear();
  free_.clear();
}

// ---- context ---------------------------------------------------------------------------------------------

ScriptableRenderContext::ScriptableRenderContext(RenderDevice& device, TemporaryTargets& temporaries)
    : device_(&device), temporaries_(temporaries) {}

// Sets what CameraTarget means for later lookups. The camera data is kept as a plain pointer, so
// the caller must reset it before that data goes away.
void ScriptableRenderContext::BeginCamera(const CameraData* camera, std::shared_ptr<RenderTexture> colour) {
  camera_ = camera;
  cameraColor_ = std::move(colour);
}

bool ScriptableRenderContext::Resolve(const RenderTargetIdentifier& target,
                                      std::shared_ptr<RenderTexture>& texture) {
  switch (target.kind()) {
    case RenderTargetIdentifier::Kind::Builtin:
      if (target.builtin() == BuiltinRenderTextureType::CameraTarget && camera_) {
        texture = cameraColor_;
      } else {
        texture = std::shared_ptr<RenderTexture>(std::shared_ptr<RenderTexture>(), device_->renderTarget());
      }
      return true;
    case RenderTargetIdentifier::Kind::Texture:
      texture = std::shared_ptr<RenderTexture>(std::shared_ptr<RenderTexture>(), target.texture());
      return true;
    case RenderTargetIdentifier::Kind::Property:
      if ((texture = temporaries_.Find(target.propertyId()))) return true;
      if ((texture = std::dynamic_pointer_cast<RenderTexture>(Shader::GetGlobalTexture(target.propertyId()))))
        return true;
      ErrorOnce(Cat("Render target '", PropertyName(target.propertyId()),
                    "' is neither a temporary target nor a global render texture"));
      return false;
  }
  return false;
}

RenderTextureDescriptor ScriptableRenderContext::cameraTargetDescriptor() {
  if (camera_) return camera_->cameraTargetDescriptor;
  return {device_->width(),     device_->height(), TextureFormat::RGBA8, true,
          FilterMode::Bilinear, WrapMode::Clamp};
}

std::shared_ptr<RenderTexture> ScriptableRenderContext::GetClearedTemporary(
    int id, const RenderTextureDescriptor& descriptor, const Color& clear) {
  std::shared_ptr<RenderTexture> texture = temporaries_.Get(id, descriptor);
  RenderTexture* previous = device_->renderTarget();
  RenderTexture* previousSecond = device_->secondColorTarget();
  RectInt viewport = device_->viewport();
  device_->SetRenderTarget(texture.get());
  device_->Clear(true, descriptor.depth, clear);
  device_->SetRenderTarget(previous, previousSecond);
  device_->SetViewport(viewport);
  return texture;
}

void ScriptableRenderContext::GetTemporary(int id, const RenderTextureDescriptor& descriptor) {
  // A fresh target shows the camera's background, as if the camera had cleared it.
  Color fresh{0, 0, 0, 0};
  if (camera_ && ClearsColour(camera_->camera->clearFlags)) fresh = camera_->camera->backgroundColor;
  GetClearedTemporary(id, descriptor, fresh);
}

FrameStats ScriptableRenderContext::DeviceStats() const {
  return device_->frameStats();
}

void ScriptableRenderContext::NotePass(const std::string& name, const FrameStats& before) {
  const FrameStats& after = device_->frameStats();
  PassStats pass;
  pass.name = name;
  pass.drawCalls = after.gpuDrawCalls - before.gpuDrawCalls;
  pass.triangles = after.triangles - before.triangles;
  pass.fullScreen = after.fullScreenBlits - before.fullScreenBlits;
  pass.clears = after.clears - before.clears;
  if (pass.drawCalls == 0 && after.blits == before.blits && pass.clears == 0) return;
  pass.width = device_->targetWidth();
  pass.height = device_->targetHeight();
  passStats_.push_back(std::move(pass));
}

void ScriptableRenderContext::ReleaseTemporary(int id) {
  temporaries_.Release(id);
}

void ScriptableRenderContext::DrawRenderers(const CullingResults& cull, const DrawingSettings& drawing,
                                            const FilteringSettings& filter) {
  struct Item {
    const Mesh* mesh;
    int subMesh;
    const Material* material;
    int pass;
    int queue;
    float distance;
    const VisibleRenderer* renderer;  // or
    const QueuedDraw* queued;
    bool second = false;  // writes the second colour target
  };
  std::vector<Item> items;
  // Adds the passes of `material` that the settings select (or the override once, when any matches).
  const FilteringSettings* second = drawing.secondColorFilter;
  auto select = [&](const Material* material, Item item, int layer, uint32_t renderingLayers) {
    if (!material) return;
    item.queue = material->renderQueue();
    if (!filter.renderQueueRange.Contains(item.queue)) return;
    item.second = second && second->layerMask.Contains(layer) &&
                  (renderingLayers & second->renderingLayerMask) != 0 &&
                  second->renderQueueRange.Contains(item.queue);
    const Shader* shader = material->shader().get();
    if (!shader) {
      std::string user = item.renderer ? ComponentLabel(*item.renderer->renderer) : "Graphics.DrawMesh";
      ErrorOnce(Cat(user, ": material '", material->name, "' has no shader; not drawn"));
      return;
    }
    for (const std::string& tag : drawing.shaderPassNames) {
      int pass = shader->FindPassByLightMode(tag);
      if (pass < 0) continue;
      if (drawing.overrideMaterial) {
        item.material = drawing.overrideMaterial;
        item.pass = drawing.overrideMaterialPassIndex;
        items.push_back(item);
        return;
      }
      item.material = material;
      item.pass = pass;
      items.push_back(item);
    }
  };
  for (const VisibleRenderer& v : cull.visibleRenderers) {
    const Renderer* r = v.renderer;
    if (!filter.layerMask.Contains(r->gameObject()->layer())) continue;
    if ((r->renderingLayerMask & filter.renderingLayerMask) == 0) continue;
    const int slots = std::min(int(r->sharedMaterials.size()), v.mesh->subMeshCount());
    for (int i = 0; i < slots; ++i)
      select(r->sharedMaterials[size_t(i)].get(), Item{v.mesh, i, nullptr, 0, 0, v.distance, &v, nullptr},
             r->gameObject()->layer(), r->renderingLayerMask);
  }
  const Vector3 eye = camera_ ? camera_->worldSpaceCameraPos : Vector3::zero();
  for (const QueuedDraw* q : cull.queuedDraws) {
    if (!filter.layerMask.Contains(q->layer)) continue;
    // An empty instanced draw still goes to the device (which records it and draws nothing).
    float distance = q->matrices.empty() ? 0.0f : Vector3::Distance(q->matrices[0].GetPosition(), eye);
    select(q->material, Item{q->mesh, q->subMesh, nullptr, 0, 0, distance, nullptr, q}, q->layer,
           0xffffffffu);
  }
  if (drawing.sorting != SortingCriteria::None) {
    const bool backToFront = drawing.sorting == SortingCriteria::CommonTransparent;
    std::stable_sort(items.begin(), items.end(), [backToFront](const Item& a, const Item& b) {
      if (a.queue != b.queue) return a.queue < b.queue;
      return backToFront ? a.distance > b.distance : a.distance < b.distance;
    });
  }
  // An override material draws instanced work too, whether or not it was made for instancing.
  std::unique_ptr<Material> instancedOverride;
  for (const Item& item : items) {
    if (second) device_->SetSecondColorWrites(item.second);
    if (item.renderer) {
      device_->DrawMesh(*item.mesh, item.subMesh, *item.material, item.pass, item.renderer->localToWorld,
                        item.renderer->renderer->propertyBlock());
      continue;
    }
    const QueuedDraw& q = *item.queued;
    const MaterialPropertyBlock* block = q.block.isEmpty() ? nullptr : &q.block;
    if (!q.instanced && !q.matrices.empty()) {
      device_->DrawMesh(*item.mesh, item.subMesh, *item.material, item.pass, q.matrices[0], block);
      continue;
    }
    const Material* material = item.material;
    if (material == drawing.overrideMaterial && !material->enableInstancing) {
      if (!instancedOverride) {
        instancedOverride = std::make_unique<Material>(*material);
        instancedOverride->enableInstancing = true;
      }
      material = instancedOverride.get();
    }
    device_->DrawMeshInstanced(*item.mesh, item.subMesh, *material, item.pass, q.matrices, block);
  }
  if (second) device_->SetSecondColorWrites(false);
}

DrawingSettings ScriptableRenderPass::CreateDrawingSettings(const std::vector<std::string>& shaderTags,
                                                            const RenderingData&, SortingCriteria sorting) {
  DrawingSettings settings;
  settings.shaderPassNames = shaderTags;
  settings.sorting = sorting;
  return settings;
}

// ---- renderer --------------------------------------------------------------------------------------------

// The renderer's own steps, scheduled like any pass.
class ScriptableRenderer::BuiltinPass final : public ScriptableRenderPass {
 public:
  enum class Kind { DepthPrepass, Opaques, Transparents, FinalBlit };
  BuiltinPass(Kind kind, int event, const char* name) : kind_(kind) {
    renderPassEvent = RenderPassEvent(event);
    passName = name;
  }
  Kind kind() const { return kind_; }

  void Execute(ScriptableRenderContext& context, RenderingData& data) override {
    const RendererData& config = data.cameraData.renderer->data();
    FilteringSettings filter;
    filter.layerMask = data.cameraData.camera->cullingMask;
    switch (kind_) {
      case Kind::DepthPrepass:
        filter.renderQueueRange = RenderQueueRange::opaque();
        context.DrawRenderers(data.cullResults,
                              CreateDrawingSettings({"DepthOnly"}, data, SortingCriteria::CommonOpaque),
                              filter);
        break;
      case Kind::Opaques: {
        filter.renderQueueRange = RenderQueueRange::opaque();
        DrawingSettings drawing =
            CreateDrawingSettings(config.forwardShaderTags, data, SortingCriteria::CommonOpaque);
        if (data.cameraData.secondColor.id) drawing.secondColorFilter = &data.cameraData.secondColor.filter;
        context.DrawRenderers(data.cullResults, drawing, filter);
        break;
      }
      case Kind::Transparents:
        filter.renderQueueRange = RenderQueueRange::transparent();
        context.DrawRenderers(
            data.cullResults,
            CreateDrawingSettings(config.forwardShaderTags, data, SortingCriteria::CommonTransparent),
            filter);
        break;
      case Kind::FinalBlit:
        break;  // done by the renderer, which owns the targets
    }
  }

 private:
  Kind kind_;
};

ScriptableRenderer::ScriptableRenderer(RendererData data) : data_(std::move(data)) {
  builtins_.push_back(
      std::make_unique<BuiltinPass>(BuiltinPass::Kind::DepthPrepass, kDepthPrepassEvent, "DepthPrepass"));
  builtins_.push_back(std::make_unique<BuiltinPass>(BuiltinPass::Kind::Opaques, kOpaquesEvent, "Opaques"));
  builtins_.push_back(
      std::make_unique<BuiltinPass>(BuiltinPass::Kind::Transparents, kTransparentsEvent, "Transparents"));
  builtins_.push_back(
      std::make_unique<BuiltinPass>(BuiltinPass::Kind::FinalBlit, kFinalBlitEvent, "FinalBlit"));
  for (auto& feature : data_.features)
    if (feature) feature->Create();
}

ScriptableRenderer::~ScriptableRenderer() = default;

// Calls Create at once, just as the constructor does for the features it was given. The feature
// adds passes from the next RenderCamera on.
void ScriptableRenderer::AddFeature(std::shared_ptr<ScriptableRendererFeature> feature) {
  if (!feature) return;
  feature->Create();
  data_.features.push_back(std::move(feature));
}

// Meant to be called from a feature's AddRenderPasses. RenderCamera empties the queue before
// asking the features, so a pass added earlier is dropped. The queue holds plain pointers, so a
// pass must live until the camera is finished.
void ScriptableRenderer::EnqueuePass(ScriptableRenderPass* pass) {
  if (pass) queue_.push_back(pass);
}

CullingResults ScriptableRenderer::CullView(const Matrix4x4& viewProjection, const Vector3& eye,
                                            LayerMask layers, const std::vector<QueuedDraw>* queued) {
  CullingResults results;
  const Frustum frustum = Frustum::FromViewProjection(viewProjection);
  for (const Renderer* r : Renderer::allRenderers()) {
    if (!r->isActiveAndEnabled() || !layers.Contains(r->gameObject()->layer())) continue;
    const Mesh* mesh = r->renderMesh();
    if (!mesh) continue;
    Bounds b = r->bounds();
    if (!frustum.Intersects(b.center, b.extents)) continue;
    results.visibleRenderers.push_back({r, mesh, r->localToWorldMatrix(), Vector3::Distance(b.center, eye)});
  }
  if (queued)
    for (const QueuedDraw& q : *queued)
      if (layers.Contains(q.layer) && (!q.bounded || frustum.Intersects(q.bounds.center, q.bounds.extents)))
        results.queuedDraws.push_back(&q);
  return results;
}

void ScriptableRenderer::RenderCamera(Camera& camera, ScriptableRenderContext& context,
                                      const std::vector<QueuedDraw>& queued) {
  static const int kCameraColor = PropertyToID("_CameraColorTexture");
  static const int kCameraPos = PropertyToID("sf_WorldSpaceCameraPos");
  static const int kTime = PropertyToID("sf_Time");
  static const int kLightDirection = PropertyToID("sf_MainLightDirection");
  static const int kLightColor = PropertyToID("sf_MainLightColor");
  static const int kAmbient = PropertyToID("sf_AmbientColor");

  RenderDevice& device = context.device();
  const Rect pr = camera.pixelRect();
  const RectInt pixel{int(pr.x), int(pr.y), int(pr.width), int(pr.height)};
  if (pixel.width <= 0 || pixel.height <= 0) return;

  RenderingData data;
  CameraData& cd = data.cameraData;
  cd.camera = &camera;
  cd.renderer = this;
  cd.pixelRect = pixel;
  cd.cameraTargetDescriptor = {pixel.width, pixel.height,         TextureFormat::RGBA8,
                               true,        FilterMode::Bilinear, WrapMode::Clamp};
  cd.postProcessEnabled = camera.renderPostProcessing;
  cd.viewMatrix = camera.worldToCameraMatrix();
  cd.projectionMatrix = camera.projectionMatrix();
  cd.worldSpaceCameraPos = camera.gameObject()->transform().position();

  VolumeManager::Ins().stack().Update(&camera);

  const Vector3 eye = cd.worldSpaceCameraPos;
  Shader::SetGlobalVector(kCameraPos, Vector4(eye, 1.0f));
  const float t = Time::time();
  Shader::SetGlobalVector(kTime, Vector4(t / 20.0f, t, t * 2.0f, t * 3.0f));
  if (const Light* light = Light::mainLight()) {
    Vector3 toward = -light->gameObject()->transform().forward();
    Shader::SetGlobalVector(kLightDirection, Vector4(toward, 0.0f));
    Shader::SetGlobalColor(kLightColor, light->color * light->intensity);
  } else {
    Shader::SetGlobalVector(kLightDirection, Vector4(0, 1, 0, 0));
    Shader::SetGlobalColor(kLightColor, Color(0, 0, 0, 1));
  }
  Shader::SetGlobalColor(kAmbient, Light::ambientColor());

  queue_.clear();
  for (auto& feature : data_.features)
    if (feature && feature->isActive) feature->AddRenderPasses(*this, data);
  cd.blockSize = std::max(cd.blockSize, 1);
  if (cd.blockSize > 1) {
    // One texel per block; the blocks start at the viewport's bottom-left corner, and the projection is
    // widened so that the cut-off blocks at the top and right line up with the screen's.
    const int b = cd.blockSize;
    const int columns = (pixel.width + b - 1) / b, rows = (pixel.height + b - 1) / b;
    cd.cameraTargetDescriptor.width = columns;
    cd.cameraTargetDescriptor.height = rows;
    cd.cameraTargetDescriptor.filter = FilterMode::Point;
    const float sx = float(pixel.width) / float(columns * b), sy = float(pixel.height) / float(rows * b);
    Matrix4x4 widen = Matrix4x4::identity();
    widen(0, 0) = sx;
    widen(0, 3) = sx - 1.0f;
    widen(1, 1) = sy;
    widen(1, 3) = sy - 1.0f;
    cd.projectionMatrix = widen * cd.projectionMatrix;
  }
  data.cullResults =
      CullView(cd.projectionMatrix * cd.viewMatrix, cd.worldSpaceCameraPos, camera.cullingMask, &queued);

  const bool offscreen = !queue_.empty() || cd.blockSize > 1 || cd.secondColor.id || cd.finalBlitMaterial;
  for (auto& builtin : builtins_) {
    if (builtin->kind() == BuiltinPass::Kind::DepthPrepass && !data_.depthPrepass) continue;
    if (builtin->kind() == BuiltinPass::Kind::FinalBlit && !offscreen) continue;
    queue_.push_back(builtin.get());
  }
  std::stable_sort(queue_.begin(), queue_.end(),
                   [](const ScriptableRenderPass* a, const ScriptableRenderPass* b) {
                     return int(a->renderPassEvent) < int(b->renderPassEvent);
                   });

  // The camera colour: offscreen when passes may read or replace it, else the destination itself.
  std::shared_ptr<RenderTexture> destination = camera.targetTexture;
  const bool fullDestination = pixel.x == 0 && pixel.y == 0 && pixel.width == camera.targetWidth() &&
                               pixel.height == camera.targetHeight();
  std::shared_ptr<RenderTexture> colour, second;
  RectInt colourViewport = pixel;
  if (offscreen) {
    context.BeginCamera(&cd, nullptr);
    context.Measure("CameraClear", [&] {
      context.GetTemporary(kCameraColor, cd.cameraTargetDescriptor);  // fresh: the background colour
      colour = context.Resolve(kCameraColor, colour) ? colour : nullptr;
      if (cd.secondColor.id) {
        RenderTextureDescriptor d = cd.cameraTargetDescriptor;
        d.depth = false;
        second = context.GetClearedTemporary(cd.secondColor.id, d, cd.secondColor.clearColor);
      }
      device.SetRenderTarget(colour.get());  // the statistics name the camera colour's size
    });
    colourViewport = {0, 0, colour ? colour->width() : pixel.width, colour ? colour->height() : pixel.height};
    // Depth-only and no-clear cameras draw over what their target already shows.
    if (!ClearsColour(camera.clearFlags) && fullDestination)
      context.Measure("CameraLoad", [&] { device.Blit(destination.get(), colour.get()); });
    context.BeginCamera(&cd, colour);
  } else {
    colour = destination;
    context.BeginCamera(&cd, colour);
    context.Measure("CameraClear", [&] {
      device.SetRenderTarget(colour.get());
      device.SetViewport(pixel);
      if (camera.clearFlags != CameraClearFlags::Nothing)
        device.Clear(ClearsColour(camera.clearFlags), true, camera.backgroundColor);
    });
  }

  CommandBuffer* setup = CommandBufferPool::Get("CameraSetup");
  for (ScriptableRenderPass* pass : queue_)
    pass->OnCameraSetup(*setup, data);
  context.Measure("CameraSetup", [&] { context.ExecuteCommandBuffer(*setup); });
  CommandBufferPool::Release(setup);

  const ScriptableRenderPass* opaques = builtins_[1].get();
  for (ScriptableRenderPass* pass : queue_) {
    const std::string& name =
        pass->passName.empty() ? Cat("pass@", int(pass->renderPassEvent)) : pass->passName;
    context.Measure(name, [&] {
      device.SetRenderTarget(colour.get(), pass == opaques ? second.get() : nullptr);
      device.SetViewport(colourViewport);
      device.SetViewProjection(cd.viewMatrix, cd.projectionMatrix);
      if (pass == builtins_.back().get()) {
        // Final copy; passes after it draw onto the destination.
        device.Blit(colour.get(), destination.get(), cd.finalBlitMaterial, cd.finalBlitPass, &pixel);
        colour = destination;
        colourViewport = pixel;
        context.BeginCamera(&cd, colour);
        return;
      }
      if (pass->clearFlag() != ClearFlag::None)
        device.Clear(HasFlag(pass->clearFlag(), ClearFlag::Color),
                     HasFlag(pass->clearFlag(), ClearFlag::Depth), pass->clearColor());
      pass->Execute(context, data);
    });
  }

  CommandBuffer* cleanup = CommandBufferPool::Get("FrameCleanup");
  for (ScriptableRenderPass* pass : queue_)
    pass->FrameCleanup(*cleanup);
  context.ExecuteCommandBuffer(*cleanup);
  CommandBufferPool::Release(cleanup);
  if (cd.secondColor.id) context.ReleaseTemporary(cd.secondColor.id);
  if (offscreen) context.ReleaseTemporary(kCameraColor);
  context.BeginCamera(nullptr, nullptr);
  queue_.clear();
}

}  // namespace engine
