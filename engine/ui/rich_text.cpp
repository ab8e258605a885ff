// The rich text markup parser and a small UTF-8 decoder.
#include "engine/ui/rich_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// Turns marked-up text into styled runs, and separately decodes UTF-8 into code points.
// ParseRichText scans the text once, collecting characters in a pending buffer and open tags in a
// list. An accepted tag first flushes the buffer, so characters keep the style that was in force
// when they were read. The value parsers return nothing for a bad value, and the tag is then read
// as ordinary characters. StripRichText joins the runs of the same parse, so both agree on what
// counts as markup.
enum class TagKind { Size, Color };

struct Style {
  float size = 0;
  Color color;
  bool hasColor = false;
};

struct OpenTag {
  TagKind kind;
  float size;
  Color color;
};

std::optional<float> ParseSize(std::string_view s) {
  if (s.empty() || s.size() > 8) return std::nullopt;
  float v = 0;
  // from_chars must use up the whole string, so "12px" is refused because parsing stops at 'p'. It
  // also accepts "inf" and "nan", hence the isfinite test.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v <= 0 || v > 1000)
    return std::nullopt;
  return v;
}

std::optional<Color> ParseColor(std::string_view s) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
  for (char c : s.substr(1))
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  Color c;
  if (!Color::FromHex(s, c)) return std::nullopt;
  return c;
}

}  // namespace

std::vector<RichTextRun> ParseRichText(std::string_view text) {
  std::vector<RichTextRun> runs;
  std::vector<OpenTag> open;
  auto style = [&] {
    Style st;
    // Later tags overwrite earlier ones, so inside <size=10><size=20> the size is 20, and it falls
    // back to 10 once the inner tag is erased.
    for (const OpenTag& t : open) {
      if (t.kind == TagKind::Size) st.size = t.size;
      if (t.kind == TagKind::Color) st.color = t.color, st.hasColor = true;
    }
    return st;
  };
  std::string pending;
  auto flush = [&] {
    if (pending.empty()) return;
    Style st = style();
    if (!runs.empty()) {
      RichTextRun& last = runs.back();
      if (last.size == st.size && last.hasColor == st.hasColor && (!st.hasColor || last.color == st.color)) {
        last.text += pending;
        pending.clear();
        return;
      }
    }
    runs.push_back({std::move(pending), st.size, st.hasColor ? st.color : Color::white(), st.hasColor});
    pending.clear();
  };

  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        bool handled = false;
        if (tag == "/size" || tag == "/color") {
          TagKind kind = tag == "/size" ? TagKind::Size : TagKind::Color;
          for (size_t k = open.size(); k-- > 0;)
            if (open[k].kind == kind) {
              // Flush while the tag is still in the list; after the erase the pending text would
              // get the outer style.
              flush();
              open.erase(open.begin() + ptrdiff_t(k));
              handled = true;
              break;
            }
        } else if (tag.starts_with("size=")) {
          if (auto v = ParseSize(tag.substr(5))) {
            flush();
            open.push_back({TagKind::Size, *v, {}});
            handled = true;
          }
        } else if (tag.starts_with("color=")) {
          if (auto c = ParseColor(tag.substr(6))) {
            flush();
            open.push_back({TagKind::Color, 0, *c});
            handled = true;
          }
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    // Only this one character is taken, so in "a<<size=20>b" the first '<' becomes text and the
    // second still opens a tag.
    pending += text[i++];
  }
  flush();
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (auto& run : ParseRichText(text))
    out += run.text;
  return out;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + size_t(len) > s.size()) {
      out += U'\uFFFD';
      // Skip one byte rather than the whole sequence, so a valid character right after a broken
      // lead byte is still decoded.
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((cc >> 6) != 0x2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point allowed for each length. C0 AF would decode to 0x2F, below 0x80, so the
    // overlong form is refused and gives two U+FFFD, one for each byte.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out += U'\uFFFD';
      ++i;
      continue;
    }
    out += cp;
    i += size_t(len);
  }
  return out;
}

}  // namespace engine
