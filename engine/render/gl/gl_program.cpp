// Shader programs: compiling each pass (plain and instanced variants), reflecting its uniforms, and
// feeding them from the property block, the material, the shader defaults and the globals per draw.
#include <algorithm>
#include <cstring>

#include "engine/platform/log.h"
#include "engine/render/gl/gl_device_impl.h"
#include "engine/render/gl/glsl_prelude.h"

namespace engine::gl {

namespace {

// Turns shader passes into linked GL programs on first use and feeds their uniforms and
// per-instance attributes for draws. UseProgram caches one program per pass and variant in the
// shader's GPU copy, and BuildProgram records the active uniforms in a list with samplers at the
// front. ApplyUniforms walks that list, resolving values through Lookup and handing plain ones to
// SetValueUniform. It depends on the list's order, and on the program being current, because
// glUniform calls write to the current program. UploadInstanceData relies on the property order
// BuildProgram stored for the instanced variant.
const Matrix4x4 kIdentity = Matrix4x4::identity();

// Reads the info log of a program or a shader, which GL serves through separate calls. The buffer
// holds at least one byte, so an empty log still has room for its terminator; the text is then cut
// at the first NUL and stripped of trailing newlines and spaces.
std::string ShaderLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  std::string log(size_t(std::max(length, 1)), '\0');
  if (program)
    glGetProgramInfoLog(object, GLsizei(log.size()), nullptr, log.data());
  else
    glGetShaderInfoLog(object, GLsizei(log.size()), nullptr, log.data());
  log.resize(std::strlen(log.c_str()));
  while (!log.empty() && (log.back() == '\n' || log.back() == ' '))
    log.pop_back();
  return log;
}

// Returns a shader object the caller must delete, or 0 after deleting it on failure. `log` is
// written only on failure.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    log = ShaderLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool IsSampler(GLenum type) {
  return type == GL_SAMPLER_2D;
}

}  // namespace

// Returns null when the variant failed to build. The Failed state is kept, so a broken shader is
// not recompiled on every draw. The pointer refers into the shader's GPU copy and dies with it.
GlProgram* GlDevice::UseProgram(const Shader& shader, int pass, bool instanced) {
  GlShaderData* d = OwnData<GlShaderData>(shader);
  if (!d) {
    d = MakeData<GlShaderData>(shader);
    // Sized once, two slots per pass, so later calls do not move the programs. Pass 1 uses slot 2
    // for the plain variant and slot 3 for the instanced one.
    d->programs.resize(size_t(shader.passCount()) * 2);
  }
  GlProgram& program = d->programs[size_t(pass) * 2 + (instanced ? 1 : 0)];
  if (program.state == GlProgram::State::Unbuilt)
    program.state =
        BuildProgram(shader, pass, instanced, program) ? GlProgram::State::Ready : GlProgram::State::Failed;
  return program.state == GlProgram::State::Ready ? &program : nullptr;
}

GLuint GlDevice::LinkProgram(const std::string& vertex, const std::string& fragment,
                             const std::string& where) {
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, log);
  if (!vs) {
    ErrorOnce(Cat(where, ": vertex stage does not compile:\n", log));
    return 0;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
  if (!fs) {
    glDeleteShader(vs);
    ErrorOnce(Cat(where, ": fragment stage does not compile:\n", log));
    return 0;
  }
  GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  if (programCache_.enabled()) glProgramParameteri(id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(id);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    ErrorOnce(Cat(where, ": does not link:\n", ShaderLog(id, true)));
    glDeleteProgram(id);
    return 0;
  }
  ++programCounts_.compiled;
  if (programCache_.enabled()) {
    GLint length = 0;
    glGetProgramiv(id, GL_PROGRAM_BINARY_LENGTH, &length);
    ProgramCache::Binary binary;
    binary.bytes.resize(size_t(std::max(length, 0)));
    GLenum format = 0;
    GLsizei written = 0;
    if (length > 0) glGetProgramBinary(id, length, &written, &format, binary.bytes.data());
    binary.bytes.resize(size_t(std::max(written, 0)));
    binary.format = format;
    programCache_.Store(vertex, fragment, binary);
  }
  return id;
}

