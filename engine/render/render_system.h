#pragma once
// The render system: the device, the renderer with its features, and the frame's render step. Attached to
// the app, it runs at the render point of every frame: each enabled camera through the pipeline (lowest
// depth first), then the overlays (the UI canvas), a requested screenshot, and present.
//
//   engine::RenderSystem render(engine::CreateRenderDeviceWithFallback(settings));
//   render.renderer().AddFeature(std::make_shared<MyFeature>());
//   render.AttachTo(app);
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/render_device.h"
#include "engine/render/render_pipeline.h"

namespace engine {

class App;

class RenderSystem {
 public:
  // A null device is replaced by the null backend, so the system always has one.
  explicit RenderSystem(std::unique_ptr<RenderDevice> device, RendererData data = {});
  // Draws on a device someone else owns (tests, tools); it must outlive the system.
  explicit RenderSystem(RenderDevice& device, RendererData data = {});
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The most recently made system still alive, or null.
  static RenderSystem* Current();

  RenderDevice& device() { return *device_; }

  // Losing the GPU context (the phone can take it while the app is away): the device is made again by
  // the factory, and every mesh, texture, shader and target is made again on it from its own data (or its
  // source) at its next use; what the renderer keeps from frame to frame notices by the device's serial.
  // Without a factory a lost context is only logged.
  // The factory hears the size the lost device had.
  using DeviceFactory = std::function<std::unique_ptr<RenderDevice>(int width, int height)>;
  void SetDeviceFactory(DeviceFactory factory) { factory_ = std::move(factory); }
  // Marks the context lost: the device is made again before the next frame is drawn.
  void DeviceLost() { lost_ = true; }
  // Destroys the device, then makes a new one with the factory (the null device if that fails); true when
  // a GPU device came back.
  bool RecreateDevice();
  ScriptableRenderer& renderer() { return renderer_; }
  TemporaryTargets& temporaryTargets() { return temporaries_; }

  // Renders at the app's render point every frame until this system or the app goes.
  void AttachTo(App& app);
  // One frame: begin, cameras, overlays, screenshot, present.
  void RenderFrame();
  // One camera through the pipeline, now, into its target.
  void RenderCamera(Camera& camera);

  // Drawn after the cameras, in the order added (the UI). Returns a handle for RemoveOverlay.
  int AddOverlay(std::function<void(RenderDevice&)> draw);
  void RemoveOverlay(int handle);
  // Written after the overlays of the next frame, before present; `done` then hears whether it was.
  void RequestScreenshot(std::filesystem::path path, std::function<void(bool written)> done = nullptr);

  // The passes of the last frame rendered that did work, in order: every camera's, then "Overlay" (the
  // overlays, such as the UI).
  const std::vector<PassStats>& passStats() const { return context_.passStats(); }
  // Sums over every frame rendered so far, for per-frame means.
  struct PipelineTotals {
    int64_t frames = 0;
    int64_t drawCalls = 0;  // after splitting instanced draws
    int64_t passes = 0;     // that did work
    int64_t fullScreenPasses = 0;
    int64_t triangles = 0;
  };
  const PipelineTotals& pipelineTotals() const { return totals_; }

  // The frame's queued draws (see graphics.h); cleared when the frame's rendering ends.
  void Queue(QueuedDraw draw) { queued_.push_back(std::move(draw)); }
  const std::vector<QueuedDraw>& queuedDraws() const { return queued_; }

 private:
  std::unique_ptr<RenderDevice> owned_;
  DeviceFactory factory_;
  bool lost_ = false;
  RenderDevice* device_;
  ScriptableRenderer renderer_;
  TemporaryTargets temporaries_;
  ScriptableRenderContext context_;
  std::vector<std::pair<int, std::function<void(RenderDevice&)>>> overlays_;
  int nextOverlay_ = 1;
  std::filesystem::path screenshot_;
  std::function<void(bool)> screenshotDone_;
  std::vector<QueuedDraw> queued_;
  PipelineTotals totals_;
  App* app_ = nullptr;
  int hook_ = 0;
  int notices_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  RenderSystem* previous_ = nullptr;
};

// The size of the screen (the current render system's default framebuffer; 1080 × 1920 without one).
namespace Screen {
int width();
int height();
}  // namespace Screen

}  // namespace engine
