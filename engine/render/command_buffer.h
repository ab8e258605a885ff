#pragma once
// Command buffers: lists of render commands a pass records and the render context runs
// (ScriptableRenderContext::ExecuteCommandBuffer). Targets are named by RenderTargetIdentifier: the
// camera's colour target, a temporary target by shader property id, or a render texture. Temporary
// targets (GetTemporaryRT) take the camera target's description and stay visible to every shader as the
// global texture of their property id until released. Buffers come from CommandBufferPool and go back there.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

class RenderDevice;

enum class BuiltinRenderTextureType { CameraTarget, CurrentActive };

class RenderTargetIdentifier {
 public:
  enum class Kind { Builtin, Property, Texture };
  RenderTargetIdentifier(BuiltinRenderTextureType type) : kind_(Kind::Builtin), builtin_(type) {}
  RenderTargetIdentifier(int propertyId) : kind_(Kind::Property), id_(propertyId) {}
  RenderTargetIdentifier(std::string_view propertyName)
      : kind_(Kind::Property), id_(PropertyToID(propertyName)) {}
  RenderTargetIdentifier(const char* propertyName) : RenderTargetIdentifier(std::string_view(propertyName)) {}
  RenderTargetIdentifier(RenderTexture* texture) : kind_(Kind::Texture), texture_(texture) {}

  Kind kind() const { return kind_; }
  BuiltinRenderTextureType builtin() const { return builtin_; }
  int propertyId() const { return id_; }
  RenderTexture* texture() const { return texture_; }
  bool operator==(const RenderTargetIdentifier&) const = default;

 private:
  Kind kind_;
  BuiltinRenderTextureType builtin_ = BuiltinRenderTextureType::CameraTarget;
  int id_ = 0;
  RenderTexture* texture_ = nullptr;
};

enum class ClearFlag { None = 0, Color = 1, Depth = 2, All = 3 };
inline ClearFlag operator|(ClearFlag a, ClearFlag b) {
  return ClearFlag(int(a) | int(b));
}
inline bool HasFlag(ClearFlag flags, ClearFlag flag) {
  return (int(flags) & int(flag)) != 0;
}

// What a command buffer needs from whoever runs it (the render context).
class CommandExecutor {
 public:
  virtual ~CommandExecutor() = default;
  virtual RenderDevice& device() = 0;
  // A render texture for `target`; null for the screen. False (logged) when it names nothing. Textures the
  // caller passed in by pointer come back as non-owning references.
  virtual bool Resolve(const RenderTargetIdentifier& target, std::shared_ptr<RenderTexture>& texture) = 0;
  // The camera colour target's description (the screen's size outside a camera).
  virtual RenderTextureDescriptor cameraTargetDescriptor() = 0;
  virtual void GetTemporary(int id, const RenderTextureDescriptor& descriptor) = 0;
  virtual void ReleaseTemporary(int id) = 0;
};

class CommandBuffer {
 public:
  explicit CommandBuffer(std::string bufferName = "") : name(std::move(bufferName)) {}

  std::string name;
  void Clear() { commands_.clear(); }
  size_t sizeInCommands() const { return commands_.size(); }

  // A temporary target under `id`, fresh (cleared to the camera's background colour, depth 1); getting an
  // id again first releases what it held. Width or height <= 0 takes the camera target's.
  void GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor);
  void GetTemporaryRT(int id, int width, int height, bool depth = false,
                      FilterMode filter = FilterMode::Bilinear, TextureFormat format = TextureFormat::RGBA8);
  void ReleaseTemporaryRT(int id);
  void SetRenderTarget(RenderTargetIdentifier target);
  // Clears the whole current target.
  void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& color, float depth = 1.0f);
  // Copies `source` onto `dest`, through a material pass when given (source as _MainTex).
  void Blit(RenderTargetIdentifier source, RenderTargetIdentifier dest, const Material* material = nullptr,
            int pass = 0);
  void SetGlobalTexture(int id, RenderTargetIdentifier target);
  void SetGlobalFloat(int id, float value);
  void SetGlobalVector(int id, const Vector4& value);
  void SetGlobalColor(int id, const Color& value);
  // Draws into the current target (pass -1: every pass).
  void DrawMesh(const Mesh* mesh, const Matrix4x4& matrix, const Material* material, int subMesh = 0,
                int pass = -1, const MaterialPropertyBlock* block = nullptr);

  // Runs every command in order (the render context calls this). Materials, meshes and blocks must live
  // until then.
  void Execute(CommandExecutor& executor) const;

 private:
  std::vector<std::function<void(CommandExecutor&)>> commands_;
};

namespace CommandBufferPool {
// A cleared buffer with that name.
CommandBuffer* Get(std::string name = "");
// Returns a buffer to the pool; null is ignored.
void Release(CommandBuffer* buffer);
}  // namespace CommandBufferPool

}  // namespace engine
