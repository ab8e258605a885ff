// GPU copies of meshes, textures and render targets, uploaded on first use and after changes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/platform/log.h"
#include "engine/render/gl/gl_device_impl.h"
#include "engine/render/gl/glsl_prelude.h"

namespace engine::gl {

// Creates GL objects for meshes, textures and render textures when a draw first asks for them, and
// brings them up to date when the source's contentVersion differs from the stored one. The Use
// methods look up this device's data with OwnData, return early on a matching version, and
// otherwise build or refill it. Mesh and target data also carry a valid flag, so a failed build is
// remembered and gives null until the version changes. The destructors hand their glDelete calls
// to FreeWith. Code that binds a framebuffer here puts boundFramebuffer_ back afterwards.
GlMeshData::~GlMeshData() {
  FreeWith([this] {
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
  });
}

GlTextureData::~GlTextureData() {
  FreeWith([this] { glDeleteTextures(1, &texture); });
}

GlTargetData::~GlTargetData() {
  FreeWith([this] {
    if (pairFramebuffer) glDeleteFramebuffers(1, &pairFramebuffer);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glDeleteRenderbuffers(1, &depth);
  });
}

GlShaderData::~GlShaderData() {
  FreeWith([this] {
    for (auto& p : programs)
      if (p.id) glDeleteProgram(p.id);
  });
}

GlMeshData* GlDevice::UseMesh(const Mesh& mesh) {
  GlMeshData* d = OwnData<GlMeshData>(mesh);
  // A matching version also answers for a remembered failure: a mesh that did not validate gives
  // null here without being validated again.
  if (d && d->version == mesh.contentVersion()) return d->valid ? d : nullptr;
  if (!d) {
    d = MakeData<GlMeshData>(mesh);
    glGenVertexArrays(1, &d->vao);
    glGenBuffers(1, &d->vbo);
    glGenBuffers(1, &d->ibo);
  }
  // Version and flag are set before validation, so the early return below leaves a complete record
  // of the failure. Setting the version only on success would repeat validation on every call for
  // a bad mesh.
  d->version = mesh.contentVersion();
  d->valid = false;
  std::string problem;
  if (!mesh.Validate(&problem)) {
    ErrorOnce(Cat("Mesh '", mesh.name, "': ", problem, "; not drawn"));
    return nullptr;
  }
  const size_t n = size_t(mesh.vertexCount());
  const bool hasNormals = !mesh.normals().empty(), hasUv = !mesh.uv().empty(), hasUv2 = !mesh.uv2().empty(),
             hasColors = !mesh.colors().empty();
  // Floats per vertex in one interleaved buffer. A mesh with normals and uv but no uv2 or colors
  // has 3 + 3 + 2 = 8 floats, or 32 bytes per vertex.
  const size_t stride = 3 + (hasNormals ? 3 : 0) + (hasUv ? 2 : 0) + (hasUv2 ? 2 : 0) + (hasColors ? 4 : 0);
  std::vector<float> vertices(n * stride);
  for (size_t i = 0; i < n; ++i) {
    // The write order here must match the order of the attribute calls below, because those derive
    // each offset from the attributes before it.
    float* v = vertices.data() + i * stride;
    const Vector3& p = mesh.vertices()[i];
    *v++ = p.x, *v++ = p.y, *v++ = p.z;
    if (hasNormals) {
      const Vector3& nn = mesh.normals()[i];
      *v++ = nn.x, *v++ = nn.y, *v++ = nn.z;
    }
    if (hasUv) *v++ = mesh.uv()[i].x, *v++ = mesh.uv()[i].y;
    if (hasUv2) *v++ = mesh.uv2()[i].x, *v++ = mesh.uv2()[i].y;
    if (hasColors) {
      const Color& c = mesh.colors()[i];
      *v++ = c.r, *v++ = c.g, *v++ = c.b, *v++ = c.a;
    }
  }
  std::vector<uint32_t> indices;
  d->ranges.clear();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& tri = mesh.GetTriangles(s);
    // The byte offset is taken before this submesh's indices are appended. Submeshes of 6 and 3
    // indices get offsets 0 and 24.
    d->ranges.push_back({GLsizei(tri.size()), indices.size() * sizeof(uint32_t)});
    indices.insert(indices.end(), tri.begin(), tri.end());
  }
  // The vertex array must be bound first, because it records the attribute setup and the element
  // buffer binding made below. The vertex buffer must be bound before the attribute calls, as each
  // pointer captures the buffer bound at that moment.
  glBindVertexArray(d->vao);
  glBindBuffer(GL_ARRAY_BUFFER, d->vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
  const GLsizei strideBytes = GLsizei(stride * sizeof(float));
  size_t offset = 0;
  // Offset counts floats and advances only for attributes that are present: without normals, uv
  // starts at float 3, byte 12. Absent attributes are disabled explicitly because the vertex array
  // is reused between versions and may still have them enabled from earlier content.
  auto attribute = [&](int location, int components, bool present) {
    if (!present) {
      glDisableVertexAttribArray(GLuint(location));
      return;
    }
    glEnableVertexAttribArray(GLuint(location));
    glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, strideBytes,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += size_t(components);
  };
  attribute(kPositionLocation, 3, true);
  attribute(kNormalLocation, 3, hasNormals);
  attribute(kUvLocation, 2, hasUv);
  attribute(kUv2Location, 2, hasUv2);
  attribute(kColorLocation, 4, hasColors);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  // Unbound while the index buffer is still attached, so that a later element buffer binding does
  // not change this mesh's vertex array.
  glBindVertexArray(0);
  d->valid = true;
  return d;
}

void GlDevice::ApplySampling(GLuint texture, const TextureBase& source) {
  glBindTexture(GL_TEXTURE_2D, texture);
  bool linear = source.filterMode() != FilterMode::Point;
  // Only uploaded textures carry a mip chain (UseTexture builds it).
  bool mipmapped = source.filterMode() == FilterMode::Trilinear && !source.isRenderTexture() &&
                   source.format() == TextureFormat::RGBA8;
  if (linear && source.format() == TextureFormat::R32F && !floatLinear_) {
    ErrorOnce(
        "GL ES: float textures cannot filter bilinearly here (no OES_texture_float_linear); using point");
    linear = false;
  }
  GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  GLint wrap = source.wrapMode() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmapped && linear ? GL_LINEAR_MIPMAP_LINEAR : filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

namespace {

// The next level of a mip chain: each texel the mean of the 2 x 2 below it (the last row or column of an
// odd size counts twice).
std::vector<uint8_t> HalfSize(const uint8_t* source, int width, int height, int& halfWidth, int& halfHeight) {
  halfWidth = std::max(1, width / 2);
  halfHeight = std::max(1, height / 2);
  std::vector<uint8_t> out(size_t(halfWidth) * size_t(halfHeight) * 4);
  for (int y = 0; y < halfHeight; ++y) {
    const uint8_t* row0 = source + size_t(std::min(2 * y, height - 1)) * size_t(width) * 4;
    const uint8_t* row1 = source + size_t(std::min(2 * y + 1, height - 1)) * size_t(width) * 4;
    uint8_t* dst = out.data() + size_t(y) * size_t(halfWidth) * 4;
    for (int x = 0; x < halfWidth; ++x) {
      size_t a = size_t(std::min(2 * x, width - 1)) * 4, b = size_t(std::min(2 * x + 1, width - 1)) * 4;
      for (int c = 0; c < 4; ++c)
        dst[x * 4 + c] = uint8_t((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
    }
  }
  return out;
}

}  // namespace

// The mip levels below level 0 (bound and uploaded), made here: the driver's own generation draws
// through shaders it compiles at first use, which a software rasteriser pays for at every start.
void GlDevice::UploadMipChain(int width, int height, const uint8_t* base) {
  std::vector<uint8_t> level;
  const uint8_t* source = base;
  for (int index = 1; width > 1 || height > 1; ++index) {
    int w = 0, h = 0;
    level = HalfSize(source, width, height, w, h);
    glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    width = w, height = h;
    source = level.data();
  }
}

GLuint GlDevice::UseTexture(const TextureBase& source) {
  if (source.isRenderTexture()) {
    GlTargetData* target = UseTarget(static_cast<const RenderTexture&>(source));
    return target ? target->texture : 0;
  }
  const auto& texture = static_cast<const Texture&>(source);
  GlTextureData* d = OwnData<GlTextureData>(texture);
  if (d && d->version == texture.contentVersion()) return d->texture;
  if (!d) {
    d = MakeData<GlTextureData>(texture);
    glGenTextures(1, &d->texture);
  }
  d->version = texture.contentVersion();
  glBindTexture(GL_TEXTURE_2D, d->texture);
  std::span<const uint8_t> pixels = texture.PixelsForUpload();
  const void* data = pixels.empty() ? nullptr : pixels.data();  // nothing to give: black (GL zero-fills)
  if (texture.format() == TextureFormat::R32F) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, texture.width(), texture.height(), 0, GL_RED, GL_FLOAT, data);
  } else if (texture.format() == TextureFormat::Alpha8) {
    // One byte a texel, read as white with that alpha: the swizzle saves every shader a special case.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, texture.width(), texture.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 data);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    for (int i = 0; i < 4; ++i)
      glTexParameteri(GL_TEXTURE_2D, GLenum(GL_TEXTURE_SWIZZLE_R + i), swizzle[i]);
  } else {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 data);
    if (texture.filterMode() == FilterMode::Trilinear) {
      if (data)
        UploadMipChain(texture.width(), texture.height(), pixels.data());
      else
        glGenerateMipmap(GL_TEXTURE_2D);
    }
  }
  texture.Uploaded();
  ApplySampling(d->texture, texture);
  return d->texture;
}

GlTargetData* GlDevice::UseTarget(const RenderTexture& target) {
  GlTargetData* d = OwnData<GlTargetData>(target);
  if (d && d->version == target.contentVersion()) return d->valid ? d : nullptr;
  if (d && d->valid) {
    // Only sampling settings change on a render texture; its pixels stay.
    ApplySampling(d->texture, target);
    d->version = target.contentVersion();
    return d;
  }
  if (!d) d = MakeData<GlTargetData>(target);
  d->version = target.contentVersion();
  d->valid = false;
  const bool isFloat = target.format() == TextureFormat::R32F;
  if (isFloat && !floatRenderable_) {
    ErrorOnce(Cat("RenderTexture '", target.name,
                  "': this GL ES device cannot render to R32F (no EXT_color_buffer_float)"));
    return nullptr;
  }
  glGenTextures(1, &d->texture);
  glBindTexture(GL_TEXTURE_2D, d->texture);
  if (isFloat)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, target.width(), target.height(), 0, GL_RED, GL_FLOAT, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.width(), target.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
  ApplySampling(d->texture, target);
  glGenFramebuffers(1, &d->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, d->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d->texture, 0);
  if (target.hasDepth()) {
    glGenRenderbuffers(1, &d->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, d->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, target.width(), target.height());
    // Depth and stencil share one packed renderbuffer, hence the combined attachment point.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, d->depth);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Must run while the new framebuffer is still bound, and only when it is complete, since
  // clearing an incomplete one is a GL error.
  if (status == GL_FRAMEBUFFER_COMPLETE) ClearNewFramebuffer();
  // Restored before the status is examined, so both success and failure leave the device's tracked
  // binding in force.
  glBindFramebuffer(GL_FRAMEBUFFER, boundFramebuffer_);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    ErrorOnce(Cat("RenderTexture '", target.name, "' (", target.width(), "x", target.height(),
                  isFloat ? " R32F" : " RGBA8", "): framebuffer incomplete (0x", std::hex, status, ")"));
    return nullptr;
  }
  d->valid = true;
  return d;
}

GLuint GlDevice::UsePairFramebuffer(GlTargetData& target, const RenderTexture& second) {
  GlTargetData* other = UseTarget(second);
  if (!other) return 0;
  if (target.pairFramebuffer && target.pairTexture == other->texture) return target.pairFramebuffer;
  if (!target.pairFramebuffer) glGenFramebuffers(1, &target.pairFramebuffer);
  target.pairTexture = other->texture;
  glBindFramebuffer(GL_FRAMEBUFFER, target.pairFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, other->texture, 0);
  if (target.depth)
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth);
  const GLenum buffers[2] = {GL_COLOR_ATTACHMENT0, GL_NONE};
  glDrawBuffers(2, buffers);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, boundFramebuffer_);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    ErrorOnce(Cat("RenderTexture '", second.name, "' beside '", boundTarget_ ? boundTarget_->name : "",
                  "': framebuffer incomplete (0x", std::hex, status, ")"));
    glDeleteFramebuffers(1, &target.pairFramebuffer);
    target.pairFramebuffer = target.pairTexture = 0;
    return 0;
  }
  return target.pairFramebuffer;
}

