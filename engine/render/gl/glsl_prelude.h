#pragma once
// Turns a pass's stage code (written without a #version line) into a complete GLSL 330 core or
// GLSL ES 300 source: version line, precision, defines, vertex inputs, engine uniforms and the
// per-instance inputs of the instanced variant. Internal to engine/render.
#include <string>

#include "engine/render/shader.h"

namespace engine::gl {

// Vertex input locations shared by meshes and programs.
inline constexpr int kPositionLocation = 0;
inline constexpr int kNormalLocation = 1;
inline constexpr int kUvLocation = 2;
inline constexpr int kUv2Location = 3;
inline constexpr int kColorLocation = 4;
inline constexpr int kInstanceMatrixLocation = 5;  // four columns: 5 … 8
inline constexpr int kInstanceVectorLocation = 9;  // one per Instanced property: 9 … 15

std::string BuildStageSource(bool gles, bool vertexStage, bool instanced, const Shader& shader,
                             const std::string& code);

}  // namespace engine::gl
