#pragma once
// The one place the game's UI asks for a sprite by path (through the UI asset source).
#include <memory>
#include <string>

#include "engine/ui/sprite.h"

namespace Common {

std::shared_ptr<engine::Sprite> LoadUISprite(const std::string& path);

}  // namespace Common
