#pragma once
// The null backend: no GPU. Everything is validated and recorded (recording is on by default), so logic
// tests can count draws; read-back is unavailable.
#include <memory>

#include "engine/render/render_device.h"

namespace engine {

std::unique_ptr<RenderDevice> CreateNullDevice(const DeviceSettings& settings);

}  // namespace engine
