// Camera captures to numbered PNG files.
#include "game/world/render_image.h"

#include <cmath>
#include <system_error>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

// Renders a camera into a temporary texture and saves the pixels as a numbered PNG. The S key,
// polled in LateUpdate, leads to Capture, which takes its file name from NextPath before it
// advances `index`. The camera belongs to the scene, so Capture puts the camera's own target back
// before it looks at whether the read-back worked.
void RenderImage::Serialize(engine::FieldVisitor& v) {
  v.Field("cam", cam);
  v.Field("rect", rect);
  v.Field("index", index);
}

void RenderImage::LateUpdate() {
  if (engine::Input::GetKeyDown(engine::KeyCode::S)) Capture();
}

std::filesystem::path RenderImage::NextPath() const {
  std::filesystem::path data;
  if (engine::App* app = engine::App::TryCurrent()) data = app->options().dataDir;
  if (data.empty()) data = std::filesystem::current_path();
  return data / "Import" / "Terrain" / ("exportImg" + std::to_string(index) + ".png");
}

bool RenderImage::Capture() {
  const std::filesystem::path path = NextPath();
  // Counting up ahead of the checks means a capture without a camera uses up its number too: after
  // a failure at 3, the next file is exportImg4.png.
  ++index;
  engine::RenderSystem* system = engine::RenderSystem::Current();
  if (!cam || !system) {
    engine::Log::Error("RenderImage: no camera or render system to capture with");
    return false;
  }
  // Part pixels are dropped: 1080.9 becomes 1080, and 0.9 becomes 0, which the check below
  // rejects.
  const int width = int(std::trunc(rect.width)), height = int(std::trunc(rect.height));
  if (width <= 0 || height <= 0) {
    engine::Log::Error(engine::Cat("RenderImage: capture size ", width, " x ", height, " is empty"));
    return false;
  }
  engine::RenderDevice& device = system->device();
  auto target = std::make_shared<engine::RenderTexture>(width, height, engine::TextureFormat::RGBA8, true);
  std::shared_ptr<engine::RenderTexture> previousTarget = cam->targetTexture;
  cam->targetTexture = target;
  cam->Render();
  engine::Texture image;
  const engine::RectInt area{int(rect.x), int(rect.y), width, height};
  bool read = device.ReadPixels(target.get(), area, image);
  cam->targetTexture = previousTarget;
  device.SetRenderTarget(nullptr);
  target->Release();
  if (!read) {
    engine::Log::Error("RenderImage: the capture could not be read back");
    return false;
  }
  // An RGB picture: every pixel opaque.
  auto bytes = image.rawData();
  for (size_t i = 3; i < bytes.size(); i += 4)
    bytes[i] = 255;

  engine::Log::Debug("Save Path:" + path.string());
  std::error_code ec;
  // With `ec` passed, a file system error doesn't throw; a folder that is still missing shows up
  // as a failed SavePNG.
  std::filesystem::create_directories(path.parent_path(), ec);
  if (!image.SavePNG(path)) {
    engine::Log::Error("RenderImage: could not write " + path.string());
    return false;
  }
  return true;
}
