#pragma once
// The GL device: one implementation for GL 3.3 core and GL ES 3.0, over a window or an EGL context.
// Internal to engine/render. Sections: GPU copies of resources · programs · the device.
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/gl_context.h"
#include "engine/render/gl/gl_program_cache.h"
#include "engine/render/render_device.h"

namespace engine::gl {

// Shared by a device and every GPU copy it made; GPU copies free their objects only while it is alive.
struct DeviceLife {
  bool alive = true;
  GlContext* context = nullptr;
};

// Base of the GPU copies: frees GL objects in the owning device's context, then gives the current
// context back to whoever had it.
struct GlData : GpuData {
  std::shared_ptr<DeviceLife> life;
  template <class Free>
  void FreeWith(Free free) {
    if (!life || !life->alive) return;
    GlContext* previous = GlContext::Current();
    life->context->MakeCurrent();
    free();
    if (previous && previous != life->context) previous->MakeCurrent();
  }
};

struct GlMeshData final : GlData {
  ~GlMeshData() override;
  GLuint vao = 0, vbo = 0, ibo = 0;
  struct Range {
    GLsizei count;
    size_t offset;  // bytes into the index buffer
  };
  std::vector<Range> ranges;
  bool valid = false;
};

struct GlTextureData final : GlData {
  ~GlTextureData() override;
  GLuint texture = 0;
};

struct GlTargetData final : GlData {
  ~GlTargetData() override;
  GLuint framebuffer = 0, texture = 0, depth = 0;
  bool valid = false;
  // This target with a second colour texture beside it (made on first use with that texture).
  GLuint pairFramebuffer = 0, pairTexture = 0;
};

struct GlUniform {
  enum class Kind { Value, Sampler, TexelSize, MatrixV, MatrixP, MatrixVP, ObjectToWorld, ScreenParams };
  Kind kind = Kind::Value;
  GLint location = -1;
  GLenum type = 0;
  GLint count = 1;  // array length
  int id = 0;       // property id (the sampler's for TexelSize)
  int unit = -1;    // texture unit of a sampler
};

struct GlProgram {
  enum class State { Unbuilt, Ready, Failed };
  State state = State::Unbuilt;
  GLuint id = 0;
  std::vector<GlUniform> uniforms;  // samplers first
  std::vector<int> instancedIds;    // property id per instance vector input
};

struct GlShaderData final : GlData {
  ~GlShaderData() override;
  std::vector<GlProgram> programs;  // [pass * 2 + instanced]
};

class GlDevice final : public RenderDevice {
 public:
  static std::unique_ptr<RenderDevice> Create(const DeviceSettings& settings);
  GlDevice(const DeviceSettings& settings, std::unique_ptr<GlContext> context);
  ~GlDevice() override;
  std::string description() const override;
  void* nativeWindow() const override { return context_->nativeWindow(); }
  bool fullscreen() const override { return context_->fullscreen(); }
  void SetFullscreen(bool on) override { context_->SetFullscreen(on); }
  Vector2Int windowSize() const override;

 protected:
  void OnBeginFrame() override;
  void OnPresent() override;
  void OnResize(int width, int height) override;
  void OnSetRenderTarget(RenderTexture* target, RenderTexture* secondColor) override;
  void OnSetViewport(const RectInt& viewport) override;
  void OnClear(bool clearColor, bool clearDepth, const Color& color, float depth) override;
  void OnDraw(const DrawChunk& chunk) override;
  void OnBlit(const TextureBase* source, RenderTexture* dest, const Material* material, int pass) override;
  bool OnReadPixels(const RenderTexture* source, const RectInt& rect, Texture& dest) override;
  void OnWritePixels(RenderTexture* dest, const RectInt& rect, std::span<const uint8_t> rgba) override;
  bool OnPrepareShader(const Shader& shader) override;

 private:
  bool Initialise();
  void EnsureCurrent() { context_->MakeCurrent(); }
  template <class Data>
  Data* OwnData(const GpuResource& resource);
  template <class Data>
  Data* MakeData(const GpuResource& resource);

