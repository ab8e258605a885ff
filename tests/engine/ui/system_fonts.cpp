#include "tests/engine/ui/system_fonts.h"

#include "engine/ui/ui_resources.h"

namespace sftest {

void UseSystemFonts() {
  auto& resources = engine::UIResources::Ins();
  resources.SetFontLoader([](const std::string& path) { return engine::ReadFontFile(path); });
  resources.SetDefaultFonts({kSystemLatinFont, kSystemCjkFont});
}

}  // namespace sftest
