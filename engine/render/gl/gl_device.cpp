// The GL device: creation over EGL or SDL, frames, targets, clears, draws, blits and read-back.
#include "engine/render/gl/gl_device.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/log.h"
#include "engine/platform/window_area.h"
#include "engine/render/gl/gl_device_impl.h"
#include "engine/render/gl/glsl_prelude.h"
#include "engine/render/window_layout.h"

namespace engine {

// Implements the render device on GL 3.3 core or GL ES 3.0. Create makes a window or headless
// context, hands it to a GlDevice and runs Initialise, which must succeed before any frame work.
// OnSetRenderTarget then records boundFramebuffer_ and targetValid_: clears, draws and blits do
// nothing while the target is invalid, and copies and read-backs use the former to restore the
// binding. Draws and blits share ApplyState, which skips redundant GL calls through stateCache_.
// Each On... hook first calls EnsureCurrent, as another device's context may be current.
std::unique_ptr<RenderDevice> CreateGlDevice(const DeviceSettings& settings) {
  return gl::GlDevice::Create(settings);
}

namespace gl {

namespace {

// Copies a texture through the blit path (source as _MainTex).
constexpr const char* kCopyShader = R"(Shader "Hidden/Engine/Copy"
Pass "Copy" Cull=Off ZWrite=Off ZTest=Always
#vertex
out vec2 v_uv;
void main() {
  v_uv = in_UV;
  gl_Position = vec4(in_Position.xy, 0.0, 1.0);
}
#fragment
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv); }
)";

GLenum CompareFunc(CompareFunction f) {
  switch (f) {
    case CompareFunction::Never:
      return GL_NEVER;
    case CompareFunction::Less:
      return GL_LESS;
    case CompareFunction::Equal:
      return GL_EQUAL;
    case CompareFunction::LessEqual:
      return GL_LEQUAL;
    case CompareFunction::Greater:
      return GL_GREATER;
    case CompareFunction::NotEqual:
      return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual:
      return GL_GEQUAL;
    case CompareFunction::Always:
      return GL_ALWAYS;
  }
  // Reached only by a value without a case above; with no default label a compiler can warn when
  // an enumerator is left out.
  return GL_LEQUAL;
}

GLenum Factor(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::SrcColor:
      return GL_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstColor:
      return GL_DST_COLOR;
    case BlendFactor::OneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::DstAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
  }
  return GL_ONE;
}

// One texel gives the same colour at any uv, so a 1x1 texture suits every mesh.
std::unique_ptr<Texture> SolidTexture(const char* name, const Color& color) {
  auto texture = std::make_unique<Texture>(1, 1, TextureFormat::RGBA8);
  texture->name = name;
  texture->SetFilterMode(FilterMode::Point);
  texture->SetPixel(0, 0, color);
  texture->Apply();
  return texture;
}

const char* GlString(GLenum name) {
  const GLubyte* s = glGetString(name);
  // glGetString returns null on an error, and the callers build strings from the result.
  return s ? reinterpret_cast<const char*>(s) : "?";
}

}  // namespace

std::unique_ptr<RenderDevice> GlDevice::Create(const DeviceSettings& settings) {
  std::string error;
  std::unique_ptr<GlContext> context = settings.backend == DeviceBackend::Window
                                           ? CreateSdlWindowContext(settings, error)
                                           : CreateEglSurfacelessContext(settings.gles, error);
  if (!context) {
    Log::Error(
        Cat("Render device: the ", DeviceBackendName(settings.backend), " backend cannot start: ", error));
    return nullptr;
  }
  auto device = std::make_unique<GlDevice>(settings, std::move(context));
  // The device already owns the context, so returning here frees both.
  if (!device->Initialise()) return nullptr;
  Log::Info(Cat("Render device: ", device->description()));
  return device;
}

// The base class is initialised first, so context->gles() is read before the move empties the
// parameter.
GlDevice::GlDevice(const DeviceSettings& settings, std::unique_ptr<GlContext> context)
    : RenderDevice(settings, context->gles() ? GraphicsApi::GLES30 : GraphicsApi::GL33),
      context_(std::move(context)),
      life_(std::make_shared<DeviceLife>()) {
  // Taken from the member, since the parameter is null by now.
  life_->context = context_.get();
}

