#pragma once
// Shader: a named asset with passes. Each pass has a "LightMode" tag, render state (cull, depth write,
// depth test, blend) and GLSL for the vertex and fragment stages, written once for GL 3.3 core and
// GL ES 3.0 (a device prepends the version line and the engine prelude). Also here: the registry that
// finds shaders by name, and the global shader properties.
//
// Shader file format (one shader per file, line based; `//` lines and blank lines are ignored outside
// code):
//
//   Shader "Game/Food" Queue=Geometry            first statement; Queue is a number or
//                                                Background|Geometry|AlphaTest|Transparent|Overlay[+-n]
//   Property _MainTex texture white              defaults: texture white|black|gray|bump,
//   Property _Tint color 1 1 1 1                 float v, int v, color r g b a, vector x y z w
//   Instanced _UVData                            per-instance vec4s (at most 7), see below
//   #common                                      optional: GLSL shared by every pass and stage
//   Pass "Forward" LightMode=UniversalForward Cull=Back ZWrite=On ZTest=LEqual Blend=Off
//   #common                                      optional: GLSL shared by this pass's stages
//   #vertex                                      GLSL of the vertex stage
//   #fragment                                    GLSL of the fragment stage
//   Pass "Depth" LightMode=DepthOnly ...         next pass
//
// Pass settings (all optional): LightMode (default "SRPDefaultUnlit"), Cull=Back|Front|Off (front faces
// are clockwise), ZWrite=On|Off, ZTest=Less|LEqual|Equal|GEqual|Greater|NotEqual|Always|Never|Off,
// Blend=Off|Alpha|Premultiply|Additive|Multiply|<src>,<dst> with factors Zero, One, SrcColor,
// OneMinusSrcColor, SrcAlpha, OneMinusSrcAlpha, DstColor, OneMinusDstColor, DstAlpha, OneMinusDstAlpha,
// Outputs=1|2: the colour outputs the fragment stage writes (`layout(location = 1) out vec4 ...` is the
// second); the second reaches the camera's second colour target where the pipeline binds one (see
// CameraData::secondColor), and is dropped elsewhere.
//
// The prelude a device puts before each stage (see gl/glsl_prelude.cpp) gives:
//   vertex inputs   in_Position (vec3), in_Normal (vec3), in_UV, in_UV2 (vec2), in_Color (vec4, white
//                   when the mesh has no colours)
//   uniforms        sf_MatrixV, sf_MatrixP, sf_MatrixVP, sf_ScreenParams (w, h, 1/w, 1/h of the viewport);
//                   set per camera by the pipeline: sf_WorldSpaceCameraPos (xyz), sf_Time (t/20, t, 2t, 3t),
//                   sf_MainLightDirection (xyz toward the main directional light), sf_MainLightColor,
//                   sf_AmbientColor. Don't redeclare these.
//   macros          SF_MATRIX_M (object to world, per instance when instanced), SF_OBJECT_TO_CLIP(p),
//                   SF_INSTANCING (defined in the instanced variant), SF_GLES / SF_GL_CORE,
//                   SF_VERTEX / SF_FRAGMENT
//   per instance    each `Instanced` name reads as a vec4 in the vertex stage: element i of the vector
//                   array of that name for instance i (instanced draws), or the vector of that name.
// A sampler `X` with a uniform `X_TexelSize` gets (1/w, 1/h, w, h) of the bound texture.
// A `Property` default is part of the material, so it hides a global of the same name: leave textures that
// render passes publish as globals (such as _NormalLineTex) undeclared. Undeclared textures read as
// transparent black until set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/render_types.h"
#include "engine/render/shader_property.h"

namespace engine {

enum class DefaultTexture { White, Black, Gray, Bump };

struct ShaderPropertyInfo {
  std::string name;
  int id = 0;
  PropertyType type = PropertyType::Float;
  PropertyValue defaultValue;  // for textures: null, with defaultTexture naming what is bound
  DefaultTexture defaultTexture = DefaultTexture::White;
};

struct ShaderPass {
  static constexpr int kMaxColorOutputs = 2;
  std::string name;
  std::string lightMode = "SRPDefaultUnlit";
  RenderState state;
  int colorOutputs = 1;
  // Stage code without a version line; carries #line markers so compiler messages name file lines.
  std::string vertexSource;
  std::string fragmentSource;
};

class Shader : public GpuResource {
 public:
  static constexpr int kMaxInstancedProperties = 7;

