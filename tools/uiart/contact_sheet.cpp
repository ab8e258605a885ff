// uiart_contact_sheet: lays every sprite PNG of a folder out on one sheet, for looking the UI kit over.
// Each sprite is drawn at its own size with its name below; a sliced sprite (one with a `.sprite`
// sidecar whose borders are not all zero) is drawn a second time, nine-sliced to a larger size, so
// seams and badly placed borders show at a glance.
//
//   uiart_contact_sheet <sprite folder> <out.png> [sheet width in pixels, default 2200]
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Loads a folder's PNGs into RGBA buffers, packs them into rows and composites them onto one
// backdrop image that is written out as a PNG. The order in main matters: every sprite is loaded
// before layout, because the placements hold pointers into the sprite vector, and the sheet can
// only be allocated once layout has fixed its height. Layout measures captions with the same font
// object that later draws them, so a tile is at least as wide as its text. All drawing ends in one
// blend routine that writes opaque pixels, which is why the backdrop is painted first.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // The offset is computed in size_t so that large sheets don't overflow int; with w = 100, pixel
  // (3, 2) starts at byte 812. Nothing is range-checked here, so callers clip first.
  uint8_t* at(int x, int y) { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
  const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

struct Sprite {
  std::string name;
  Image image;
  std::array<int, 4> border{};  // left, bottom, right, top
  bool sliced() const { return border[0] || border[1] || border[2] || border[3]; }
};

// Straight-alpha "over" of one pixel.
void Blend(uint8_t* dst, const uint8_t* src, float extra_alpha = 1.0f) {
  // The destination counts as opaque, so only the source alpha matters: 200 at alpha 51 (0.2) over
  // 100 gives 120. Adding 0.5 makes the truncating cast round to nearest.
  const float a = src[3] / 255.0f * extra_alpha;
  for (int c = 0; c < 3; ++c)
    dst[c] = static_cast<uint8_t>(src[c] * a + dst[c] * (1.0f - a) + 0.5f);
  dst[3] = 255;
}

// Maps a target coordinate to a source coordinate along one nine-slice axis.
int SliceMap(int t, int target_len, int src_len, int lo, int hi) {
  // With no borders on this axis the whole length stretches evenly; when both lengths are equal
  // this is the identity.
  if (lo == 0 && hi == 0) return std::min(src_len - 1, t * src_len / target_len);
  if (t < lo) return t;
  // The far border keeps its distance from the end. With source 100, target 160 and borders of 20,
  // t = 10 stays 10, t = 150 maps to 90, and the centre's t = 80 maps to 20 + 60 * 60 / 120 = 50.
  if (t >= target_len - hi) return src_len - (target_len - t);
  const int centre_src = src_len - lo - hi, centre_dst = target_len - lo - hi;
  // Borders that use up the whole source or target leave no centre to scale, and the division
  // below would have a zero or negative divisor.
  if (centre_src <= 0 || centre_dst <= 0) return std::clamp(t, 0, src_len - 1);
  return lo + (t - lo) * centre_src / centre_dst;
}

void DrawSliced(Image& sheet, const Sprite& s, int x0, int y0, int w, int h) {
  // Borders are stored bottom before top, but rows run downwards, so the vertical mapping takes
  // top as its low border and bottom as its high one.
  const int left = s.border[0], bottom = s.border[1], right = s.border[2], top = s.border[3];
  for (int y = 0; y < h; ++y) {
    const int sy = SliceMap(y, h, s.image.h, top, bottom);
    for (int x = 0; x < w; ++x) {
      const int sx = SliceMap(x, w, s.image.w, left, right);
      if (x0 + x < sheet.w && y0 + y < sheet.h) Blend(sheet.at(x0 + x, y0 + y), s.image.at(sx, sy));
    }
  }
}

class Labeler {
 public:
  explicit Labeler(const std::string& path) {
    // font_ points into data_, so a Labeler is never copied or moved.
    std::ifstream in(path, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), {});
    // A font file that is missing or empty leaves ok_ false, which makes Width return 0 and Draw
    // do nothing.
    if (data_.empty()) return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
    // Index 0 picks the first face, which also works for a .ttc collection such as the fallback
    // font; a negative offset means the data is not a usable font.
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    ok_ = offset >= 0 && stbtt_InitFont(&font_, bytes, offset);
    if (ok_) scale_ = stbtt_ScaleForPixelHeight(&font_, 20.0f);
  }
  Labeler(const Labeler&) = delete;
  Labeler& operator=(const Labeler&) = delete;
  bool ok() const { return ok_; }

  int Width(const std::string& text) const {
    if (!ok_) return 0;
    float pen = 0;
    for (const char ch : text) {
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&font_, ch, &advance, &bearing);
      // Advances add up as fractions and are rounded once at the end, as rounding each glyph would
      // let the error grow with the text length.
      pen += advance * scale_;
    }
    return static_cast<int>(pen + 0.5f);
  }

  void Draw(Image& sheet, const std::string& text, int x, int y) const {
    if (!ok_) return;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_, &ascent, &descent, &gap);
    // y is the top of the text line, while glyph boxes are relative to the baseline, so the pen
    // line sits one scaled ascent lower.
    const int baseline = y + static_cast<int>(ascent * scale_);
    float pen = static_cast<float>(x);
    for (const char ch : text) {
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&font_, ch, &advance, &bearing);
      int x0, y0, x1, y1;
      stbtt_GetCodepointBitmapBox(&font_, ch, scale_, scale_, &x0, &y0, &x1, &y1);
      const int gw = x1 - x0, gh = y1 - y0;
      // A space has an empty box: nothing is rasterised, but the pen still advances below.
      if (gw > 0 && gh > 0) {
        std::vector<unsigned char> glyph(static_cast<size_t>(gw) * gh);
        stbtt_MakeCodepointBitmap(&font_, glyph.data(), gw, gh, gw, scale_, scale_, ch);
        for (int gy = 0; gy < gh; ++gy)
          for (int gx = 0; gx < gw; ++gx) {
            const int px = static_cast<int>(pen) + x0 + gx, py = baseline + y0 + gy;
            if (px < 0 || py < 0 || px >= sheet.w || py >= sheet.h) continue;
            // The glyph's coverage value serves as the ink's alpha, which gives smooth edges
            // through Blend.
            const uint8_t ink[4] = {40, 30, 50, glyph[static_cast<size_t>(gy) * gw + gx]};
            Blend(sheet.at(px, py), ink);
          }
      }
      pen += advance * scale_;
    }
  }

 private:
  std::string data_;
  stbtt_fontinfo font_{};
  float scale_ = 1.0f;
  bool ok_ = false;
};

