// Null backend: every hook is a no-op; the shared front end does the validation and recording.
#include "engine/render/null_device.h"

namespace engine {

namespace {

class NullDevice final : public RenderDevice {
 public:
  explicit NullDevice(const DeviceSettings& settings) : RenderDevice(settings, GraphicsApi::None) {
    SetDrawRecording(true);
  }
  std::string description() const override { return "null (no GPU)"; }

 protected:
  void OnResize(int, int) override {}
  void OnSetRenderTarget(RenderTexture*, RenderTexture*) override {}
  void OnSetViewport(const RectInt&) override {}
  void OnClear(bool, bool, const Color&, float) override {}
  void OnDraw(const DrawChunk&) override {}
  void OnBlit(const TextureBase*, RenderTexture*, const Material*, int) override {}
  bool OnReadPixels(const RenderTexture*, const RectInt&, Texture&) override { return false; }
  void OnWritePixels(RenderTexture*, const RectInt&, std::span<const uint8_t>) override {}
  bool OnPrepareShader(const Shader&) override { return true; }
};

}  // namespace

std::unique_ptr<RenderDevice> CreateNullDevice(const DeviceSettings& settings) {
  DeviceSettings s = settings;
  // Overwritten in a copy, so the device's settings name the null backend whatever the caller
  // asked for.
  s.backend = DeviceBackend::Null;
  return std::make_unique<NullDevice>(s);
}

}  // namespace engine