GlDevice::~GlDevice() {
  EnsureCurrent();
  white_.reset();
  black_.reset();
  gray_.reset();
  bump_.reset();
  fullscreenTriangle_.reset();
  copyMaterial_.reset();
  scratch_.reset();
  if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
  if (defaultFramebuffer_) {
    glDeleteFramebuffers(1, &defaultFramebuffer_);
    glDeleteRenderbuffers(1, &defaultColor_);
    glDeleteRenderbuffers(1, &defaultDepth_);
  }
  // GPU copies still held by resources now belong to a dead context: they are dropped, not freed.
  life_->alive = false;
  if (barred_) WindowArea::Set({});
}

bool GlDevice::Initialise() {
  EnsureCurrent();
  renderer_ = GlString(GL_RENDERER);
  version_ = GlString(GL_VERSION);
  const int version = epoxy_gl_version();
  const bool gles = context_->gles();
  if (gles == epoxy_is_desktop_gl() || version < (gles ? 30 : 33)) {
    Log::Error(Cat("Render device: got '", version_, "', need ", gles ? "GL ES 3.0" : "GL 3.3 core"));
    return false;
  }
  if (gles) {
    floatRenderable_ = epoxy_has_gl_extension("GL_EXT_color_buffer_float");
    floatLinear_ = epoxy_has_gl_extension("GL_OES_texture_float_linear");
  }
  // Compiled programs are kept between runs where the driver hands them out, keyed by the driver.
  GLint binaryFormats = 0;
  if (gles || version >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary"))
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &binaryFormats);
  if (binaryFormats > 0 && !settings().programCacheDir.empty())
    programCache_ =
        ProgramCache(settings().programCacheDir, Cat(GlString(GL_VENDOR), "\n", renderer_, "\n", version_,
                                                     "\n", GlString(GL_SHADING_LANGUAGE_VERSION)));
  // Front faces run clockwise (left-handed engine).
  glFrontFace(GL_CW);
  glVertexAttrib4f(kColorLocation, 1, 1, 1, 1);
  glGenBuffers(1, &instanceBuffer_);
  if (context_->hasWindow())
    FollowWindow();
  else
    AllocateDefaultFramebuffer(width(), height());
  boundFramebuffer_ = DefaultFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, boundFramebuffer_);
  glViewport(0, 0, width(), height());

  white_ = SolidTexture("white", {1, 1, 1, 1});
  black_ = SolidTexture("black", {0, 0, 0, 0});
  gray_ = SolidTexture("gray", {0.5f, 0.5f, 0.5f, 1});
  bump_ = SolidTexture("bump", {0.5f, 0.5f, 1, 1});
  // One triangle covering the target, clockwise, with uv 0..1 over the visible part.
  fullscreenTriangle_ = std::make_unique<Mesh>("FullscreenTriangle");
  fullscreenTriangle_->SetVertices({{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}});
  fullscreenTriangle_->SetUV({{0, 0}, {0, 2}, {2, 0}});
  fullscreenTriangle_->SetTriangles({0, 1, 2});
  auto copy = Shader::Parse(kCopyShader, "builtin");
  if (!copy) return false;
  copyMaterial_ = std::make_unique<Material>(std::move(copy));
  // Blits draw it plain: its instanced variant would only take the driver's memory.
  if (!UseProgram(*copyMaterial_->shader(), 0, false)) return false;
  GLenum error = glGetError();
  if (error != GL_NO_ERROR)
    Log::Warning(Cat("Render device: GL error 0x", std::hex, error, " during start-up"));
  return true;
}

std::string GlDevice::description() const {
  return Cat(context_->kind(), " ", context_->gles() ? "GL ES 3.0" : "GL 3.3 core", ": ", renderer_, " (",
             version_, "), ", width(), "x", height());
}

void GlDevice::OnBeginFrame() {
  EnsureCurrent();
  context_->FrameStarted();
  if (context_->hasWindow()) FollowWindow();
}