GLuint GlDevice::LoadCachedProgram(const std::string& vertex, const std::string& fragment) {
  std::optional<ProgramCache::Binary> binary = programCache_.Find(vertex, fragment);
  if (!binary) return 0;
  GLuint id = glCreateProgram();
  glProgramBinary(id, binary->format, binary->bytes.data(), GLsizei(binary->bytes.size()));
  GLint ok = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    // Stale or damaged (the driver says so): compile afresh, which writes it again.
    glDeleteProgram(id);
    programCache_.Forget(vertex, fragment);
    while (glGetError() != GL_NO_ERROR) {
    }
    return 0;
  }
  ++programCounts_.fromCache;
  return id;
}

bool GlDevice::BuildProgram(const Shader& shader, int pass, bool instanced, GlProgram& program) {
  const ShaderPass& p = shader.pass(pass);
  std::string where =
      Cat(shader.sourceName().empty() ? std::string() : shader.sourceName() + ": ", "shader '", shader.name(),
          "' pass '", p.name, "'", instanced ? " (instanced)" : "");
  std::string vertex = BuildStageSource(context_->gles(), true, instanced, shader, p.vertexSource);
  std::string fragment = BuildStageSource(context_->gles(), false, instanced, shader, p.fragmentSource);
  GLuint id = programCache_.enabled() ? LoadCachedProgram(vertex, fragment) : 0;
  if (!id) id = LinkProgram(vertex, fragment, where);
  if (!id) return false;
  program.id = id;

  GLint count = 0, maxLength = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(id, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
  std::vector<char> nameBuffer(size_t(std::max(maxLength, 1)) + 1);
  std::vector<GlUniform> samplers, values;
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    GLsizei length = 0;
    glGetActiveUniform(id, GLuint(i), GLsizei(nameBuffer.size()), &length, &size, &type, nameBuffer.data());
    std::string name(nameBuffer.data(), size_t(length));
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0) name.resize(name.size() - 3);
    GlUniform u;
    u.location = glGetUniformLocation(id, name.c_str());
    if (u.location < 0) continue;
    u.type = type;
    u.count = size;
    u.id = PropertyToID(name);
    if (name == "sf_MatrixV")
      u.kind = GlUniform::Kind::MatrixV;
    else if (name == "sf_MatrixP")
      u.kind = GlUniform::Kind::MatrixP;
    else if (name == "sf_MatrixVP")
      u.kind = GlUniform::Kind::MatrixVP;
    else if (name == "sf_ObjectToWorld")
      u.kind = GlUniform::Kind::ObjectToWorld;
    else if (name == "sf_ScreenParams")
      u.kind = GlUniform::Kind::ScreenParams;
    if (IsSampler(type)) {
      u.kind = GlUniform::Kind::Sampler;
      u.unit = int(samplers.size());
      samplers.push_back(u);
    } else {
      values.push_back(u);
    }
  }
  // X_TexelSize follows the texture bound to sampler X.
  for (GlUniform& u : values) {
    const std::string& name = PropertyName(u.id);
    const std::string suffix = "_TexelSize";
    if (u.kind != GlUniform::Kind::Value || u.type != GL_FLOAT_VEC4 || name.size() <= suffix.size() ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    int samplerId = PropertyToID(std::string_view(name).substr(0, name.size() - suffix.size()));
    if (std::any_of(samplers.begin(), samplers.end(),
                    [&](const GlUniform& s) { return s.id == samplerId; })) {
      u.kind = GlUniform::Kind::TexelSize;
      u.id = samplerId;
    }
  }
  glUseProgram(id);
  for (const GlUniform& s : samplers)
    glUniform1i(s.location, s.unit);
  program.uniforms = std::move(samplers);
  program.uniforms.insert(program.uniforms.end(), values.begin(), values.end());
  if (instanced)
    for (const std::string& name : shader.instancedProperties())
      program.instancedIds.push_back(PropertyToID(name));
  return true;
}

