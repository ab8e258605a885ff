#pragma once
// The render device: one interface over three backends.
//   Window    SDL2 window with a GL 3.3 core context (GL ES 3.0 on request), vsync, resizable.
//   Headless  EGL surfaceless context on Mesa (GL 3.3 core or GL ES 3.0) with an offscreen default
//             framebuffer of the requested size, read back with ReadPixels / SaveScreenshotPNG.
//   Null      no GPU: draws are validated and recorded like on the others, nothing is rasterised.
// Creation returns null with a logged error when a backend cannot start;
// CreateRenderDeviceWithFallback then tries the next one (window → headless → null).
//
// Sections: creation · frame · targets and clears · camera · drawing · blits and read-back · records.
//
// Drawing contract: a draw with a missing shader, a pass out of range, a sub-mesh out of range or a
// broken mesh logs one error (once per problem) and draws nothing; the frame goes on. Instanced draws
// take any number of matrices and are split into GPU draws of at most maxInstancesPerDraw() instances
// (default 1023, a device setting); per-instance vector arrays stay paired with their matrices.
// All calls are main-thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

enum class DeviceBackend { Window, Headless, Null };
enum class GraphicsApi { None, GL33, GLES30 };

const char* DeviceBackendName(DeviceBackend backend);

struct DeviceSettings {
  DeviceBackend backend = DeviceBackend::Headless;
  bool gles = false;  // GL ES 3.0 instead of GL 3.3 core
  int width = 540;    // default framebuffer (window drawable or offscreen buffer)
  int height = 960;
  std::string title = "engine";
  bool vsync = true;
  bool resizable = true;
  // Window backend: open at width x height when that fits the display's usable area with its decorations,
  // else (or when they are 0) at the largest size of the shape windowAspect that does. Off: as asked.
  bool fitDisplay = false;
  Vector2Int windowAspect{9, 16};
  // The frame's width / height stays within [minAspect, maxAspect] (0: no limit): a window of another shape
  // shows the frame centred with dark bars, and the default framebuffer is the frame's size.
  float minAspect = 0, maxAspect = 0;
  int maxInstancesPerDraw = 1023;
  // A folder to keep compiled shader programs in between runs, where the driver hands them out (GL
  // program binaries); empty: compile every run.
  std::filesystem::path programCacheDir;
};

// One draw, blit or clear as the device received it (kept for the current frame when recording).
struct DrawRecord {
  enum class Kind { Mesh, Instanced, Blit, Clear };
  Kind kind = Kind::Mesh;
  const Mesh* mesh = nullptr;
  std::string meshName;
  int subMesh = 0;
  const Material* material = nullptr;
  std::string materialName;
  std::string shaderName;
  int pass = 0;
  std::string passName;
  std::string lightMode;
  int instanceCount = 0;  // 1 for DrawMesh
  int batches = 0;        // GPU draw calls made for it (instanced draws split above the limit)
  Matrix4x4 matrix = Matrix4x4::identity();  // the object matrix; the first instance's for instanced draws
  const RenderTexture* target = nullptr;     // null: the default framebuffer
};

struct FrameStats {
  int drawCalls = 0;     // DrawMesh / DrawMeshInstanced calls that drew
  int gpuDrawCalls = 0;  // after splitting instanced draws
  int instances = 0;
  int64_t triangles = 0;  // of every instance drawn (blits not counted)
  int blits = 0;
  int fullScreenBlits = 0;  // of them, those over the whole target
  int clears = 0;
};

class RenderDevice {
 public:
  virtual ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // --- creation
  DeviceBackend backend() const { return settings_.backend; }
  // Unique to this device in the process, never reused.
  uint64_t id() const { return serial_; }
  GraphicsApi api() const { return api_; }
  const DeviceSettings& settings() const { return settings_; }
  // A one-line description ("headless GL 3.3 core: llvmpipe ...").
  virtual std::string description() const = 0;
  // Process-unique, never reused: what a resource's GPU copy records as its maker.
  uint64_t serial() const { return serial_; }
  // The SDL_Window* of the window backend as an opaque handle (for the input module), else null.
  virtual void* nativeWindow() const { return nullptr; }