void GlDevice::FollowWindow() {
  int w = 0, h = 0;
  context_->DrawableSize(w, h);
  if (w <= 0 || h <= 0) return;
  RectInt area = ContentArea(w, h, settings_.minAspect, settings_.maxAspect);
  bool barred = area.width != w || area.height != h;
  if (barred && (!barred_ || area.width != width() || area.height != height()))
    AllocateDefaultFramebuffer(area.width, area.height);
  if (barred != barred_ || area.width != width() || area.height != height()) {
    barred_ = barred;
    shown_ = area;
    SetDefaultSize(area.width, area.height);
    WindowArea::Set(barred ? WindowArea::Area{area.x, area.y, area.width, area.height} : WindowArea::Area{});
  } else if (barred) {
    shown_ = area;
    WindowArea::Set({area.x, area.y, area.width, area.height});
  }
}

void GlDevice::PresentWithBars() {
  int w = 0, h = 0;
  context_->DrawableSize(w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  stateCache_.known = false;
  glViewport(0, 0, w, h);
  glClearColor(0.06f, 0.07f, 0.09f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBlitFramebuffer(0, 0, width(), height(), shown_.x, shown_.y, shown_.x + width(), shown_.y + height(),
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, boundFramebuffer_);
  OnSetViewport(viewport());
}

Vector2Int GlDevice::windowSize() const {
  int w = 0, h = 0;
  context_->WindowSize(w, h);
  return {w, h};
}

void GlDevice::OnPresent() {
  EnsureCurrent();
  if (context_->hasWindow()) {
    if (barred_) PresentWithBars();
    context_->SwapBuffers();
  } else {
    glFlush();
  }
}

// With a window this only requests a size, and OnBeginFrame later adopts what the drawable really
// has. Without one the new framebuffer is allocated at once.
void GlDevice::OnResize(int width, int height) {
  EnsureCurrent();
  if (context_->hasWindow())
    context_->SetWindowSize(width, height);
  else
    AllocateDefaultFramebuffer(width, height);
}

void GlDevice::OnSetRenderTarget(RenderTexture* target, RenderTexture* secondColor) {
  EnsureCurrent();
  boundTarget_ = target;
  GlTargetData* data = target ? UseTarget(*target) : nullptr;
  targetValid_ = !target || data;
  GLuint pair = data && secondColor ? UsePairFramebuffer(*data, *secondColor) : 0;
  pairBound_ = pair != 0;
  boundFramebuffer_ = pair ? pair : data ? data->framebuffer : DefaultFramebuffer();
  glBindFramebuffer(GL_FRAMEBUFFER, boundFramebuffer_);
  if (pairBound_) {
    // Every bind starts with the second buffer off: clears and blits reach the first only.
    secondDrawBuffer_ = true;
    WriteSecondColor(false);
  }
}

void GlDevice::WriteSecondColor(bool on) {
  if (!pairBound_ || secondDrawBuffer_ == on) return;
  const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, on ? GLenum(GL_COLOR_ATTACHMENT1) : GLenum(GL_NONE)};
  glDrawBuffers(2, buffers);
  secondDrawBuffer_ = on;
}

void GlDevice::OnSetViewport(const RectInt& v) {
  EnsureCurrent();
  glViewport(v.x, v.y, v.width, v.height);
}

void GlDevice::OnClear(bool clearColor, bool clearDepth, const Color& color, float depth) {
  EnsureCurrent();
  if (!targetValid_) return;
  const RectInt& v = viewport();
  // glClear ignores the viewport, so the scissor box confines the clear to it: a 200x200 viewport
  // at x = 100 leaves the pixels left of 100 alone.
  glEnable(GL_SCISSOR_TEST);
  glScissor(v.x, v.y, v.width, v.height);
  GLbitfield bits = 0;
  if (clearColor) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (clearDepth) {
    // The depth mask applies to glClear as well; after a pass with depth writes off, the clear
    // would otherwise do nothing.
    glDepthMask(GL_TRUE);
    // ES has only the float variant, and desktop GL gained it after 3.3.
    if (context_->gles())
      glClearDepthf(depth);
    else
      glClearDepth(depth);
    bits |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    // The depth mask changed without ApplyState knowing, so the next call has to send all its
    // state again.
    stateCache_.known = false;
  }
  glClear(bits);
  glDisable(GL_SCISSOR_TEST);
}

// Sends only the groups of state that differ from the last call, or all of them when the cache is
// not known to match GL. Code that changes culling, depth or blend state elsewhere must clear
// stateCache_.known.
void GlDevice::ApplyState(const RenderState& s) {
  const bool force = !stateCache_.known;
  const RenderState& old = stateCache_.state;
  if (force || s.cull != old.cull) {
    if (s.cull == CullMode::Off) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
  }
  // Tested together because enabling depends on both: going from Always without writes to Always
  // with writes must switch the test on, though zTest is unchanged.
  if (force || s.zTest != old.zTest || s.zWrite != old.zWrite) {
    // With the test disabled GL also skips depth writes, so "always, writing" keeps the test on.
    if (s.zTest == CompareFunction::Always && !s.zWrite) {
      glDisable(GL_DEPTH_TEST);
    } else {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(CompareFunc(s.zTest));
    }
    glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
  }
  // While blending is off the factors are cached but not sent; switching it on changes s.blend, so
  // they are sent then.
  if (force || s.blend != old.blend || s.blendSrc != old.blendSrc || s.blendDst != old.blendDst) {
    if (s.blend) {
      glEnable(GL_BLEND);
      glBlendFunc(Factor(s.blendSrc), Factor(s.blendDst));
    } else {
      glDisable(GL_BLEND);
    }
  }
  stateCache_.known = true;
  // `old` refers to this same object, so it may be overwritten only after the last comparison.
  stateCache_.state = s;
}

void GlDevice::OnDraw(const DrawChunk& chunk) {
  EnsureCurrent();
  if (!targetValid_) return;
  const Shader& shader = *chunk.material->shader();
  GlProgram* program = UseProgram(shader, chunk.pass, chunk.instanced);
  if (!program) return;
  GlMeshData* mesh = UseMesh(*chunk.mesh);
  if (!mesh) return;
  const GlMeshData::Range& range = mesh->ranges[size_t(chunk.subMesh)];
  if (range.count == 0 || chunk.matrices.empty()) return;
  ApplyState(shader.pass(chunk.pass).state);
  // A pass with one output leaves the second buffer's content undefined where it draws: keep it off.
  WriteSecondColor(secondColorWrites() && shader.pass(chunk.pass).colorOutputs >= 2);
  glUseProgram(program->id);
  ApplyUniforms(*program, chunk.material, chunk.block,
                chunk.instanced ? Matrix4x4::identity() : chunk.matrices[0], false, nullptr);
  glBindVertexArray(mesh->vao);
  const void* offset = reinterpret_cast<const void*>(range.offset);
  if (!chunk.instanced) {
    glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset);
  } else {
    UploadInstanceData(*program, chunk);
    glDrawElementsInstanced(GL_TRIANGLES, range.count, GL_UNSIGNED_INT, offset,
                            GLsizei(chunk.matrices.size()));
    for (GLuint c = 0; c < 4 + program->instancedIds.size(); ++c)
      glDisableVertexAttribArray(c < 4 ? GLuint(kInstanceMatrixLocation) + c
                                       : GLuint(kInstanceVectorLocation) + (c - 4));
  }
  glBindVertexArray(0);
}

