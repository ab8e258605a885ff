#pragma once
// Ends a program the tests set up with app::SetUpProgram the way its process would: the renderer, the
// app, then the services that outlive both (tables, language, content root, the audio device).
#include <memory>

#include "engine/app/app.h"
#include "engine/audio/audio_device.h"
#include "engine/render/render_system.h"
#include "game/content/app_config.h"
#include "game/core/config_manager.h"
#include "game/core/language_manager.h"

namespace sftest {

inline void EndProgram(std::unique_ptr<engine::RenderSystem>& render, std::unique_ptr<engine::App>& app) {
  render.reset();
  app.reset();
  Common::ConfigManager::Dispose();
  Common::LanguageManager::Dispose();
  Common::AppConfig::SetContentRoot("");
  engine::AudioDevice::Close();
}

}  // namespace sftest
