// The engine prelude put before every shader stage.
#include "engine/render/gl/glsl_prelude.h"

#include "engine/platform/log.h"

namespace engine::gl {

// Builds a stage's source as one string, starting with the version line because GLSL allows only
// white space and comments before it. Defines and shared uniforms follow, then the vertex inputs
// for a vertex stage, and the pass's own code comes last so it can use everything above. Input
// locations come from the same constants UseMesh uses, which keeps shaders and vertex buffers in
// agreement. Both the instanced and the plain variant define SF_MATRIX_M, so the same stage code
// compiles either way.
std::string BuildStageSource(bool gles, bool vertexStage, bool instanced, const Shader& shader,
                             const std::string& code) {
  std::string s;
  s.reserve(code.size() + 1024);
  if (gles)
    s += "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
         "#define SF_GLES 1\n";
  else
    s += "#version 330 core\n#define SF_GL_CORE 1\n";
  s += vertexStage ? "#define SF_VERTEX 1\n" : "#define SF_FRAGMENT 1\n";
  if (instanced) s += "#define SF_INSTANCING 1\n";
  s += "uniform mat4 sf_MatrixV;\nuniform mat4 sf_MatrixP;\nuniform mat4 sf_MatrixVP;\n";
  s += "uniform vec4 sf_ScreenParams;\n";
  // Per-camera values the pipeline sets as global properties.
  s += "uniform vec4 sf_WorldSpaceCameraPos;\nuniform vec4 sf_Time;\nuniform vec4 sf_MainLightDirection;\n";
  s += "uniform vec4 sf_MainLightColor;\nuniform vec4 sf_AmbientColor;\n";
  if (vertexStage) {
    s += Cat("layout(location = ", kPositionLocation, ") in vec3 in_Position;\n");
    s += Cat("layout(location = ", kNormalLocation, ") in vec3 in_Normal;\n");
    s += Cat("layout(location = ", kUvLocation, ") in vec2 in_UV;\n");
    s += Cat("layout(location = ", kUv2Location, ") in vec2 in_UV2;\n");
    s += Cat("layout(location = ", kColorLocation, ") in vec4 in_Color;\n");
    if (instanced) {
      // A mat4 input would take four locations anyway; here the columns are separate vec4 inputs
      // at 5 to 8 and are joined again by the macro below.
      for (int c = 0; c < 4; ++c)
        s += Cat("layout(location = ", kInstanceMatrixLocation + c, ") in vec4 sf_InstanceMatrix", c, ";\n");
      s += "#define SF_MATRIX_M mat4(sf_InstanceMatrix0, sf_InstanceMatrix1, sf_InstanceMatrix2, "
           "sf_InstanceMatrix3)\n";
      int location = kInstanceVectorLocation;
      // Locations follow the order of instancedProperties(), so whoever fills the instance buffer
      // must use the same order. The first property gets 9, the second 10, and the define lets
      // stage code keep using the plain property name.
      for (const std::string& name : shader.instancedProperties()) {
        s += Cat("layout(location = ", location++, ") in vec4 sf_Instance", name, ";\n");
        s += Cat("#define ", name, " sf_Instance", name, "\n");
      }
    } else {
      s += "uniform mat4 sf_ObjectToWorld;\n#define SF_MATRIX_M sf_ObjectToWorld\n";
      for (const std::string& name : shader.instancedProperties())
        s += Cat("uniform vec4 ", name, ";\n");
    }
    s += "#define SF_OBJECT_TO_CLIP(p) (sf_MatrixVP * (SF_MATRIX_M * vec4((p), 1.0)))\n";
  }
  s += code;
  return s;
}

}  // namespace engine::gl