// Builds both variants of every pass without stopping at the first failure, so one call reports
// the errors of all of them.
bool GlDevice::OnPrepareShader(const Shader& shader) {
  EnsureCurrent();
  bool ok = true;
  for (int pass = 0; pass < shader.passCount(); ++pass)
    for (bool instanced : {false, true})
      ok &= UseProgram(shader, pass, instanced) != nullptr;
  return ok;
}

const PropertyValue* GlDevice::Lookup(int id, const Material* material,
                                      const MaterialPropertyBlock* block) const {
  if (block)
    if (const PropertyValue* v = block->Lookup(id)) return v;
  if (material)
    if (const PropertyValue* v = material->Lookup(id)) return v;
  return GlobalShaderProperties::Ins().Lookup(id);
}

// Picks the built-in texture that stands in when no usable one is set, following the default
// declared by the material's shader.
const TextureBase* GlDevice::DefaultTexture(const Material* material, int id) const {
  const Shader* shader = material ? material->shader().get() : nullptr;
  const ShaderPropertyInfo* info = shader ? shader->FindProperty(id) : nullptr;
  // Undeclared textures (usually globals set by render passes) read as transparent black until set.
  if (!info || info->type != PropertyType::Texture) return black_.get();
  switch (info->defaultTexture) {
    case DefaultTexture::White:
      return white_.get();
    case DefaultTexture::Black:
      return black_.get();
    case DefaultTexture::Gray:
      return gray_.get();
    case DefaultTexture::Bump:
      return bump_.get();
  }
  return white_.get();
}

void GlDevice::ApplyUniforms(const GlProgram& program, const Material* material,
                             const MaterialPropertyBlock* block, const Matrix4x4& objectToWorld, bool blit,
                             const TextureBase* mainTex) {
  static const int kMainTex = PropertyToID("_MainTex");
  // Indexed by texture unit and holding what was really bound, after any fallback, so texel sizes
  // describe the substitute and not the texture asked for.
  const TextureBase* boundTextures[32] = {};
  for (const GlUniform& u : program.uniforms) {
    switch (u.kind) {
      case GlUniform::Kind::Sampler: {
        const TextureBase* texture = nullptr;
        if (mainTex && u.id == kMainTex) {
          texture = mainTex;
        } else if (const PropertyValue* v = Lookup(u.id, material, block)) {
          // A property of another type or a null texture pointer leaves `texture` null, which
          // leads to the default below.
          if (auto* t = std::get_if<std::shared_ptr<TextureBase>>(v)) texture = t->get();
        }
        if (!texture) texture = DefaultTexture(material, u.id);
        // Sampling a texture that is attached to the current framebuffer gives undefined results
        // in GL, so black replaces it.
        if (texture == boundTarget_) {
          ErrorOnce(Cat("Render texture '", texture->name, "' is sampled while it is the render target; ",
                        PropertyName(u.id), " reads black"));
          texture = black_.get();
        }
        // The unit is selected before UseTexture, so if that call binds something on the active
        // unit, the glBindTexture below still decides what the draw sees.
        glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
        GLuint name = UseTexture(*texture);
        if (!name) {
          texture = black_.get();
          name = UseTexture(*texture);
        }
        glBindTexture(GL_TEXTURE_2D, name);
        if (u.unit < 32) boundTextures[u.unit] = texture;
        break;
      }
      case GlUniform::Kind::TexelSize: {
        const TextureBase* texture = nullptr;
        for (const GlUniform& s : program.uniforms)
          if (s.kind == GlUniform::Kind::Sampler && s.id == u.id && s.unit < 32)
            texture = boundTextures[s.unit];
        // A 256x128 texture gives (1/256, 1/128, 256, 128).
        if (texture) {
          float w = float(texture->width()), h = float(texture->height());
          glUniform4f(u.location, 1.0f / w, 1.0f / h, w, h);
        }
        break;
      }
      case GlUniform::Kind::MatrixV:
        glUniformMatrix4fv(u.location, 1, GL_FALSE, blit ? kIdentity.m : viewMatrix().m);
        break;
      case GlUniform::Kind::MatrixP:
        glUniformMatrix4fv(u.location, 1, GL_FALSE, blit ? kIdentity.m : projectionMatrix().m);
        break;
      case GlUniform::Kind::MatrixVP:
        glUniformMatrix4fv(u.location, 1, GL_FALSE, blit ? kIdentity.m : viewProjectionMatrix().m);
        break;
      case GlUniform::Kind::ObjectToWorld:
        // Taken from the caller even in a blit, unlike the camera matrices.
        glUniformMatrix4fv(u.location, 1, GL_FALSE, objectToWorld.m);
        break;
      case GlUniform::Kind::ScreenParams: {
        // Clamping to 1 avoids dividing by zero for an empty viewport. The order is the reverse of
        // texel size: 800x600 gives (800, 600, 1/800, 1/600).
        float w = float(std::max(viewport().width, 1)), h = float(std::max(viewport().height, 1));
        glUniform4f(u.location, w, h, 1.0f / w, 1.0f / h);
        break;
      }
      case GlUniform::Kind::Value:
        SetValueUniform(u, Lookup(u.id, material, block));
        break;
    }
  }
}

