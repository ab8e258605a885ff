// Collecting the texts' characters and cutting the faces down with HarfBuzz's subsetter.
#include "tools/fontsubset/font_subset.h"

#include <hb-subset.h>
#include <hb.h>
#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace fontsubset {

namespace {

// Decodes UTF-8; false on a malformed sequence.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out) {
  for (size_t i = 0; i < text.size();) {
    auto byte = uint8_t(text[i]);
    int extra = byte < 0x80           ? 0
                : (byte >> 5) == 0x6  ? 1
                : (byte >> 4) == 0xE  ? 2
                : (byte >> 3) == 0x1E ? 3
                                      : -1;
    if (extra < 0 || i + size_t(extra) >= text.size()) return false;
    char32_t cp = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto next = uint8_t(text[i + size_t(k)]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return true;
}

void AddRange(std::set<char32_t>& set, char32_t first, char32_t last) {
  for (char32_t c = first; c <= last; ++c)
    set.insert(c);
}

struct BlobDeleter {
  void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct FaceDeleter {
  void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
using Blob = std::unique_ptr<hb_blob_t, BlobDeleter>;
using Face = std::unique_ptr<hb_face_t, FaceDeleter>;

Face OpenFace(const FontFile& font, std::string& error) {
  Blob blob(hb_blob_create_from_file_or_fail(font.path.c_str()));
  if (!blob) {
    error = "cannot read the font " + font.path.string();
    return nullptr;
  }
  if (unsigned(font.faceIndex) >= hb_face_count(blob.get())) {
    error = font.path.string() + " has no face " + std::to_string(font.faceIndex);
    return nullptr;
  }
  Face face(hb_face_create(blob.get(), unsigned(font.faceIndex)));
  if (!face || hb_face_get_glyph_count(face.get()) == 0) {
    error = font.path.string() + " is not a font";
    return nullptr;
  }
  return face;
}

}  // namespace

bool CollectCharacters(const std::vector<fs::path>& roots, const std::set<std::string>& extensions,
                       std::map<char32_t, fs::path>& out, std::string& error) {
  std::vector<fs::path> files;
  for (const fs::path& root : roots) {
    if (fs::is_regular_file(root)) {
      files.push_back(root);
      continue;
    }
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file() && extensions.count(it->path().extension().string()))
        files.push_back(it->path());
    if (ec) {
      error = "cannot read " + root.string() + ": " + ec.message();
      return false;
    }
  }
  std::sort(files.begin(), files.end());  // the first file a character is seen in does not depend on the walk
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<char32_t> characters;
    if (!in.good() && !in.eof()) {
      error = "cannot read " + file.string();
      return false;
    }
    if (!DecodeUtf8(text, characters)) {
      error = file.string() + " is not UTF-8 text";
      return false;
    }
    for (char32_t c : characters)
      if (c >= 0x20 && c != 0xFEFF) out.emplace(c, file);
  }
  return true;
}

std::set<char32_t> BaseCharacters() {
  std::set<char32_t> base;
  AddRange(base, 0x20, 0x7E);      // ASCII
  AddRange(base, 0xA0, 0x17F);     // Latin-1 and Latin Extended-A: names and accented words
  AddRange(base, 0x2010, 0x2027);  // dashes, quotes, bullets, the ellipsis
  AddRange(base, 0x2030, 0x203A);  // per mille, primes, angle quotes
  base.insert({0x20AC, 0x2122});   // the euro sign, the trade mark sign
  AddRange(base, 0x3000, 0x303F);  // CJK punctuation
  AddRange(base, 0xFF01, 0xFF5E);  // full-width forms
  return base;
}

std::set<char32_t> CommonHanzi() {
  std::set<char32_t> out;
  iconv_t convert = iconv_open("UTF-32LE", "EUC-CN");
  if (convert == iconv_t(-1)) return out;
  // Level 1 fills rows 16 to 55 of the table: lead bytes 0xB0 to 0xD7, 94 cells each (row 55 ends at 89).
  for (int lead = 0xB0; lead <= 0xD7; ++lead)
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      char in[2] = {char(lead), char(cell)};
      uint8_t utf32[4] = {};
      char* from = in;
      char* to = reinterpret_cast<char*>(utf32);
      size_t left = 2, room = 4;
      if (iconv(convert, &from, &left, &to, &room) == size_t(-1) || room != 0) continue;
      out.insert(char32_t(utf32[0] | utf32[1] << 8 | utf32[2] << 16 | uint32_t(utf32[3]) << 24));
    }
  iconv_close(convert);
  return out;
}

std::optional<std::set<char32_t>> FaceCharacters(const FontFile& font, std::string& error) {
  Face face = OpenFace(font, error);
  if (!face) return std::nullopt;
  hb_set_t* unicodes = hb_set_create();
  hb_face_collect_unicodes(face.get(), unicodes);
  std::set<char32_t> out;
  for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(unicodes, &c);)
    out.insert(char32_t(c));
  hb_set_destroy(unicodes);
  return out;
}

std::optional<std::vector<uint8_t>> Subset(const FontFile& font, const std::set<char32_t>& characters,
                                           std::string& error) {
  Face face = OpenFace(font, error);
  if (!face) return std::nullopt;
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (!input) {
    error = "out of memory";
    return std::nullopt;
  }
  hb_set_t* unicodes = hb_subset_input_unicode_set(input);
  for (char32_t c : characters)
    hb_set_add(unicodes, hb_codepoint_t(c));
  Face cut(hb_subset_or_fail(face.get(), input));
  hb_subset_input_destroy(input);
  if (!cut) {
    error = "cannot cut down " + font.path.string();
    return std::nullopt;
  }
  Blob blob(hb_face_reference_blob(cut.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob.get(), &length);
  if (!data || length == 0) {
    error = "cutting down " + font.path.string() + " gave nothing";
    return std::nullopt;
  }
  return std::vector<uint8_t>(data, data + length);
}

Plan SplitBetween(const std::set<char32_t>& wanted, const std::set<char32_t>& latinHas,
                  const std::set<char32_t>& cjkHas, const std::map<char32_t, fs::path>& seenIn) {
  Plan plan;
  for (char32_t c : wanted) {
    if (latinHas.count(c))
      plan.latin.insert(c);
    else if (cjkHas.count(c))
      plan.cjk.insert(c);
    else if (auto it = seenIn.find(c); it != seenIn.end())
      plan.missing.emplace(c, it->second);
  }
  return plan;
}

}  // namespace fontsubset
