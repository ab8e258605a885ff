// The frame's render step.
#include "engine/render/render_system.h"

#include "engine/app/app.h"
#include "engine/platform/log.h"
#include "engine/render/null_device.h"

namespace engine {

namespace {
// The slot is returned by reference, so the constructors and the destructor assign through the
// call; it holds null until a system is made.
RenderSystem*& CurrentSystem() {
  static RenderSystem* current = nullptr;
  return current;
}

std::unique_ptr<RenderDevice> OrNull(std::unique_ptr<RenderDevice> device) {
  if (device) return device;
  Log::Warning("RenderSystem: no device given; drawing on the null device");
  return CreateNullDevice(DeviceSettings{});
}
}  // namespace

// Members initialise in declaration order, so `owned_` and `device_` are set before `context_`
// dereferences the device.
RenderSystem::RenderSystem(std::unique_ptr<RenderDevice> device, RendererData data)
    : owned_(OrNull(std::move(device))),
      device_(owned_.get()),
      renderer_(std::move(data)),
      context_(*device_, temporaries_) {
  RegisterRenderComponents();
  previous_ = CurrentSystem();
  CurrentSystem() = this;
}

RenderSystem::RenderSystem(RenderDevice& device, RendererData data)
    : device_(&device), renderer_(std::move(data)), context_(*device_, temporaries_) {
  RegisterRenderComponents();
  previous_ = CurrentSystem();
  CurrentSystem() = this;
}

RenderSystem::~RenderSystem() {
  *alive_ = false;
  if (app_) {
    app_->RemoveHook(hook_);
    app_->RemoveNoticeHook(notices_);
  }
  if (CurrentSystem() == this) CurrentSystem() = previous_;
}

RenderSystem* RenderSystem::Current() {
  return CurrentSystem();
}

void RenderSystem::AttachTo(App& app) {
  if (app_) {
    app_->RemoveHook(hook_);
    app_->RemoveNoticeHook(notices_);
  }
  app_ = &app;
  hook_ = app.AddHook(FramePhase::Render, HookOrder::kRender, [this] {
    if (!app_ || !app_->inBackground()) RenderFrame();  // in the background there is nothing to draw on
  });
  notices_ = app.AddNoticeHook([this](PlatformNotice notice) {
    if (notice == PlatformNotice::GpuContextLost) DeviceLost();
  });
  // The app may end first: then there is no hook left to remove.
  std::shared_ptr<bool> alive = alive_;
  app.OnTeardown([this, alive] {
    if (*alive) app_ = nullptr;
  });
}

bool RenderSystem::RecreateDevice() {
  lost_ = false;
  if (!factory_ || !owned_) {
    Log::Error("RenderSystem: the GPU context is lost and there is no way to make the device again");
    return false;
  }
  const uint64_t lostSerial = device_->serial();
  const int width = device_->width(), height = device_->height();
  // The old device goes first, with its context and every GPU object it made (a phone's window has room
  // for one context).
  temporaries_.Clear();
  owned_.reset();
  owned_ = OrNull(factory_(width, height));
  device_ = owned_.get();
  context_.SetDevice(*device_);
  const bool gpu = device_->backend() != DeviceBackend::Null;
  const std::string what =
      Cat("RenderSystem: the lost device ", lostSerial, " made again as ", device_->description());
  if (gpu)
    Log::Info(what);
  else
    Log::Error(what);
  return gpu;
}

void RenderSystem::RenderFrame() {
  if (lost_) RecreateDevice();
  device_->BeginFrame();
  context_.ClearPassStats();
  for (Camera* camera : Camera::allCameras())
    RenderCamera(*camera);
  device_->SetRenderTarget(nullptr);
  context_.Measure("Overlay", [this] {
    for (size_t i = 0; i < overlays_.size(); ++i) {
      auto draw = overlays_[i].second;  // an overlay may add or remove overlays
      draw(*device_);
    }
  });
  if (!screenshot_.empty()) {
    bool written = device_->SaveScreenshotPNG(screenshot_);
    if (written) Log::Info(Cat("Screenshot written to ", screenshot_.string()));
    screenshot_.clear();
    if (auto done = std::move(screenshotDone_)) done(written);
    screenshotDone_ = nullptr;
  }
  device_->Present();
  ++totals_.frames;
  totals_.drawCalls += device_->frameStats().gpuDrawCalls;
  totals_.triangles += device_->frameStats().triangles;
  for (const PassStats& pass : context_.passStats()) {
    ++totals_.passes;
    totals_.fullScreenPasses += pass.fullScreen;
  }
  temporaries_.EndFrame();
  queued_.clear();
}

void RenderSystem::RenderCamera(Camera& camera) {
  renderer_.RenderCamera(camera, context_, queued_);
}

// Handles count up from 1 and don't shift when others are removed, unlike positions in the list.
int RenderSystem::AddOverlay(std::function<void(RenderDevice&)> draw) {
  int handle = nextOverlay_++;
  overlays_.emplace_back(handle, std::move(draw));
  return handle;
}

void RenderSystem::RemoveOverlay(int handle) {
  std::erase_if(overlays_, [handle](const auto& o) { return o.first == handle; });
}

void RenderSystem::RequestScreenshot(std::filesystem::path path, std::function<void(bool written)> done) {
  screenshot_ = std::move(path);
  screenshotDone_ = std::move(done);
}

namespace Screen {
int width() {
  RenderSystem* system = RenderSystem::Current();
  return system ? system->device().width() : 1080;
}
int height() {
  RenderSystem* system = RenderSystem::Current();
  return system ? system->device().height() : 1920;
}
}  // namespace Screen

}  // namespace engine
