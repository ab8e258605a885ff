#pragma once
// Camera: a component that renders the scene's renderers on its culling layers through the forward
// pipeline, into its target texture or the screen, at its viewport rectangle. Cameras render in order of
// `depth` (lowest first). The camera looks down its transform's +z.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/projection.h"
#include "engine/math/rect.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace engine {

// What the camera clears before drawing. Skybox clears like SolidColor (there is no sky).
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera final : public Component {
  SF_COMPONENT(Camera)
 public:
  Camera() = default;
  ~Camera() override;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  Rect rect{0, 0, 1, 1};                         // normalised viewport on the target
  std::shared_ptr<RenderTexture> targetTexture;  // null: the screen
  LayerMask cullingMask = LayerMask::Everything();
  LayerMask volumeLayerMask = LayerMask::Everything();  // the volumes whose settings this camera takes
  bool renderPostProcessing = false;
  float depth = 0.0f;

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras, lowest depth first (ties in the order they were enabled).
  static std::vector<Camera*> allCameras();

  // Size of the target (texture or screen) and the viewport on it, in pixels.
  int targetWidth() const;
  int targetHeight() const;
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4x4 projectionMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  Matrix4x4 worldToCameraMatrix() const;  // the view matrix
  CameraMatrices matrices() const;

  Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
  Vector3 WorldToViewportPoint(Vector3 worldPoint) const;
  Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
  Vector3 ViewportToWorldPoint(Vector3 viewportPoint) const;
  Ray ScreenPointToRay(Vector3 screenPoint) const;
  Ray ViewportPointToRay(Vector3 viewportPoint) const;

  // Renders this camera now through the current render system (logs an error when there is none).
  void Render();

  // Document fields; the target texture is an asset path.
  void Serialize(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string targetTexturePath_;
};

}  // namespace engine