std::array<int, 4> ReadBorder(const fs::path& sidecar) {
  std::array<int, 4> border{};
  std::ifstream in(sidecar);
  // Having no sidecar is normal and silently means an unsliced sprite; only a malformed one is
  // reported.
  if (!in) return border;
  // With exceptions turned off, a syntax error yields a discarded value, which has to be tested
  // before the other checks look inside the document.
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.contains("border") || !doc["border"].is_array() ||
      doc["border"].size() != 4) {
    std::fprintf(stderr, "uiart_contact_sheet: ignoring malformed %s\n", sidecar.string().c_str());
    return border;
  }
  for (size_t i = 0; i < 4; ++i)
    border[i] = doc["border"][i].is_number_integer() ? doc["border"][i].get<int>() : 0;
  return border;
}

std::string Caption(const Sprite& s) {
  return s.name + "  " + std::to_string(s.image.w) + "x" + std::to_string(s.image.h);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <sprite folder> <out.png> [sheet width]\n", argv[0]);
    return 2;
  }
  std::vector<fs::path> pngs;
  for (const auto& e : fs::directory_iterator(argv[1]))
    if (e.path().extension() == ".png") pngs.push_back(e.path());
  // Directory iteration has no specified order, so sorting keeps the sheet's layout the same from
  // run to run.
  std::sort(pngs.begin(), pngs.end());

  std::vector<Sprite> sprites;
  for (const auto& p : pngs) {
    Sprite s;
    s.name = p.stem().string();
    int n = 0;
    // Asking for 4 channels makes stb expand every PNG to RGBA, matching Image's layout whatever
    // the file holds; n only receives the original channel count.
    unsigned char* pixels = stbi_load(p.string().c_str(), &s.image.w, &s.image.h, &n, 4);
    if (!pixels) {
      std::fprintf(stderr, "uiart_contact_sheet: cannot read %s\n", p.string().c_str());
      continue;
    }
    s.image.rgba.assign(pixels, pixels + static_cast<size_t>(s.image.w) * s.image.h * 4);
    stbi_image_free(pixels);
    s.border = ReadBorder(fs::path(p).replace_extension(".sprite"));
    sprites.push_back(std::move(s));
  }

  // Labels are a convenience: without one of these fonts the sheet simply has none.
  const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  const Labeler labels(fs::exists(dejavu) ? dejavu : "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");

  // Flow layout: tiles left to right, wrapping at the sheet width.
  const int sheet_w = argc > 3 ? std::clamp(std::atoi(argv[3]), 256, 16384) : 2200;
  const int pad = 24, label_h = 28;
  struct Placed {
    const Sprite* s;
    int x, y, stretched_w, stretched_h;
  };
  std::vector<Placed> placed;
  int x = pad, y = pad, row_h = 0;
  for (const auto& s : sprites) {
    int sw = 0, sh = 0;
    // Only an axis with borders is enlarged: a 100x60 sprite becomes 160x90 with borders on both
    // axes, but 160x60 with just left and right ones. A width of 0 marks a sprite that has no
    // stretched copy.
    if (s.sliced()) {
      sw = (s.border[0] || s.border[2]) ? s.image.w * 8 / 5 : s.image.w;
      sh = (s.border[1] || s.border[3]) ? s.image.h * 3 / 2 : s.image.h;
    }
    const int tile_w = std::max(s.image.w + (sw ? pad + sw : 0), labels.Width(Caption(s)));
    const int tile_h = std::max(s.image.h, sh) + label_h;
    // The x > pad test keeps a tile that is too wide for the sheet in the row it starts, where it
    // is clipped, instead of wrapping and leaving an empty row. With a 2200 sheet, a 200-wide tile
    // at x = 2000 needs 2224 and wraps.
    if (x + tile_w + pad > sheet_w && x > pad) {
      x = pad;
      y += row_h + pad;
      row_h = 0;
    }
    // Stores a pointer into sprites, so that vector must not grow or be reordered from here on.
    placed.push_back({&s, x, y, sw, sh});
    x += tile_w + pad;
    row_h = std::max(row_h, tile_h);
  }
  // The last row never wrapped, so its height is still to be added. With no sprites this gives 48,
  // so the sheet is never empty.
  const int sheet_h = y + row_h + pad;

  Image sheet;
  sheet.w = sheet_w;
  sheet.h = sheet_h;
  sheet.rgba.resize(static_cast<size_t>(sheet_w) * sheet_h * 4);
  for (int py = 0; py < sheet_h; ++py)
    for (int px = 0; px < sheet_w; ++px) {
      // A soft sky-to-grass backdrop, close to what the UI lies over in play.
      const float t = static_cast<float>(py) / sheet_h;
      uint8_t* d = sheet.at(px, py);
      // Squares of 16 pixels alternate slightly in brightness, so transparent parts of a sprite
      // can be told from solid ones.
      const bool check = ((px / 16) + (py / 16)) % 2 == 0;
      d[0] = static_cast<uint8_t>(126 + 20 * t + (check ? 6 : 0));
      d[1] = static_cast<uint8_t>(200 - 10 * t + (check ? 6 : 0));
      d[2] = static_cast<uint8_t>(226 - 80 * t + (check ? 6 : 0));
      d[3] = 255;
    }

  for (const auto& p : placed) {
    const Sprite& s = *p.s;
    for (int sy = 0; sy < s.image.h; ++sy)
      for (int sx = 0; sx < s.image.w; ++sx)
        if (p.x + sx < sheet.w && p.y + sy < sheet.h) Blend(sheet.at(p.x + sx, p.y + sy), s.image.at(sx, sy));
    // The caption goes below the taller of the two copies; the 4-pixel gap and the 20-pixel font
    // fit in the label_h reserved by the layout.
    const int content_h = std::max(s.image.h, p.stretched_h);
    if (p.stretched_w) DrawSliced(sheet, s, p.x + s.image.w + pad, p.y, p.stretched_w, p.stretched_h);
    labels.Draw(sheet, Caption(s), p.x, p.y + content_h + 4);
  }

  // The last argument is the row stride in bytes. A failed write exits with 1 and wrong usage with
  // 2, while unreadable sprites are only skipped with a message.
  if (!stbi_write_png(argv[2], sheet.w, sheet.h, 4, sheet.rgba.data(), sheet.w * 4)) {
    std::fprintf(stderr, "uiart_contact_sheet: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("uiart_contact_sheet: %zu sprites -> %s (%d x %d)\n", sprites.size(), argv[2], sheet.w,
              sheet.h);
  return 0;
}