  // --- frame
  // Starts a frame: clears this frame's records and stats; the window backend picks up its drawable size.
  void BeginFrame();
  // Ends the frame: the window backend swaps buffers. Read the default framebuffer before this.
  void Present();
  uint64_t frameCount() const { return frameCount_; }
  // Size of the default framebuffer.
  int width() const { return width_; }
  int height() const { return height_; }
  // Headless and null: reallocates the default framebuffer; window: resizes the window.
  void Resize(int width, int height);

  // --- window (the window backend; the others have no window and ignore these)
  virtual bool fullscreen() const { return false; }
  // Fullscreen at the desktop's resolution, or back to the window as it was.
  virtual void SetFullscreen(bool) {}
  // The window's client size in screen units while windowed, as a next start should open it (0 x 0: none).
  virtual Vector2Int windowSize() const { return {}; }

  // --- targets and clears
  // Binds a render texture (null: the default framebuffer) and sets the viewport to all of it. With
  // `secondColor` (a colour-only render texture of the target's size) bound beside it, draws whose pass
  // has two colour outputs write their second into it while SetSecondColorWrites is on; clears and
  // blits reach the first target only.
  void SetRenderTarget(RenderTexture* target, RenderTexture* secondColor = nullptr);
  RenderTexture* renderTarget() const { return target_; }
  RenderTexture* secondColorTarget() const { return second_; }
  // Whether the following draws write the second colour target (off after every SetRenderTarget).
  void SetSecondColorWrites(bool on) { secondWrites_ = on; }
  bool secondColorWrites() const { return secondWrites_; }
  int targetWidth() const;
  int targetHeight() const;
  // In pixels of the current target, origin bottom-left.
  void SetViewport(const RectInt& viewport);
  const RectInt& viewport() const { return viewport_; }
  // Clears the viewport area of the current target.
  void Clear(bool clearColor, bool clearDepth, const Color& color = {0, 0, 0, 0}, float depth = 1.0f);

  // --- camera
  // Sets sf_MatrixV, sf_MatrixP and sf_MatrixVP (= projection × view) for the following draws.
  void SetViewProjection(const Matrix4x4& view, const Matrix4x4& projection);
  const Matrix4x4& viewMatrix() const { return view_; }
  const Matrix4x4& projectionMatrix() const { return projection_; }

  // --- drawing
  // pass -1 draws every pass of the material's shader in order.
  void DrawMesh(const Mesh& mesh, int subMesh, const Material& material, int pass, const Matrix4x4& matrix,
                const MaterialPropertyBlock* block = nullptr);
  // One instance per matrix. The material must have enableInstancing. Element i of each vector array
  // named by the shader's `Instanced` list (from the block, else the material) goes to instance i.
  void DrawMeshInstanced(const Mesh& mesh, int subMesh, const Material& material, int pass,
                         std::span<const Matrix4x4> matrices, const MaterialPropertyBlock* block = nullptr);
  int maxInstancesPerDraw() const { return maxInstances_; }
  void SetMaxInstancesPerDraw(int limit);
  // Compiles every pass (both variants) now; false when one fails (each failure logged once).
  bool PrepareShader(const Shader& shader);

  // --- blits and read-back
  // Draws `source` over all of `dest` (null: the default framebuffer), or over `destRect` of it, with a
  // fullscreen triangle, through `material`'s pass (source bound as _MainTex) or as a plain copy when
  // material is null. A null source reads the default framebuffer. Depth test, depth write and culling are
  // off. Leaves dest bound (with the viewport on destRect when given).
  void Blit(const TextureBase* source, RenderTexture* dest, const Material* material = nullptr, int pass = 0,
            const RectInt* destRect = nullptr);
  // Writes RGBA8 texels (rows bottom-up, rect.width × rect.height of them) into `rect` of an RGBA8 render
  // texture; the rest of it keeps what it holds. Null backend: nothing to write to.
  void WritePixels(RenderTexture* dest, const RectInt& rect, std::span<const uint8_t> rgba);
  // Reads `rect` of a render texture (null: the default framebuffer) into `dest`, which takes the rect's
  // size and the source's format. Null backend: false.
  bool ReadPixels(const RenderTexture* source, const RectInt& rect, Texture& dest);
  bool ReadPixels(const RenderTexture* source, Texture& dest);
  // Writes the default framebuffer as an opaque PNG.
  bool SaveScreenshotPNG(const std::filesystem::path& path);