// Copies the colour of `source`, or of the default framebuffer when null, into a texture that
// shaders can sample. The device owns the result, and the next copy overwrites or replaces it, so
// use it at once. Returns null if either target can't be prepared.
const TextureBase* GlDevice::CopyToScratch(const RenderTexture* source) {
  GLuint readFramebuffer = DefaultFramebuffer();
  int w = width(), h = height();
  TextureFormat format = TextureFormat::RGBA8;
  if (source) {
    GlTargetData* data = UseTarget(*source);
    if (!data) return nullptr;
    readFramebuffer = data->framebuffer;
    w = source->width();
    h = source->height();
    format = source->format();
  }
  // The scratch is kept while size and format match; blits that alternate between sizes allocate
  // anew each time.
  if (!scratch_ || scratch_->width() != w || scratch_->height() != h || scratch_->format() != format) {
    scratch_ = std::make_unique<RenderTexture>(w, h, format, false);
    scratch_->name = "BlitScratch";
    EnsureCurrent();
  }
  GlTargetData* scratch = UseTarget(*scratch_);
  if (!scratch) return nullptr;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
  if (readFramebuffer == 0) glReadBuffer(GL_BACK);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratch->framebuffer);
  // Equal rectangles with nearest filtering copy pixel for pixel. This call obeys the scissor
  // test, which OnClear turns off again when it ends.
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Puts both the read and the draw binding back, so the draw that follows lands on the current
  // target.
  glBindFramebuffer(GL_FRAMEBUFFER, boundFramebuffer_);
  return scratch_.get();
}

