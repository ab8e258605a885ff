#pragma once
// Factory of the GL backends (window and headless). Internal to engine/render; use CreateRenderDevice.
#include <memory>

#include "engine/render/render_device.h"

namespace engine {

std::unique_ptr<RenderDevice> CreateGlDevice(const DeviceSettings& settings);

}  // namespace engine
