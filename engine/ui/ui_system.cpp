// UI system: registry, layout, the graphic walk, batching and drawing.
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/scene/registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"

namespace engine {

namespace {

// Positions arrive in pixels; the fragment stage drops what falls outside the vertex's clip rectangle.
const char* const kUIShader = R"(Shader "UI/Default" Queue=Overlay
Property _MainTex texture white
Pass "UI" Cull=Off ZWrite=Off ZTest=Always Blend=Alpha
#vertex
out vec2 v_uv;
out vec4 v_color;
out vec4 v_clip;
void main() {
  v_uv = in_UV;
  v_color = in_Color;
  v_clip = vec4(in_UV2, in_Normal.xy);
  gl_Position = vec4(in_Position.xy * sf_ScreenParams.zw * 2.0 - 1.0, 0.0, 1.0);
}
#fragment
uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_clip;
out vec4 fragColor;
void main() {
  if (gl_FragCoord.x < v_clip.x || gl_FragCoord.y < v_clip.y || gl_FragCoord.x > v_clip.z ||
      gl_FragCoord.y > v_clip.w)
    discard;
  fragColor = texture(_MainTex, v_uv) * v_color;
}
)";

// Unclipped graphics carry this huge pixel rectangle instead of a separate state, so they can
// share a draw with clipped ones.
constexpr float kNoClip = 1e7f;

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

void Walk(GameObject* o, GraphicState state,
          const std::function<void(Graphic&, const GraphicState&)>& visit) {
  if (!o->activeInHierarchy()) return;
  for (auto& c : o->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* group = ComponentAs<CanvasGroup>(c.get())) {
      state.alpha *= group->alpha;
      state.interactable = state.interactable && group->interactable;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    } else if (ComponentAs<RectMask2D>(c.get())) {
      if (auto* rt = o->GetComponent<RectTransform>()) {
        Rect r = rt->pixelRect();
        state.clip = state.clipped ? Intersect(state.clip, r) : r;
        state.clipped = true;
      }
    }
  }
  for (auto& c : o->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && c->isActiveAndEnabled()) visit(*g, state);
  Transform& t = o->transform();
  for (int i = 0; i < t.childCount(); ++i)
    Walk(t.GetChild(i)->gameObject(), state, visit);
}

}  // namespace

void UIDrawList::Clear() {
  positions.clear();
  uv.clear();
  clipMin.clear();
  clipMax.clear();
  colors.clear();
  indices.clear();
  batches.clear();
  graphics = 0;
}

UISystem::UISystem() {
  RegisterComponents();
}

UISystem::~UISystem() {
  Detach();
}

void UISystem::RegisterComponents() {
  auto& r = ComponentRegistry::Global();
  r.Register<RectTransform>();
  r.Register<Canvas>();
  r.Register<CanvasScaler>();
  r.Register<GraphicRaycaster>();
  r.Register<CanvasGroup>();
  r.Register<RectMask2D>();
  r.Register<Image>();
  r.Register<RawImage>();
  r.Register<Text>();
  r.Register<EventSystem>();
  r.Register<StandaloneInputModule>();
  r.Register<Button>();
  r.Register<Slider>();
  r.Register<Toggle>();
  r.Register<ScrollRect>();
  r.Register<InputField>();
}

RenderDevice* UISystem::device() const {
  // A render system that has gone is no longer drawn into.
  if (render_) return RenderSystem::Current() == render_ ? &render_->device() : nullptr;
  return device_;
}

// An attached device decides the size; the value from SetScreenSize counts only when there is
// none.
Vector2Int UISystem::screenSize() const {
  if (RenderDevice* d = device()) return {d->width(), d->height()};
  return screen_;
}

void UISystem::SetScreenSize(int width, int height) {
  screen_ = {std::max(1, width), std::max(1, height)};
}

namespace {
// The frame's pointer and wheel events from the input module, in order (mouse buttons other than the left
// one are not UI pointers). The hook is added after Input::Install's, so it runs after input's step.
void ForwardPointerEvents() {
  for (const InputEvent& e : Input::pointerEvents()) {
    if (e.type == InputEvent::Type::Scroll) {
      EventSystem::InjectPointer({PointerInput::kMouse, PointerAction::Scroll, e.position, e.scroll});
      continue;
    }
    if (e.type != InputEvent::Type::Pointer || e.pointerId < kMouseLeftPointer) continue;
    PointerAction phase = e.phase == PointerPhase::Down ? PointerAction::Down
                          : e.phase == PointerPhase::Up ? PointerAction::Up
                                                        : PointerAction::Move;
    EventSystem::InjectPointer({e.pointerId, phase, e.position});
  }
}
}  // namespace

