// Camera matrices, point conversions and the list of enabled cameras.
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/platform/log.h"
#include "engine/render/enabled_list.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_system.h"
#include "engine/scene/field_visitor.h"
#include "engine/scene/game_object.h"

namespace engine {

// Turns a camera's transform, lens fields and viewport into matrices, and keeps the enabled
// cameras in the shared EnabledList<Camera>. Enabling appends a camera to that list, and disabling
// or destroying takes it out; allCameras sorts a copy, and main picks from that copy. pixelRect
// feeds aspect, aspect feeds projectionMatrix, and matrices() joins these with the camera's pose
// for the point and ray conversions. No matrix is cached, so a changed field or target size shows
// in the next call.
Camera::~Camera() {
  EnabledList<Camera>::Remove(this);
}

void Camera::OnEnable() {
  EnabledList<Camera>::Add(this);
}

void Camera::OnDisable() {
  EnabledList<Camera>::Remove(this);
}

Camera* Camera::main() {
  // The walk is in depth order, so of two tagged cameras at depths 3 and -1 the one at -1 wins.
  for (Camera* c : allCameras())
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cameras = EnabledList<Camera>::items();
  // Sorts the copy, since the shared list must stay in enabling order for ties: A, B, C at depths
  // 1, 0, 0 come out as B, C, A.
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cameras;
}

int Camera::targetWidth() const {
  return targetTexture ? targetTexture->width() : Screen::width();
}

int Camera::targetHeight() const {
  return targetTexture ? targetTexture->height() : Screen::height();
}

Rect Camera::pixelRect() const {
  // The normalised rect is clipped to the target, as a viewport cannot reach outside it.
  float w = float(targetWidth()), h = float(targetHeight());
  float x0 = std::clamp(rect.xMin(), 0.0f, 1.0f), x1 = std::clamp(rect.xMax(), 0.0f, 1.0f);
  float y0 = std::clamp(rect.yMin(), 0.0f, 1.0f), y1 = std::clamp(rect.yMax(), 0.0f, 1.0f);
  // Rounds the edges and not the size, so viewports that share an edge meet without a gap: a 101
  // pixel target split at 0.5 has its edge at 51 for both halves, which are 51 and 50 wide.
  return Rect::MinMaxRect(std::round(x0 * w), std::round(y0 * h), std::round(x1 * w), std::round(y1 * h));
}

int Camera::pixelWidth() const {
  return int(pixelRect().width);
}

int Camera::pixelHeight() const {
  return int(pixelRect().height);
}

float Camera::aspect() const {
  Rect r = pixelRect();
  // An empty viewport gives 1 instead of a division by zero in the projection.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    float halfHeight = orthographicSize, halfWidth = orthographicSize * aspect();
    return Matrix4x4::Ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform& t = gameObject()->transform();
  // The transform's scale is left out, so a scaled object does not stretch the view.
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  return cameraToWorldMatrix().inverse();
}

CameraMatrices Camera::matrices() const {
  return CameraMatrices::Make(cameraToWorldMatrix(), projectionMatrix(), pixelRect());
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
  return engine::WorldToScreenPoint(matrices(), worldPoint);
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
  return engine::WorldToViewportPoint(matrices(), worldPoint);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
  return engine::ScreenToWorldPoint(matrices(), screenPoint);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewportPoint) const {
  return engine::ViewportToWorldPoint(matrices(), viewportPoint);
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
  return engine::ScreenPointToRay(matrices(), screenPoint);
}

Ray Camera::ViewportPointToRay(Vector3 viewportPoint) const {
  return engine::ViewportPointToRay(matrices(), viewportPoint);
}

void Camera::Render() {
  RenderSystem* system = RenderSystem::Current();
  if (!system) {
    Log::Error(Cat(ComponentLabel(*this), ": no render system to render with"));
    return;
  }
  system->RenderCamera(*this);
}

void Camera::Serialize(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("orthographic", orthographic);
  v.Field("orthographicSize", orthographicSize);
  v.Field("clearFlags", clearFlags);
  v.Field("backgroundColor", backgroundColor);
  v.Field("rect", rect);
  // The masks travel as int; one with bit 31 set goes out negative and is cast back to the same
  // bits on reading.
  int culling = int(cullingMask.value), volumes = int(volumeLayerMask.value);
  v.Field("cullingMask", culling);
  v.Field("volumeLayerMask", volumes);
  v.Field("renderPostProcessing", renderPostProcessing);
  v.Field("depth", depth);
  std::string path = targetTexturePath_;
  v.Field("targetTexture", path);
  if (v.reading()) {
    cullingMask.value = uint32_t(culling);
    volumeLayerMask.value = uint32_t(volumes);
    // Reading an unchanged path keeps the present texture and loads nothing. A new path that
    // yields no render texture leaves targetTexture null, so the camera draws to the screen.
    if (path != targetTexturePath_) {
      targetTexturePath_ = path;
      auto texture = RenderAssets::LoadTexture(path, ComponentLabel(*this));
      targetTexture = std::dynamic_pointer_cast<RenderTexture>(texture);
      if (texture && !targetTexture)
        Log::Error(Cat(ComponentLabel(*this), ": '", path, "' is not a render texture"));
    }
  }
}

}  // namespace engine