// Converts a property to the uniform's GLSL type. In the types handled here, a null value or one
// of an unsuitable type writes zeros, or identity for matrices.
void GlDevice::SetValueUniform(const GlUniform& u, const PropertyValue* value) {
  // Every uniform is written on every draw, so nothing leaks from the previous user of the program.
  const size_t count = size_t(std::max(u.count, 1));
  // An int property may feed a float uniform.
  auto scalar = [&]() -> float {
    if (!value) return 0.0f;
    if (auto* f = std::get_if<float>(value)) return *f;
    if (auto* i = std::get_if<int>(value)) return float(*i);
    return 0.0f;
  };
  auto vector = [&]() -> Vector4 {
    if (value)
      if (auto* v = std::get_if<Vector4>(value)) return *v;
    return {};
  };
  switch (u.type) {
    case GL_FLOAT: {
      if (count == 1) {
        glUniform1f(u.location, scalar());
        return;
      }
      // Arrays take only a float vector; extra values are dropped and missing ones stay zero. Five
      // values for a float[8] leave the last three at 0.
      uniformScratch_.assign(count, 0.0f);
      if (value)
        if (auto* a = std::get_if<std::vector<float>>(value))
          std::copy_n(a->begin(), std::min(a->size(), count), uniformScratch_.begin());
      glUniform1fv(u.location, GLsizei(count), uniformScratch_.data());
      return;
    }
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4: {
      const int components = u.type == GL_FLOAT_VEC2 ? 2 : u.type == GL_FLOAT_VEC3 ? 3 : 4;
      // Elements are packed tightly, as glUniform*fv expects: element 2 of a vec3 array occupies
      // floats 6 to 8.
      uniformScratch_.assign(count * size_t(components), 0.0f);
      auto put = [&](size_t i, const Vector4& v) {
        const float c[4] = {v.x, v.y, v.z, v.w};
        std::copy_n(c, components, uniformScratch_.begin() + std::ptrdiff_t(i * size_t(components)));
      };
      if (count == 1) {
        put(0, vector());
      } else if (value) {
        if (auto* a = std::get_if<std::vector<Vector4>>(value))
          for (size_t i = 0; i < std::min(a->size(), count); ++i)
            put(i, (*a)[i]);
      }
      if (components == 2) glUniform2fv(u.location, GLsizei(count), uniformScratch_.data());
      if (components == 3) glUniform3fv(u.location, GLsizei(count), uniformScratch_.data());
      if (components == 4) glUniform4fv(u.location, GLsizei(count), uniformScratch_.data());
      return;
    }
    case GL_INT:
    case GL_BOOL: {
      int v = 0;
      if (value) {
        if (auto* i = std::get_if<int>(value)) v = *i;
        // Floats are truncated toward zero, so 0.9 becomes 0, which a bool uniform reads as false.
        if (auto* f = std::get_if<float>(value)) v = int(*f);
      }
      glUniform1i(u.location, v);
      return;
    }
    case GL_FLOAT_MAT4: {
      uniformScratch_.resize(count * 16);
      // Identity goes in first so that elements the property does not cover stay usable; a single
      // matrix replaces element 0 only.
      for (size_t i = 0; i < count; ++i)
        std::copy_n(kIdentity.m, 16, uniformScratch_.begin() + std::ptrdiff_t(i * 16));
      if (value) {
        if (auto* m = std::get_if<Matrix4x4>(value)) std::copy_n(m->m, 16, uniformScratch_.begin());
        if (auto* a = std::get_if<std::vector<Matrix4x4>>(value))
          for (size_t i = 0; i < std::min(a->size(), count); ++i)
            std::copy_n((*a)[i].m, 16, uniformScratch_.begin() + std::ptrdiff_t(i * 16));
      }
      glUniformMatrix4fv(u.location, GLsizei(count), GL_FALSE, uniformScratch_.data());
      return;
    }
    case GL_FLOAT_MAT3: {
      const Matrix4x4* m = value ? std::get_if<Matrix4x4>(value) : nullptr;
      const float* s = m ? m->m : kIdentity.m;
      // Keeps the upper-left 3x3 of the column-major matrix: indices 3, 7 and 11 are the bottom
      // row, and 12 to 15 hold the translation column.
      const float r[9] = {s[0], s[1], s[2], s[4], s[5], s[6], s[8], s[9], s[10]};
      glUniformMatrix3fv(u.location, 1, GL_FALSE, r);
      return;
    }
    default:
      return;
  }
}