  Shader(std::string name, std::vector<ShaderPass> passes);

  const std::string& name() const { return name_; }
  // The file the shader was read from ("" when built in code).
  const std::string& sourceName() const { return sourceName_; }
  int passCount() const { return int(passes_.size()); }
  const ShaderPass& pass(int index) const { return passes_[size_t(index)]; }
  // Index of the pass with that name / LightMode tag; -1 when there is none.
  int FindPass(std::string_view passName) const;
  int FindPassByLightMode(std::string_view lightMode) const;
  int renderQueue() const { return renderQueue_; }
  const std::vector<ShaderPropertyInfo>& properties() const { return properties_; }
  const ShaderPropertyInfo* FindProperty(int id) const;
  const std::vector<std::string>& instancedProperties() const { return instanced_; }

  // Set by loaders while building the shader.
  void SetSourceName(std::string sourceName) { sourceName_ = std::move(sourceName); }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }
  void AddProperty(ShaderPropertyInfo info);
  void SetInstancedProperties(std::vector<std::string> names) { instanced_ = std::move(names); }

  // Reads the shader file format above. On error returns null and logs (and, when given, sets `error`
  // to) "<sourceName>:<line>: <what is wrong>".
  static std::shared_ptr<Shader> Parse(std::string_view text, std::string_view sourceName = "shader",
                                       std::string* error = nullptr);

  // Shaders by name, for materials and render features, kept while the app runs. Registering a name again
  // replaces the shader.
  static void Register(std::shared_ptr<Shader> shader);
  static std::shared_ptr<Shader> Find(std::string_view name);
  static void Unregister(std::string_view name);
  static void ClearRegistry();

  static int PropertyToID(std::string_view propertyName) { return engine::PropertyToID(propertyName); }

  // Global properties, used by every draw whose material and property block lack the property.
  static GlobalShaderProperties& Globals() { return GlobalShaderProperties::Ins(); }
  template <class Key>
  static void SetGlobalFloat(Key key, float value) {
    Globals().SetFloat(key, value);
  }
  template <class Key>
  static void SetGlobalInt(Key key, int value) {
    Globals().SetInt(key, value);
  }
  template <class Key>
  static void SetGlobalVector(Key key, const Vector4& value) {
    Globals().SetVector(key, value);
  }
  template <class Key>
  static void SetGlobalColor(Key key, const Color& value) {
    Globals().SetColor(key, value);
  }
  template <class Key>
  static void SetGlobalMatrix(Key key, const Matrix4x4& value) {
    Globals().SetMatrix(key, value);
  }
  template <class Key>
  static void SetGlobalTexture(Key key, std::shared_ptr<TextureBase> value) {
    Globals().SetTexture(key, std::move(value));
  }
  template <class Key>
  static void SetGlobalFloatArray(Key key, std::vector<float> values) {
    Globals().SetFloatArray(key, std::move(values));
  }
  template <class Key>
  static void SetGlobalVectorArray(Key key, std::vector<Vector4> values) {
    Globals().SetVectorArray(key, std::move(values));
  }
  template <class Key>
  static float GetGlobalFloat(Key key) {
    return Globals().GetFloat(key);
  }
  template <class Key>
  static Vector4 GetGlobalVector(Key key) {
    return Globals().GetVector(key);
  }
  template <class Key>
  static std::shared_ptr<TextureBase> GetGlobalTexture(Key key) {
    return Globals().GetTexture(key);
  }
  static void ClearGlobal(int id) { Globals().Remove(id); }
  static void ClearGlobals() { Globals().Clear(); }

 private:
  std::string name_;
  std::string sourceName_;
  std::vector<ShaderPass> passes_;
  std::vector<ShaderPropertyInfo> properties_;
  std::vector<std::string> instanced_;
  int renderQueue_ = RenderQueue::Geometry;
};

}  // namespace engine
