// Recording and running command buffers, and their pool.
#include "engine/render/command_buffer.h"

#include "engine/platform/log.h"
#include "engine/render/render_device.h"

namespace engine {

// Records render commands as closures and replays them later against a CommandExecutor. Recording
// only copies arguments into a lambda appended to commands_; the device and the shader globals are
// untouched until Execute runs the list in order. Targets are resolved during that run, so a
// temporary target has to be requested by an earlier command than those that use it. Execute keeps
// the list, so a buffer can run again until Clear.
void CommandBuffer::GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor) {
  commands_.push_back([id, descriptor](CommandExecutor& e) {
    RenderTextureDescriptor d = descriptor;
    // One missing dimension replaces both: 256x0 under a 1920x1080 camera becomes 1920x1080. The
    // size is looked up on each run, in a local copy, so a replay follows the camera of that
    // moment.
    if (d.width <= 0 || d.height <= 0) {
      RenderTextureDescriptor camera = e.cameraTargetDescriptor();
      d.width = camera.width;
      d.height = camera.height;
    }
    e.GetTemporary(id, d);
  });
}

void CommandBuffer::GetTemporaryRT(int id, int width, int height, bool depth, FilterMode filter,
                                   TextureFormat format) {
  GetTemporaryRT(id, RenderTextureDescriptor{width, height, format, depth, filter, WrapMode::Clamp});
}

void CommandBuffer::ReleaseTemporaryRT(int id) {
  commands_.push_back([id](CommandExecutor& e) { e.ReleaseTemporary(id); });
}

void CommandBuffer::SetRenderTarget(RenderTargetIdentifier target) {
  commands_.push_back([target](CommandExecutor& e) {
    std::shared_ptr<RenderTexture> texture;
    // If the target can't be resolved, the device keeps its current one and the commands that
    // follow act on that.
    if (e.Resolve(target, texture)) e.device().SetRenderTarget(texture.get());
  });
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, const Color& color, float depth) {
  commands_.push_back([=](CommandExecutor& e) { e.device().Clear(clearColor, clearDepth, color, depth); });
}

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, const Material* material,
                         int pass) {
  commands_.push_back([=](CommandExecutor& e) {
    std::shared_ptr<RenderTexture> from, to;
    if (!e.Resolve(source, from) || !e.Resolve(dest, to)) return;
    // A negative pass means the first one here, whereas DrawMesh hands -1 on to the device.
    e.device().Blit(from.get(), to.get(), material, pass < 0 ? 0 : pass);
  });
}

void CommandBuffer::SetGlobalTexture(int id, RenderTargetIdentifier target) {
  commands_.push_back([=](CommandExecutor& e) {
    std::shared_ptr<RenderTexture> texture;
    if (!e.Resolve(target, texture)) return;
    // For a target given by raw pointer this reference does not own the texture, so the global
    // won't keep it alive.
    Shader::SetGlobalTexture(id, std::move(texture));
  });
}

void CommandBuffer::SetGlobalFloat(int id, float value) {
  commands_.push_back([=](CommandExecutor&) { Shader::SetGlobalFloat(id, value); });
}

void CommandBuffer::SetGlobalVector(int id, const Vector4& value) {
  commands_.push_back([=](CommandExecutor&) { Shader::SetGlobalVector(id, value); });
}

void CommandBuffer::SetGlobalColor(int id, const Color& value) {
  commands_.push_back([=](CommandExecutor&) { Shader::SetGlobalColor(id, value); });
}

void CommandBuffer::DrawMesh(const Mesh* mesh, const Matrix4x4& matrix, const Material* material, int subMesh,
                             int pass, const MaterialPropertyBlock* block) {
  commands_.push_back([=](CommandExecutor& e) {
    // Checked when the command runs, as only the pointers were recorded; changes made to the mesh,
    // material or block before then take effect.
    if (!mesh || !material) {
      Log::Error("CommandBuffer.DrawMesh: no mesh or material; nothing drawn");
      return;
    }
    e.device().DrawMesh(*mesh, subMesh, *material, pass, matrix, block);
  });
}

void CommandBuffer::Execute(CommandExecutor& executor) const {
  for (const auto& command : commands_)
    command(executor);
}

namespace CommandBufferPool {

namespace {
std::vector<std::unique_ptr<CommandBuffer>>& Free() {
  static std::vector<std::unique_ptr<CommandBuffer>> free;
  return free;
}
}  // namespace

CommandBuffer* Get(std::string name) {
  auto& free = Free();
  std::unique_ptr<CommandBuffer> buffer;
  if (free.empty()) {
    buffer = std::make_unique<CommandBuffer>();
  } else {
    buffer = std::move(free.back());
    free.pop_back();
  }
  buffer->Clear();
  buffer->name = std::move(name);
  // Ownership leaves the pool here; the caller hands it back through Release, once per Get.
  return buffer.release();
}

void Release(CommandBuffer* buffer) {
  if (!buffer) return;
  // Drops the closures and what they captured right away, not at the next Get.
  buffer->Clear();
  Free().emplace_back(buffer);
}

}  // namespace CommandBufferPool

}  // namespace engine
