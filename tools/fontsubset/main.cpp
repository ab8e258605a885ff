// sf-fontsubset: writes the game's Latin and CJK faces, cut down to the characters its texts use.
//
//   sf-fontsubset --latin <ttf> --cjk <ttf|ttc>[#face] [--common-hanzi] --out <dir> <text file or folder>...
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/fontsubset/font_subset.h"

namespace {

int Usage() {
  std::fputs(
      "usage: sf-fontsubset --latin <font> --cjk <font>[#face] [--common-hanzi] --out <dir> <text file or "
      "folder>...\n",
      stderr);
  return 2;
}

fontsubset::FontFile ParseFont(const std::string& arg) {
  fontsubset::FontFile font{arg, 0};
  if (size_t hash = arg.rfind('#'); hash != std::string::npos) {
    font.path = arg.substr(0, hash);
    font.faceIndex = std::atoi(arg.c_str() + hash + 1);
  }
  return font;
}

bool Write(const fontsubset::fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

std::string Hex(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(c));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  fontsubset::FontFile latin, cjk;
  fontsubset::fs::path out;
  std::vector<fontsubset::fs::path> texts;
  bool commonHanzi = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool more = i + 1 < argc;
    if (arg == "--latin" && more)
      latin = ParseFont(argv[++i]);
    else if (arg == "--cjk" && more)
      cjk = ParseFont(argv[++i]);
    else if (arg == "--common-hanzi")
      commonHanzi = true;
    else if (arg == "--out" && more)
      out = argv[++i];
    else if (!arg.empty() && arg[0] != '-')
      texts.emplace_back(arg);
    else
      return Usage();
  }
  if (latin.path.empty() || cjk.path.empty() || out.empty() || texts.empty()) return Usage();

  std::string error;
  std::map<char32_t, fontsubset::fs::path> seen;
  // Tables, layouts and scenes, and the strings the game's code puts on screen.
  if (!fontsubset::CollectCharacters(texts, {".csv", ".prefab", ".scene", ".json", ".txt", ".cpp", ".h"},
                                     seen, error)) {
    std::fprintf(stderr, "sf-fontsubset: %s\n", error.c_str());
    return 1;
  }
  std::set<char32_t> wanted = fontsubset::BaseCharacters();
  if (commonHanzi) {
    std::set<char32_t> hanzi = fontsubset::CommonHanzi();
    if (hanzi.empty())
      std::fputs("sf-fontsubset: note: no GB 2312 converter; common hanzi left out\n", stderr);
    wanted.insert(hanzi.begin(), hanzi.end());
  }
  for (auto& [c, file] : seen)
    wanted.insert(c);
  auto latinHas = fontsubset::FaceCharacters(latin, error);
  auto cjkHas = latinHas ? fontsubset::FaceCharacters(cjk, error) : std::nullopt;
  if (!cjkHas) {
    std::fprintf(stderr, "sf-fontsubset: %s\n", error.c_str());
    return 1;
  }
  fontsubset::Plan plan = fontsubset::SplitBetween(wanted, *latinHas, *cjkHas, seen);
  for (auto& [c, file] : plan.missing)
    std::fprintf(stderr, "sf-fontsubset: note: %s (first in %s) is in neither font\n", Hex(c).c_str(),
                 file.string().c_str());

  std::error_code ec;
  fontsubset::fs::create_directories(out, ec);
  struct Face {
    const char* name;
    const fontsubset::FontFile& font;
    const std::set<char32_t>& characters;
  };
  for (const Face& face : {Face{"Latin.ttf", latin, plan.latin}, Face{"CJK.ttf", cjk, plan.cjk}}) {
    auto bytes = fontsubset::Subset(face.font, face.characters, error);
    if (!bytes || !Write(out / face.name, *bytes)) {
      std::fprintf(stderr, "sf-fontsubset: %s\n",
                   bytes ? ("cannot write " + (out / face.name).string()).c_str() : error.c_str());
      return 1;
    }
    std::printf("sf-fontsubset: %s: %zu characters, %zu bytes\n", face.name, face.characters.size(),
                bytes->size());
  }
  return 0;
}
