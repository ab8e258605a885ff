#pragma once
// The system's Latin and CJK fonts (Debian's fonts-open-sans and fonts-wqy-microhei) as the UI's default
// chain, for engine tests that draw text without the game's content.
#include <string>

namespace sftest {

inline constexpr const char* kSystemLatinFont = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
inline constexpr const char* kSystemCjkFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Points the UI's font loader at files by absolute path and makes the two fonts the default chain.
void UseSystemFonts();

}  // namespace sftest