void UISystem::Attach(App& app, RenderSystem& render) {
  Detach();
  app_ = &app;
  render_ = &render;
  overlay_ = render.AddOverlay([](RenderDevice& d) {
    if (UISystem::Exists()) UISystem::Ins().Draw(d);
  });
  inputHook_ = app.AddHook(FramePhase::Input, HookOrder::kUiPointers, ForwardPointerEvents);
}

void UISystem::Attach(App& app, RenderDevice* device) {
  Detach();
  app_ = &app;
  device_ = device;
  hook_ = app.AddHook(FramePhase::Render, HookOrder::kUiCanvas, [this] {
    if (device_) Draw(*device_);
  });
  inputHook_ = app.AddHook(FramePhase::Input, HookOrder::kUiPointers, ForwardPointerEvents);
}

// The app and render system may already be gone, so their pointers are compared with the current
// instances before being used. Clearing everything afterwards makes a second call harmless.
void UISystem::Detach() {
  if (app_ && App::TryCurrent() == app_) {
    if (hook_) app_->RemoveHook(hook_);
    if (inputHook_) app_->RemoveHook(inputHook_);
  }
  if (render_ && overlay_ && RenderSystem::Current() == render_) render_->RemoveOverlay(overlay_);
  app_ = nullptr;
  device_ = nullptr;
  render_ = nullptr;
  hook_ = inputHook_ = overlay_ = 0;
}

void UISystem::RegisterCanvas(Canvas* canvas) {
  // Removing first keeps a canvas from being listed twice; the same pass drops entries whose
  // canvas has died.
  UnregisterCanvas(canvas);
  canvases_.push_back(canvas);
}
void UISystem::UnregisterCanvas(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const WeakPtr<Canvas>& c) { return !c || c.get() == canvas; });
}
void UISystem::RegisterEventSystem(EventSystem* system) {
  UnregisterEventSystem(system);
  eventSystems_.push_back(system);
}
void UISystem::UnregisterEventSystem(EventSystem* system) {
  std::erase_if(eventSystems_, [system](const WeakPtr<EventSystem>& e) { return !e || e.get() == system; });
}
EventSystem* UISystem::currentEventSystem() const {
  // Searches from the newest registration, so the latest enabled event system wins and an older
  // one takes over when it is disabled.
  for (auto it = eventSystems_.rbegin(); it != eventSystems_.rend(); ++it)
    if (*it && (*it)->isActiveAndEnabled()) return it->get();
  return nullptr;
}

std::vector<Canvas*> UISystem::canvases() const {
  std::vector<Canvas*> out;
  for (auto& c : canvases_)
    if (c && c->isActiveAndEnabled() && !c->gameObject()->pendingDestroy()) out.push_back(c.get());
  // Later canvases draw on top. With equal sortingOrder, the one with the higher enableSerial
  // comes last.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->enableSerial() < b->enableSerial();
  });
  return out;
}

void UISystem::Layout() {
  Vector2Int s = screenSize();
  for (Canvas* c : canvases()) {
    c->FitScreen(s.x, s.y);
    if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) rt->ApplyLayoutRecursive();
  }
}

void UISystem::ForEachGraphic(Canvas& canvas,
                              const std::function<void(Graphic&, const GraphicState&)>& visit) const {
  Walk(canvas.gameObject(), GraphicState{}, visit);
}

