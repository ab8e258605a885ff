#pragma once
// The forward pipeline per camera, and what render features plug into it.
//
// For each camera (lowest depth first): the volume stack takes the camera's volumes; the renderers on the
// camera's culling layers inside its view are culled; every active feature of the renderer's
// configuration enqueues its passes; then the frame runs in this order, each pass at its event:
//
//   camera clear
//   BeforeRendering · BeforeRenderingPrePasses · [depth pre-pass] · AfterRenderingPrePasses
//   BeforeRenderingOpaques · [opaques, front to back] · AfterRenderingOpaques
//   BeforeRenderingTransparents · [transparents, back to front] · AfterRenderingTransparents
//   BeforeRenderingPostProcessing · [post-processing] · AfterRenderingPostProcessing
//   [the camera colour onto the camera's target] · AfterRendering
//   FrameCleanup of every pass
//
// Passes of one event run in the order they were enqueued (features in list order). A pass draws into the
// camera colour and depth unless it binds another target; ConfigureClear clears that target first. When a
// camera has passes (or a block size or second colour target, below), its colour is an offscreen target
// (the camera target description), copied to the screen or target texture at the end; otherwise it
// renders straight there. The context runs command buffers and renderer draws at once, in call order.
//
// Features shape the camera in AddRenderPasses through CameraData:
//   blockSize          the camera colour holds one texel per block × block pixels of the viewport
//                      (rounded up; the projection is widened so the last, cut-off block lines up), and
//                      is sampled point-wise; the final copy scales it up.
//   finalBlitMaterial  the final copy onto the destination goes through this material pass (the camera
//                      colour as _MainTex) instead of a plain copy: the frame's last pass.
//   secondColor        a second colour target beside the camera colour, cleared and drawn by the opaques
//                      (fragment output 1 of passes with Outputs=2, for renderers that pass its filter);
//                      visible to shaders under its property id from then until the camera ends.
//
// The renderer notes each pass that did work (its name, target size, draws, triangles, full-screen
// draws) in the frame's pass statistics (PassStats).
#include <memory>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_device.h"

namespace engine {

class RenderDevice;
class ScriptableRenderer;
class TemporaryTargets;

enum class RenderPassEvent : int {
  BeforeRendering = 0,
  BeforeRenderingPrePasses = 150,
  AfterRenderingPrePasses = 200,
  BeforeRenderingOpaques = 250,
  AfterRenderingOpaques = 300,
  BeforeRenderingTransparents = 450,
  AfterRenderingTransparents = 500,
  BeforeRenderingPostProcessing = 550,
  AfterRenderingPostProcessing = 600,
  AfterRendering = 1000,
};

enum class SortingCriteria { None, CommonOpaque, CommonTransparent };

struct RenderQueueRange {
  int lowerBound = 0;
  int upperBound = 5000;
  static RenderQueueRange all() { return {0, 5000}; }
  static RenderQueueRange opaque() { return {0, 2500}; }
  static RenderQueueRange transparent() { return {2501, 5000}; }
  bool Contains(int queue) const { return queue >= lowerBound && queue <= upperBound; }
};

struct FilteringSettings {
  RenderQueueRange renderQueueRange = RenderQueueRange::all();
  LayerMask layerMask = LayerMask::Everything();
  uint32_t renderingLayerMask = 0xffffffffu;
};

struct DrawingSettings {
  // LightMode tags: each pass of a material's shader with one of them draws, in this order.
  std::vector<std::string> shaderPassNames;
  SortingCriteria sorting = SortingCriteria::CommonOpaque;
  // When set, every selected renderer draws once per sub-mesh with this material's pass instead.
  const Material* overrideMaterial = nullptr;
  int overrideMaterialPassIndex = 0;
  // When set, the renderers that pass this filter also write the bound second colour target.
  const FilteringSettings* secondColorFilter = nullptr;
};

struct VisibleRenderer {
  const Renderer* renderer;
  const Mesh* mesh;
  Matrix4x4 localToWorld;
  float distance;  // camera to bounds centre
};

// A draw queued through Graphics for this frame's cameras.
struct QueuedDraw {
  const Mesh* mesh;
  int subMesh;
  const Material* material;
  std::vector<Matrix4x4> matrices;
  MaterialPropertyBlock block;
  int layer;
  bool instanced;
  bool bounded = false;  // a camera whose view misses `bounds` (world space) leaves the draw out
  Bounds bounds{};
};

struct CullingResults {
  std::vector<VisibleRenderer> visibleRenderers;
  std::vector<const QueuedDraw*> queuedDraws;  // on the camera's culling layers
};

struct SecondColorTarget {
  int id = 0;  // property id of the temporary target; 0: none
  Color clearColor{0, 0, 0, 0};
  FilteringSettings filter;  // the renderers that write it
};

struct CameraData {
  Camera* camera = nullptr;
  ScriptableRenderer* renderer = nullptr;
  // The camera colour's size and format: the viewport's, until features set a block size.
  RenderTextureDescriptor cameraTargetDescriptor;
  RectInt pixelRect;  // the viewport on the destination, in pixels
  int blockSize = 1;
  const Material* finalBlitMaterial = nullptr;
  int finalBlitPass = 0;
  SecondColorTarget secondColor;
  bool postProcessEnabled = false;
  SortingCriteria defaultOpaqueSortFlags = SortingCriteria::CommonOpaque;
  Matrix4x4 viewMatrix = Matrix4x4::identity();
  Matrix4x4 projectionMatrix = Matrix4x4::identity();
  Vector3 worldSpaceCameraPos;
};

struct RenderingData {
  CameraData cameraData;
  CullingResults cullResults;
};

// One pass of a frame that did work, as the pipeline saw it.
struct PassStats {
  std::string name;
  int width = 0, height = 0;  // of the target it drew into last
  int drawCalls = 0;          // after splitting instanced draws
  int64_t triangles = 0;
  int fullScreen = 0;  // full-screen draws (blits over the whole target)
  int clears = 0;
};

class ScriptableRenderContext : public CommandExecutor {
 public:
  ScriptableRenderContext(RenderDevice& device, TemporaryTargets& temporaries);

