#pragma once
// Rich text markup: <size=N>…</size> and <color=#RRGGBB>…</color> (or #RRGGBBAA), nested freely. A closing
// tag ends the innermost open tag of its kind; an unclosed tag runs to the end of the text. Anything else
// that looks like a tag (unknown names, bad values, a closing tag with nothing open) is plain text.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct RichTextRun {
  std::string text;
  float size = 0;  // 0: the text's own size
  Color color;
  bool hasColor = false;  // false: the text's own colour
};

// Runs in order; neighbouring runs with the same style are merged. An empty text gives no runs.
std::vector<RichTextRun> ParseRichText(std::string_view text);
// The text without its markup.
std::string StripRichText(std::string_view text);

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace engine
