// The main camera's view planes, kept for the frame they were made in.
#include "game/world/main_view.h"

#include "engine/app/app.h"
#include "engine/app/time.h"
#include "engine/render/camera.h"

namespace {

// One per app, so a new app never sees another's camera.
struct ViewPlanes : engine::Singleton<ViewPlanes> {
  int frame = -1;
  const engine::Camera* camera = nullptr;
  engine::Frustum frustum;
};

}  // namespace

const engine::Frustum* MainViewPlanes() {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return nullptr;
  ViewPlanes& view = ViewPlanes::Ins();
  const int frame = engine::Time::frameCount();
  if (view.frame != frame || view.camera != camera) {
    view.frame = frame;
    view.camera = camera;
    view.frustum =
        engine::Frustum::FromViewProjection(camera->projectionMatrix() * camera->worldToCameraMatrix());
  }
  return &view.frustum;
}