void UISystem::AppendGraphic(Graphic& g, const GraphicState& state, float scale) {
  static thread_local VertexHelper vh;
  vh.Clear();
  g.PopulateMesh(vh, scale);
  if (vh.indices.empty()) return;
  const Matrix4x4& m = g.transform()->localToWorldMatrix();
  Color tint = g.tintColor();
  tint.a *= state.alpha * g.fadeAlpha();
  if (tint.a <= 0) return;
  // A clear graphic (a touch area, a mask's body) still takes pointers but draws nothing: blending it
  // over the screen would cost as much as a visible one.
  if (std::none_of(vh.vertices.begin(), vh.vertices.end(), [](const UIVertex& v) { return v.color.a > 0; }))
    return;

  size_t base = list_.positions.size();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const UIVertex& v : vh.vertices) {
    Vector3 p = m.MultiplyPoint3x4({v.position.x, v.position.y, 0});
    list_.positions.push_back({p.x, p.y, 0});
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // Glyphs on an unrotated element land on whole pixels at their bitmap size.
  bool axisAligned = std::fabs(m(0, 1)) < 1e-5f && std::fabs(m(1, 0)) < 1e-5f && m(0, 0) > 0 && m(1, 1) > 0;
  if (axisAligned && scale > 0) {
    float kx = m(0, 0) / scale, ky = m(1, 1) / scale;
    for (const auto& s : vh.snapQuads) {
      size_t v = base + size_t(s.firstVertex);
      float px = std::round(list_.positions[v].x), py = std::round(list_.positions[v].y);
      float qx = px + std::round(float(s.pixelW) * kx), qy = py + std::round(float(s.pixelH) * ky);
      list_.positions[v] = {px, py, 0};
      list_.positions[v + 1] = {px, qy, 0};
      list_.positions[v + 2] = {qx, qy, 0};
      list_.positions[v + 3] = {qx, py, 0};
    }
  }
  std::shared_ptr<TextureBase> tex = g.mainTexture();
  if (!tex) tex = UIResources::Ins().whiteTexture();
  // A small texture drawn whole or in part (no tiling past its edges) draws from the sprite atlas.
  const SpriteAtlas::Place* place = nullptr;
  if (spriteAtlas && std::all_of(vh.vertices.begin(), vh.vertices.end(), [](const UIVertex& v) {
        return v.uv.x >= -1e-4f && v.uv.y >= -1e-4f && v.uv.x <= 1 + 1e-4f && v.uv.y <= 1 + 1e-4f;
      }))
    place = atlas_.Find(tex);
  Rect clip = state.clipped ? state.clip : Rect::MinMaxRect(-kNoClip, -kNoClip, kNoClip, kNoClip);
  if (state.clipped && (x1 < clip.xMin() || x0 > clip.xMax() || y1 < clip.yMin() || y0 > clip.yMax())) {
    list_.positions.resize(base);  // wholly outside its mask
    return;
  }
  for (const UIVertex& v : vh.vertices) {
    list_.uv.push_back(
        place ? Vector2{v.uv.x * place->scale.x + place->offset.x, v.uv.y * place->scale.y + place->offset.y}
              : v.uv);
    list_.clipMin.push_back({clip.xMin(), clip.yMin()});
    list_.clipMax.push_back({clip.xMax(), clip.yMax(), 0});
    list_.colors.push_back({v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a});
  }
  if (place) tex = place->page;
  Rect bounds = Rect::MinMaxRect(x0, y0, x1, y1);
  if (state.clipped) bounds = Intersect(bounds, clip);
  spans_.push_back({std::move(tex), bounds, int(list_.indices.size()), int(vh.indices.size()), 0});
  for (uint32_t i : vh.indices)
    list_.indices.push_back(uint32_t(base) + i);
  ++list_.graphics;
}

// Orders one canvas's graphics for batching without changing what the screen shows. A graphic's depth is
// one more than that of any earlier graphic it overlaps with another texture (the same as one it overlaps
// with the same texture); graphics then draw by depth, then texture, then hierarchy order, so
// neighbours that never overlap across textures share a draw.
void UISystem::FlushSpans(size_t firstIndex) {
  size_t n = spans_.size();
  // Take a panel A with label B on it, and elsewhere a panel C with label D, panels and labels
  // each sharing a texture. The depths are 0, 1, 0, 1, so the order becomes A, C, B, D and two
  // draws replace four. Every pair is compared, so 100 graphics on a canvas cost 4950 overlap
  // tests.
  for (size_t i = 0; i < n; ++i) {
    int d = 0;
    for (size_t j = 0; j < i; ++j)
      if (spans_[j].bounds.Overlaps(spans_[i].bounds))
        d = std::max(d, spans_[j].depth + (spans_[j].texture == spans_[i].texture ? 0 : 1));
    spans_[i].depth = d;
  }
  std::vector<const TextureBase*> textures;  // in order of first use, for a stable texture order
  auto textureKey = [&](const TextureBase* t) {
    auto it = std::find(textures.begin(), textures.end(), t);
    if (it != textures.end()) return int(it - textures.begin());
    textures.push_back(t);
    return int(textures.size()) - 1;
  };
  std::vector<std::pair<std::pair<int, int>, size_t>> order;
  order.reserve(n);
  for (size_t i = 0; i < n; ++i)
    order.push_back({{spans_[i].depth, textureKey(spans_[i].texture.get())}, i});
  // Only depth and texture are compared. The sort must be stable, because overlapping graphics
  // with the same texture can have equal keys and have to keep their hierarchy order.
  std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
  std::vector<uint32_t> sorted;
  sorted.reserve(list_.indices.size() - firstIndex);
  for (auto& [key, i] : order) {
    const Span& sp = spans_[i];
    // The last batch may belong to the previous canvas. It ends exactly at firstIndex, so a canvas
    // that starts with the same texture extends it instead of opening a new one.
    if (list_.batches.empty() || list_.batches.back().texture != sp.texture ||
        list_.batches.back().firstIndex + list_.batches.back().indexCount != int(firstIndex + sorted.size()))
      list_.batches.push_back({sp.texture, int(firstIndex + sorted.size()), 0});
    // Span offsets refer to the unsorted indices, so the new order is built in a separate array
    // and copied back only when all spans are read.
    sorted.insert(sorted.end(), list_.indices.begin() + sp.firstIndex,
                  list_.indices.begin() + sp.firstIndex + sp.indexCount);
    list_.batches.back().indexCount += sp.indexCount;
  }
  std::copy(sorted.begin(), sorted.end(), list_.indices.begin() + ptrdiff_t(firstIndex));
  spans_.clear();
}