  // GPU copies (gl_resources.cpp); null when the resource cannot be used.
  GlMeshData* UseMesh(const Mesh& mesh);
  GLuint UseTexture(const TextureBase& texture);
  GlTargetData* UseTarget(const RenderTexture& target);
  // The framebuffer of `target` with `second`'s colour as attachment 1; 0 when it cannot be made.
  GLuint UsePairFramebuffer(GlTargetData& target, const RenderTexture& second);
  // Draw buffer 1 on or off while a pair framebuffer is bound.
  void WriteSecondColor(bool on);
  void ApplySampling(GLuint texture, const TextureBase& source);
  void UploadMipChain(int width, int height, const uint8_t* base);
  void AllocateDefaultFramebuffer(int width, int height);
  void ClearNewFramebuffer();
  // The window itself, unless the frame is drawn apart to be shown with bars (see FollowWindow).
  GLuint DefaultFramebuffer() const { return context_->hasWindow() && !barred_ ? 0 : defaultFramebuffer_; }
  // Window: the default framebuffer follows the drawable; a drawable outside the frame's shape gets a
  // framebuffer of the frame's size, shown centred with bars at present.
  void FollowWindow();
  void PresentWithBars();

  // Programs (gl_program.cpp).
  GlProgram* UseProgram(const Shader& shader, int pass, bool instanced);
  bool BuildProgram(const Shader& shader, int pass, bool instanced, GlProgram& program);
  // A linked program from the stage sources (0, logged once, if they don't compile or link); kept in the
  // program cache when there is one.
  GLuint LinkProgram(const std::string& vertex, const std::string& fragment, const std::string& where);
  // The program from the cache, or 0 when it has none the driver takes.
  GLuint LoadCachedProgram(const std::string& vertex, const std::string& fragment);
  // `blit`: camera matrices are identity and `mainTex` is bound as _MainTex.
  void ApplyUniforms(const GlProgram& program, const Material* material, const MaterialPropertyBlock* block,
                     const Matrix4x4& objectToWorld, bool blit, const TextureBase* mainTex);
  void SetValueUniform(const GlUniform& uniform, const PropertyValue* value);
  const TextureBase* DefaultTexture(const Material* material, int id) const;
  void UploadInstanceData(const GlProgram& program, const DrawChunk& chunk);
  const PropertyValue* Lookup(int id, const Material* material, const MaterialPropertyBlock* block) const;

  void ApplyState(const RenderState& state);
  void DrawFullscreen(const Material& material, int pass, const TextureBase* source);
  const TextureBase* CopyToScratch(const RenderTexture* source);

  std::unique_ptr<GlContext> context_;
  std::shared_ptr<DeviceLife> life_;
  ProgramCache programCache_;
  std::string renderer_, version_;
  bool floatRenderable_ = true, floatLinear_ = true;
  GLuint defaultFramebuffer_ = 0, defaultColor_ = 0, defaultDepth_ = 0;
  bool barred_ = false;
  RectInt shown_;  // where the frame sits in the window's drawable while barred_
  GLuint instanceBuffer_ = 0;
  std::vector<float> instanceStaging_;
  std::vector<float> uniformScratch_;
  bool targetValid_ = true;
  const RenderTexture* boundTarget_ = nullptr;
  GLuint boundFramebuffer_ = 0;
  bool pairBound_ = false;
  bool secondDrawBuffer_ = false;  // draw buffer 1 of the bound pair framebuffer is on

  // Built-in resources, freed before the context.
  std::unique_ptr<Texture> white_, black_, gray_, bump_;
  std::unique_ptr<Mesh> fullscreenTriangle_;
  std::unique_ptr<Material> copyMaterial_;
  std::unique_ptr<RenderTexture> scratch_;

  struct StateCache {
    bool known = false;
    RenderState state;
  } stateCache_;
};

template <class Data>
Data* GlDevice::OwnData(const GpuResource& resource) {
  auto* data = dynamic_cast<Data*>(resource.gpuData());
  return data && data->owner == serial() ? data : nullptr;
}

// Replaces the resource's GPU copy (freeing another device's in its own context) with an empty one.
template <class Data>
Data* GlDevice::MakeData(const GpuResource& resource) {
  auto data = std::make_unique<Data>();
  data->owner = serial();
  data->life = life_;
  Data* raw = data.get();
  resource.SetGpuData(std::move(data));
  EnsureCurrent();
  return raw;
}

}  // namespace engine::gl
