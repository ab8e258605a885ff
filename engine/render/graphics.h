#pragma once
// Draws queued for this frame's cameras, the way scripts draw without a renderer component: each call
// adds one draw (an instanced draw with all its matrices) that every camera of the frame renders with its
// own renderers: picked by layer, render queue and pass tag, sorted with them, and open to render features'
// filtered drawing. The queue empties when the frame's rendering ends. Matrices and the block are copied;
// the mesh and material must live until then. Without a render system the calls are dropped.
#include <span>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

namespace Graphics {

void DrawMesh(const Mesh& mesh, const Matrix4x4& matrix, const Material& material, int layer = 0,
              int subMesh = 0, const MaterialPropertyBlock* block = nullptr);
// The material must have instancing enabled (the device logs an error otherwise). With `worldBounds`
// (the box every instance lies in), a camera that cannot see the box leaves the draw out.
void DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material,
                       std::span<const Matrix4x4> matrices, const MaterialPropertyBlock* block = nullptr,
                       int layer = 0, const Bounds* worldBounds = nullptr);

}  // namespace Graphics

}  // namespace engine