void GlDevice::DrawFullscreen(const Material& material, int pass, const TextureBase* source) {
  const Shader& shader = *material.shader();
  WriteSecondColor(false);
  GlProgram* program = UseProgram(shader, pass, false);
  if (!program) return;
  GlMeshData* triangle = UseMesh(*fullscreenTriangle_);
  if (!triangle) return;
  RenderState state = shader.pass(pass).state;
  state.cull = CullMode::Off;
  state.zWrite = false;
  state.zTest = CompareFunction::Always;
  ApplyState(state);
  glUseProgram(program->id);
  ApplyUniforms(*program, &material, nullptr, Matrix4x4::identity(), true, source);
  glBindVertexArray(triangle->vao);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
  glBindVertexArray(0);
}

// Draws into the framebuffer already bound; `dest` is only compared with the source, so it must
// have been set as the target beforehand.
void GlDevice::OnBlit(const TextureBase* source, RenderTexture* dest, const Material* material, int pass) {
  EnsureCurrent();
  if (!targetValid_) return;
  // GL can't sample the default framebuffer as a texture, and sampling a texture while drawing
  // into it gives undefined results.
  const TextureBase* input = source;
  // Reading the default framebuffer, or the target itself, goes through a copy.
  if (!input)
    input = CopyToScratch(nullptr);
  else if (input == dest)
    input = CopyToScratch(dest);
  if (!input) return;
  // `pass` refers to the caller's material; the copy material has just pass 0.
  DrawFullscreen(material ? *material : *copyMaterial_, material ? pass : 0, input);
}

void GlDevice::OnWritePixels(RenderTexture* dest, const RectInt& rect, std::span<const uint8_t> rgba) {
  EnsureCurrent();
  GlTargetData* data = UseTarget(*dest);
  if (!data) return;
  glBindTexture(GL_TEXTURE_2D, data->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba.data());
}

bool GlDevice::OnReadPixels(const RenderTexture* source, const RectInt& rect, Texture& dest) {
  EnsureCurrent();
  // Empties GL's error flags, so the check after the read reports this call's errors alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint framebuffer = DefaultFramebuffer();
  TextureFormat format = TextureFormat::RGBA8;
  if (source) {
    GlTargetData* data = UseTarget(*source);
    if (!data) return false;
    framebuffer = data->framebuffer;
    format = source->format();
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  if (framebuffer == 0) glReadBuffer(GL_BACK);
  // Both formats store four bytes per pixel, so rows have no padding at this alignment: 3 pixels
  // make 12 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Happens before the read, so `dest` has its new size and format even when this returns false.
  dest.Reinitialize(rect.width, rect.height, format);
  if (format == TextureFormat::RGBA8) {
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, dest.rawData().data());
  } else {
    // GL ES guarantees RGBA/FLOAT reads from float buffers; keep the red channel.
    std::vector<float> rgba(size_t(rect.width) * size_t(rect.height) * 4);
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_FLOAT, rgba.data());
    auto out = dest.rawData();
    // A 2x1 read gives eight floats; numbers 0 and 4 are kept and written at bytes 0 and 4.
    for (size_t i = 0; i < rgba.size() / 4; ++i)
      std::memcpy(out.data() + i * 4, &rgba[i * 4], sizeof(float));
  }
  // Restored before the error check, so the failure path leaves the current target bound as well.
  glBindFramebuffer(GL_FRAMEBUFFER, boundFramebuffer_);
  GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    ErrorOnce(Cat("ReadPixels: GL error 0x", std::hex, error));
    return false;
  }
  dest.Apply();
  return true;
}

}  // namespace gl
}  // namespace engine
