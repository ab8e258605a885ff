#pragma once
// The UI system: the registry of canvases and event systems, the screen size, layout of every canvas,
// and drawing. Attached to the app's render system it draws every canvas over the 3D frame, as the
// render system's overlay after its cameras.
//
// Drawing: every graphic's triangles go to screen pixels; graphics that overlap draw in hierarchy order,
// and those that do not may be regrouped so that one texture's graphics share one draw (a sub-mesh of one
// mesh rebuilt per frame). Clipping by RectMask2D travels with
// each vertex as a pixel rectangle the fragment stage tests against, so clipped and unclipped graphics
// still batch together. On the null device the draws are only recorded.
//
// One instance per app (torn down with it). Main thread only.
#include <memory>
#include <vector>

#include "engine/app/app.h"
#include "engine/math/rect.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/sprite_atlas.h"

namespace engine {

class Canvas;
class Graphic;
class EventSystem;

// What a graphic inherits from the objects above it.
struct GraphicState {
  float alpha = 1;           // CanvasGroup alphas multiplied
  bool interactable = true;  // every CanvasGroup above allows interaction
  bool blocksRaycasts = true;
  bool clipped = false;  // a RectMask2D is above
  Rect clip;             // its pixel rectangle (the intersection of all of them)
};

struct UIBatch {
  std::shared_ptr<TextureBase> texture;
  int firstIndex = 0;
  int indexCount = 0;
};

struct UIDrawList {
  std::vector<Vector3> positions;  // pixels
  std::vector<Vector2> uv;
  std::vector<Vector2> clipMin;  // per vertex clip rect, lower-left (uv2 stream)
  std::vector<Vector3> clipMax;  // upper-right in x, y (normal stream)
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
  std::vector<UIBatch> batches;
  int graphics = 0;  // graphics that produced triangles
  void Clear();
};

class UISystem : public Singleton<UISystem> {
 public:
  UISystem();
  ~UISystem();

  // Registers the UI components with the component registry (done on creation; harmless to repeat).
  static void RegisterComponents();

  // The screen in pixels: the attached device's framebuffer, else SetScreenSize's (default 1080 x 1920).
  Vector2Int screenSize() const;
  void SetScreenSize(int width, int height);

  // Draws every canvas as an overlay of the render system (after its cameras, before its screenshot and
  // present), and hands the input module's pointer events to the event system in the Input phase.
  void Attach(App& app, RenderSystem& render);
  // The same on a bare device, drawn by a hook of the app's Render phase (null: nothing drawn), for tools
  // and tests without a render system.
  void Attach(App& app, RenderDevice* device);
  void Detach();
  RenderDevice* device() const;

  // Sizes every canvas for the screen and lays out their rect transforms.
  void Layout();
  // Canvases in drawing order.
  std::vector<Canvas*> canvases() const;
  // Visits the graphics of a canvas in drawing order with what they inherit (inactive ones skipped).
  void ForEachGraphic(Canvas& canvas, const std::function<void(Graphic&, const GraphicState&)>& visit) const;

  // Small textures draw from one shared atlas (see sprite_atlas.h), so that images with different
  // sprites can share a draw; off, every texture draws on its own.
  bool spriteAtlas = true;
  const SpriteAtlas& atlas() const { return atlas_; }

  // Layout, then this frame's geometry (exposed for tests and benchmarks).
  const UIDrawList& BuildDrawList();
  const UIDrawList& drawList() const { return list_; }
  // Layout, geometry, then the draws into `device`'s default framebuffer.
  void Draw(RenderDevice& device);

  // Registry, kept by the components themselves.
  void RegisterCanvas(Canvas* canvas);
  void UnregisterCanvas(Canvas* canvas);
  void RegisterEventSystem(EventSystem* system);
  void UnregisterEventSystem(EventSystem* system);
  EventSystem* currentEventSystem() const;

 private:
  void AppendGraphic(Graphic& g, const GraphicState& state, float scale);
  void FlushSpans(size_t firstIndex);

  struct Span {
    std::shared_ptr<TextureBase> texture;
    Rect bounds;  // pixels, clipped
    int firstIndex, indexCount;
    int depth;
  };
  std::vector<Span> spans_;
  bool EnsureMaterial();

  std::vector<WeakPtr<Canvas>> canvases_;
  std::vector<WeakPtr<EventSystem>> eventSystems_;
  Vector2Int screen_{1080, 1920};
  App* app_ = nullptr;
  RenderDevice* device_ = nullptr;
  int hook_ = 0;
  int inputHook_ = 0;
  RenderSystem* render_ = nullptr;
  int overlay_ = 0;
  UIDrawList list_;
  SpriteAtlas atlas_;
  std::unique_ptr<Mesh> mesh_;
  std::unique_ptr<Material> material_;
  std::vector<MaterialPropertyBlock> blocks_;
  bool materialFailed_ = false;
};

}  // namespace engine