const UIDrawList& UISystem::BuildDrawList() {
  Layout();
  // A label may grow a font's atlas (an image the sprite atlas) after earlier ones took their texture
  // coordinates from it; then the list is built once more, every glyph and sprite now in place.
  auto atlasSizes = [this] {
    std::vector<std::pair<int, int>> sizes;
    for (auto& f : UIResources::Ins().fonts())
      sizes.emplace_back(f->atlas()->width() * 65536 + f->atlas()->height(), f->atlasGeneration());
    sizes.emplace_back(-1, int(atlas_.generation()));
    return sizes;
  };
  for (int pass = 0; pass < 2; ++pass) {
    auto before = atlasSizes();
    list_.Clear();
    for (Canvas* c : canvases()) {
      float scale = c->scaleFactor();
      size_t first = list_.indices.size();
      ForEachGraphic(*c, [&](Graphic& g, const GraphicState& s) { AppendGraphic(g, s, scale); });
      FlushSpans(first);
    }
    if (atlasSizes() == before) break;
  }
  for (auto& f : UIResources::Ins().fonts())
    f->ApplyAtlas();
  return list_;
}

// Creates the material and mesh on first use. A failure is remembered, so a broken shader is
// parsed and logged once, not every frame.
bool UISystem::EnsureMaterial() {
  if (material_) return true;
  if (materialFailed_) return false;
  std::string error;
  auto shader = Shader::Parse(kUIShader, "UI/Default", &error);
  if (!shader) {
    Log::Error("UI shader failed: " + error);
    materialFailed_ = true;
    return false;
  }
  material_ = std::make_unique<Material>(shader);
  material_->name = "UI";
  mesh_ = std::make_unique<Mesh>("UI");
  return true;
}

void UISystem::Draw(RenderDevice& device) {
  BuildDrawList();
  if (list_.batches.empty() || !EnsureMaterial()) return;
  mesh_->Clear();
  mesh_->SetVertices(list_.positions);
  mesh_->SetUV(list_.uv);
  mesh_->SetUV2(list_.clipMin);
  mesh_->SetNormals(list_.clipMax);
  mesh_->SetColors(list_.colors);
  mesh_->SetSubMeshCount(int(list_.batches.size()));
  for (size_t b = 0; b < list_.batches.size(); ++b) {
    const UIBatch& batch = list_.batches[b];
    auto begin = list_.indices.begin() + batch.firstIndex;
    mesh_->SetTriangles(std::vector<uint32_t>(begin, begin + batch.indexCount), int(b));
  }
  static const int kMainTex = PropertyToID("_MainTex");
  blocks_.resize(list_.batches.size());
  atlas_.Upload(device);
  device.SetRenderTarget(nullptr);
  for (size_t b = 0; b < list_.batches.size(); ++b) {
    blocks_[b].Clear();
    blocks_[b].SetTexture(kMainTex, list_.batches[b].texture);
    device.DrawMesh(*mesh_, int(b), *material_, 0, Matrix4x4::identity(), &blocks_[b]);
  }
}

}  // namespace engine