  // --- records
  // When on (the null backend's default), every draw, blit and clear of the frame is kept in drawRecords().
  void SetDrawRecording(bool on) { recording_ = on; }
  bool drawRecording() const { return recording_; }
  const std::vector<DrawRecord>& drawRecords() const { return records_; }
  const FrameStats& frameStats() const { return stats_; }
  // Shader programs this device made: compiled from source, or taken from the program cache.
  struct ProgramCounts {
    int compiled = 0;
    int fromCache = 0;
  };
  const ProgramCounts& programCounts() const { return programCounts_; }

 protected:
  RenderDevice(const DeviceSettings& settings, GraphicsApi api);
  ProgramCounts programCounts_;  // the backend counts

  // One GPU draw: a chunk of at most maxInstancesPerDraw() instances when instanced.
  struct DrawChunk {
    const Mesh* mesh;
    int subMesh;
    const Material* material;
    int pass;
    const MaterialPropertyBlock* block;
    bool instanced;
    std::span<const Matrix4x4> matrices;  // one matrix when not instanced
    int firstInstance;                    // index of matrices[0] in the whole draw
  };

  virtual void OnBeginFrame() {}
  virtual void OnPresent() {}
  virtual void OnResize(int width, int height) = 0;
  virtual void OnSetRenderTarget(RenderTexture* target, RenderTexture* secondColor) = 0;
  virtual void OnSetViewport(const RectInt& viewport) = 0;
  virtual void OnClear(bool clearColor, bool clearDepth, const Color& color, float depth) = 0;
  virtual void OnDraw(const DrawChunk& chunk) = 0;
  virtual void OnBlit(const TextureBase* source, RenderTexture* dest, const Material* material, int pass) = 0;
  virtual bool OnReadPixels(const RenderTexture* source, const RectInt& rect, Texture& dest) = 0;
  virtual void OnWritePixels(RenderTexture* dest, const RectInt& rect, std::span<const uint8_t> rgba) = 0;
  virtual bool OnPrepareShader(const Shader& shader) = 0;

  // Logs an error the first time this exact message comes up on this device.
  void ErrorOnce(const std::string& message);
  void SetDefaultSize(int width, int height);
  const Matrix4x4& viewProjectionMatrix() const { return viewProjection_; }

  DeviceSettings settings_;

 private:
  bool CheckDraw(const Mesh& mesh, int subMesh, const Material& material, int pass, const char* what);
  void Record(DrawRecord::Kind kind, const Mesh* mesh, int subMesh, const Material* material, int pass,
              int instances, int batches, const Matrix4x4& matrix);

  GraphicsApi api_;
  uint64_t serial_;
  uint64_t frameCount_ = 0;
  int width_ = 0, height_ = 0;
  int maxInstances_ = 1023;
  RenderTexture* target_ = nullptr;
  RenderTexture* second_ = nullptr;
  bool secondWrites_ = false;
  RectInt viewport_;
  Matrix4x4 view_ = Matrix4x4::identity(), projection_ = Matrix4x4::identity(),
            viewProjection_ = Matrix4x4::identity();
  bool recording_ = false;
  std::vector<DrawRecord> records_;
  FrameStats stats_;
  std::set<std::string> reported_;
};

// Null, with a logged error, when the backend cannot start.
std::unique_ptr<RenderDevice> CreateRenderDevice(const DeviceSettings& settings);
// Tries the requested backend, then the ones after it (window → headless → null), logging each fallback.
std::unique_ptr<RenderDevice> CreateRenderDeviceWithFallback(const DeviceSettings& settings);

}  // namespace engine