// Interleaves each instance's matrix and vectors in one buffer and points the instance attributes
// at it. The pointers are recorded in the bound vertex array object, so the mesh's must be bound
// before this call.
void GlDevice::UploadInstanceData(const GlProgram& program, const DrawChunk& chunk) {
  const size_t vectors = program.instancedIds.size();
  // Counted in floats: two instance vectors give 16 + 8 = 24, or 96 bytes per instance.
  const size_t stride = 16 + 4 * vectors;
  const size_t n = chunk.matrices.size();
  instanceStaging_.resize(n * stride);
  for (size_t i = 0; i < n; ++i)
    std::memcpy(instanceStaging_.data() + i * stride, chunk.matrices[i].m, sizeof(float) * 16);
  for (size_t j = 0; j < vectors; ++j) {
    const int id = program.instancedIds[j];
    // A vector array gives one value per instance; a single vector (or nothing: zero) is shared by all.
    std::span<const Vector4> array;
    Vector4 shared{};
    if (const PropertyValue* v = Lookup(id, chunk.material, chunk.block)) {
      if (auto* a = std::get_if<std::vector<Vector4>>(v)) array = *a;
      if (auto* single = std::get_if<Vector4>(v)) shared = *single;
    }
    for (size_t i = 0; i < n; ++i) {
      // Property arrays are indexed across the whole draw, not per chunk: with firstInstance 500,
      // instance 3 of this chunk reads element 503. Instances past the end of the array get zero.
      size_t k = size_t(chunk.firstInstance) + i;
      Vector4 v = array.empty() ? shared : (k < array.size() ? array[k] : Vector4{});
      float* dst = instanceStaging_.data() + i * stride + 16 + 4 * j;
      dst[0] = v.x, dst[1] = v.y, dst[2] = v.z, dst[3] = v.w;
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // Respecifying the whole store lets the driver supply fresh memory while earlier draws still
  // read the old contents.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceStaging_.size() * sizeof(float)), instanceStaging_.data(),
               GL_STREAM_DRAW);
  const GLsizei strideBytes = GLsizei(stride * sizeof(float));
  for (GLuint c = 0; c < 4 + vectors; ++c) {
    // A mat4 attribute spans four consecutive locations, one per column, so c 0 to 3 cover the
    // matrix and the rest the vectors. Each takes 16 bytes: c = 5 is the second vector, at byte
    // 80.
    GLuint location = c < 4 ? GLuint(kInstanceMatrixLocation) + c : GLuint(kInstanceVectorLocation) + (c - 4);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, strideBytes,
                          reinterpret_cast<const void*>(size_t(c) * 4 * sizeof(float)));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(location, 1);
  }
}

}  // namespace engine::gl