// Fresh buffers start as transparent black with depth 1, not whatever the driver left there.
void GlDevice::ClearNewFramebuffer() {
  // Scissor test and write masks also limit glClear, so they are opened up first; otherwise state
  // from an earlier draw could leave parts uncleared.
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  // The calls above changed GL state directly, so the cached copy no longer describes it.
  stateCache_.known = false;
  glClearColor(0, 0, 0, 0);
  // The float version belongs to GL ES, which has no glClearDepth; desktop GL 3.3 core has only
  // the double one.
  if (context_->gles())
    glClearDepthf(1.0f);
  else
    glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// The names are generated once and kept, so a later call with another size gives the same objects
// new storage and clears them again. An incomplete result is logged but not reported to the
// caller.
void GlDevice::AllocateDefaultFramebuffer(int width, int height) {
  if (!defaultFramebuffer_) {
    glGenFramebuffers(1, &defaultFramebuffer_);
    glGenRenderbuffers(1, &defaultColor_);
    glGenRenderbuffers(1, &defaultDepth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, defaultColor_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, defaultDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, defaultColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, defaultDepth_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) ClearNewFramebuffer();
  if (status != GL_FRAMEBUFFER_COMPLETE)
    Log::Error(Cat("Headless framebuffer ", width, "x", height, " incomplete (0x", std::hex, status, ")"));
  glBindFramebuffer(GL_FRAMEBUFFER, boundFramebuffer_);
}

}  // namespace engine::gl