  // Runs the buffer's commands now.
  void ExecuteCommandBuffer(const CommandBuffer& buffer) { buffer.Execute(*this); }
  // Draws the culled renderers that pass the filter, into the current target.
  void DrawRenderers(const CullingResults& cull, const DrawingSettings& drawing,
                     const FilteringSettings& filter);
  // Work is done as it is issued; kept for the shape of pass code.
  void Submit() {}

  RenderDevice& device() override { return *device_; }
  // Draws on another device from now on (the render system replaced its device).
  void SetDevice(RenderDevice& device) { device_ = &device; }
  bool Resolve(const RenderTargetIdentifier& target, std::shared_ptr<RenderTexture>& texture) override;
  RenderTextureDescriptor cameraTargetDescriptor() override;
  void GetTemporary(int id, const RenderTextureDescriptor& descriptor) override;
  void ReleaseTemporary(int id) override;

  // Engine internal: the camera being drawn and its colour target (null: the screen).
  void BeginCamera(const CameraData* camera, std::shared_ptr<RenderTexture> colour);
  const std::shared_ptr<RenderTexture>& cameraColor() const { return cameraColor_; }
  // Engine internal: a temporary target cleared to `clear` (colour, and depth when it has one).
  std::shared_ptr<RenderTexture> GetClearedTemporary(int id, const RenderTextureDescriptor& descriptor,
                                                     const Color& clear);

  // The passes of the frame so far that did work; the render system starts each frame afresh.
  const std::vector<PassStats>& passStats() const { return passStats_; }
  void ClearPassStats() { passStats_.clear(); }
  // Runs `work` and notes it under `name` when it drew, blitted or cleared anything.
  template <class Work>
  void Measure(const std::string& name, Work&& work) {
    const FrameStats before = DeviceStats();
    work();
    NotePass(name, before);
  }

 private:
  FrameStats DeviceStats() const;
  void NotePass(const std::string& name, const FrameStats& before);

  RenderDevice* device_;
  TemporaryTargets& temporaries_;
  const CameraData* camera_ = nullptr;
  std::shared_ptr<RenderTexture> cameraColor_;
  std::vector<PassStats> passStats_;
};

class ScriptableRenderPass {
 public:
  virtual ~ScriptableRenderPass() = default;

  RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;
  std::string passName;  // in the frame's pass statistics
  // Clears the pass's target before it runs.
  void ConfigureClear(ClearFlag flag, const Color& color) {
    clearFlag_ = flag;
    clearColor_ = color;
  }
  ClearFlag clearFlag() const { return clearFlag_; }
  const Color& clearColor() const { return clearColor_; }

  // Before any pass of the camera executes.
  virtual void OnCameraSetup(CommandBuffer&, const RenderingData&) {}
  virtual void Execute(ScriptableRenderContext& context, RenderingData& renderingData) = 0;
  // After the camera has rendered: release what the pass obtained.
  virtual void FrameCleanup(CommandBuffer&) {}

  // Drawing settings for these tags with the camera's sorting.
  static DrawingSettings CreateDrawingSettings(const std::vector<std::string>& shaderTags,
                                               const RenderingData& renderingData, SortingCriteria sorting);

 private:
  ClearFlag clearFlag_ = ClearFlag::None;
  Color clearColor_{0, 0, 0, 0};
};

class ScriptableRendererFeature {
 public:
  virtual ~ScriptableRendererFeature() = default;
  std::string name;
  bool isActive = true;
  // Once, when the feature joins a renderer.
  virtual void Create() = 0;
  // For every camera and frame.
  virtual void AddRenderPasses(ScriptableRenderer& renderer, RenderingData& renderingData) = 0;
};

// The renderer's configuration.
struct RendererData {
  std::vector<std::shared_ptr<ScriptableRendererFeature>> features;
  bool depthPrepass = false;  // draw the opaques' DepthOnly passes before the opaques
  std::vector<std::string> forwardShaderTags = {"SRPDefaultUnlit", "UniversalForward", "UniversalForwardOnly",
                                                "LightweightForward"};
};

class ScriptableRenderer {
 public:
  explicit ScriptableRenderer(RendererData data = {});
  ~ScriptableRenderer();

  // Adds a feature (Create runs now).
  void AddFeature(std::shared_ptr<ScriptableRendererFeature> feature);
  const RendererData& data() const { return data_; }
  RendererData& data() { return data_; }

  // For features, while the camera is being set up.
  void EnqueuePass(ScriptableRenderPass* pass);
  RenderTargetIdentifier cameraColorTarget() const { return BuiltinRenderTextureType::CameraTarget; }
  RenderTargetIdentifier cameraDepthTarget() const { return BuiltinRenderTextureType::CameraTarget; }

  // Engine internal: renders one camera, with the frame's queued draws.
  void RenderCamera(Camera& camera, ScriptableRenderContext& context, const std::vector<QueuedDraw>& queued);

  // The active renderers on `layers` inside a view (for a pass that draws the scene from a view of its
  // own), with the distances from `eye`.
  static CullingResults CullView(const Matrix4x4& viewProjection, const Vector3& eye, LayerMask layers,
                                 const std::vector<QueuedDraw>* queued = nullptr);

 private:
  class BuiltinPass;

  RendererData data_;
  std::vector<ScriptableRenderPass*> queue_;
  std::vector<std::unique_ptr<BuiltinPass>> builtins_;
};

// Temporary render targets by property id, drawn from a pool of released ones (engine internal).
class TemporaryTargets {
 public:
  std::shared_ptr<RenderTexture> Get(int id, const RenderTextureDescriptor& descriptor);
  void Release(int id);
  std::shared_ptr<RenderTexture> Find(int id) const;
  // Frees pooled targets not used for a while (call once per frame).
  void EndFrame();
  // Frees every target, held or pooled (their device is going).
  void Clear();
  size_t heldCount() const { return held_.size(); }
  size_t pooledCount() const { return free_.size(); }

 private:
  struct Pooled {
    std::shared_ptr<RenderTexture> texture;
    int idleFrames = 0;
  };
  std::vector<std::pair<int, std::shared_ptr<RenderTexture>>> held_;
  std::vector<Pooled> free_;
};

}  // namespace engine
