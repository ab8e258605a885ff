// Draws queued on the current render system.
#include "engine/render/graphics.h"

#include "engine/render/render_system.h"

namespace engine::Graphics {

// Both functions pack their arguments into one entry for the current render system's queue. A
// single draw becomes a list of one matrix with the last flag false, while an instanced draw
// copies its whole span and sets that flag. A null block is replaced by an empty one.
void DrawMesh(const Mesh& mesh, const Matrix4x4& matrix, const Material& material, int layer, int subMesh,
              const MaterialPropertyBlock* block) {
  RenderSystem* system = RenderSystem::Current();
  if (!system) return;
  system->Queue(
      {&mesh, subMesh, &material, {matrix}, block ? *block : MaterialPropertyBlock{}, layer, false});
}

void DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material,
                       std::span<const Matrix4x4> matrices, const MaterialPropertyBlock* block, int layer,
                       const Bounds* worldBounds) {
  RenderSystem* system = RenderSystem::Current();
  if (!system) return;
  system->Queue({&mesh, subMesh, &material, std::vector<Matrix4x4>(matrices.begin(), matrices.end()),
                 block ? *block : MaterialPropertyBlock{}, layer, true, worldBounds != nullptr,
                 worldBounds ? *worldBounds : Bounds{}});
}

}  // namespace engine::Graphics
