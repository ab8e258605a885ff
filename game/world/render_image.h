#pragma once
// RenderImage: a development tool. When the key S goes down, it renders `cam` into an off-screen image of
// `rect`'s size, reads `rect` back as an opaque RGB picture and writes it as
// "<data folder>/Import/Terrain/exportImg<index>.png" (replacing any file there), then counts `index` up.
// The data folder is the app's (--data-dir), or the working folder without one. A folder that can't be
// made or written logs an error; the index still moves on.
#include <filesystem>
#include <string>

#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "engine/scene/field_visitor.h"

namespace engine {
class Camera;
}

class RenderImage : public engine::Component {
  SF_COMPONENT(RenderImage)
 public:
  engine::WeakPtr<engine::Camera> cam;
  engine::Rect rect{0, 0, 1080, 1920};  // capture size and read-back area, pixels
  int index = 0;

  // The file the next capture writes.
  std::filesystem::path NextPath() const;
  // Captures now, as a key press would. True when the file was written.
  bool Capture();

  void Serialize(engine::FieldVisitor& v) override;

 protected:
  void LateUpdate() override;
};
